#include "data/db/SqliteStatement.h"

#include <gtest/gtest.h>
#include <stdexcept>

// A statement left in the middle of its rows by an error is finalised as its owner goes: the
// connection then closes with the engine's plain close, which refuses while any statement of it
// is alive. A statement moved to another owner is finalised once, by that owner.
TEST(SqliteStatementTest, AStatementLeftByAnErrorIsFinalisedAsItsOwnerGoes) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    SqliteStatement movido;
    try {
        SqliteStatement st;
        ASSERT_EQ(st.Prepare(db, "SELECT 1 UNION ALL SELECT 2"), SQLITE_OK);
        ASSERT_EQ(st.Step(), SQLITE_ROW);
        EXPECT_EQ(st.Int64(0), 1);
        SqliteStatement otra;
        ASSERT_EQ(otra.Prepare(db, "SELECT 'dos'"), SQLITE_OK);
        movido = std::move(otra);
        throw std::runtime_error("a failure halfway through the rows");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(movido);
    ASSERT_EQ(movido.Step(), SQLITE_ROW);
    EXPECT_EQ(movido.String(0), QStringLiteral("dos"));
    movido = SqliteStatement();
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

// A statement the engine refuses leaves the owner empty, with the engine's code for the refusal;
// text that holds no statement prepares to none.
TEST(SqliteStatementTest, ARefusedStatementLeavesNone) {
    SqliteHandle db;
    ASSERT_EQ(OpenSqlite(":memory:", SQLITE_OPEN_READWRITE, db), SQLITE_OK);
    SqliteStatement st;
    ASSERT_EQ(st.Prepare(db.get(), "SELECT 1"), SQLITE_OK);
    EXPECT_EQ(st.Prepare(db.get(), "SELECT * FROM NADA"), SQLITE_ERROR);
    EXPECT_FALSE(st);
    EXPECT_EQ(sqlite3_errcode(db.get()), SQLITE_ERROR);
    EXPECT_EQ(st.Prepare(db.get(), "  -- nada"), SQLITE_OK);
    EXPECT_FALSE(st);
}

// The tables a statement adds rows to come from the engine's reading of it, by their own names: a
// table it only reads, or one its text names in a string or a comment, is none of them; one a
// trigger adds to is. The question leaves the statement and the connection's others as they were.
TEST(SqliteStatementTest, TheTablesAStatementAddsRowsToAreTheEnginesReadingOfIt) {
    SqliteHandle db;
    ASSERT_EQ(OpenSqlite(":memory:", SQLITE_OPEN_READWRITE, db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "CREATE TABLE APUNTES (n INTEGER PRIMARY KEY AUTOINCREMENT, t); CREATE TABLE Copia (t); "
                           "CREATE TABLE Registro (t); INSERT INTO APUNTES (t) VALUES ('a'); "
                           "CREATE TRIGGER anotar AFTER INSERT ON Copia BEGIN INSERT INTO Registro VALUES (new.t); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const struct {
        const char* sql;
        QStringList tablas;
    } casos[] = {
        {"insert into apuntes (t) values (1)", {"APUNTES"}},
        {"REPLACE INTO APUNTES (n, t) VALUES (1, 2)", {"APUNTES"}},
        {"INSERT INTO Copia SELECT t FROM APUNTES", {"Copia", "Registro"}},
        {"INSERT INTO Registro VALUES ('INSERT INTO APUNTES') -- APUNTES", {"Registro"}},
        {"UPDATE APUNTES SET t = 'INSERT'", {}},
        {"SELECT * FROM APUNTES", {}},
    };
    SqliteStatement otra;
    ASSERT_EQ(otra.Prepare(db.get(), "SELECT t FROM APUNTES"), SQLITE_OK);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        SqliteStatement st;
        ASSERT_EQ(st.Prepare(db.get(), c.sql), SQLITE_OK);
        EXPECT_EQ(st.InsertsInto(), c.tablas);
        while (st.Step() == SQLITE_ROW) {
        }
        EXPECT_EQ(sqlite3_errcode(db.get()), SQLITE_DONE);
        ASSERT_EQ(otra.Step(), SQLITE_ROW);
        otra.Reset();
    }
    // No authorizer is left on the connection: a statement prepared after is prepared as ever. The
    // trigger added the two rows copied, beside the one added straight.
    SqliteStatement despues;
    EXPECT_EQ(despues.Prepare(db.get(), "SELECT count(*) FROM Registro"), SQLITE_OK);
    ASSERT_EQ(despues.Step(), SQLITE_ROW);
    EXPECT_EQ(despues.Int64(0), 3);
}
