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
