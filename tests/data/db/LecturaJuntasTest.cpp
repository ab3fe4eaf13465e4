#include "TestDatabase.h"
#include "data/db/CompactRows.h"
#include "data/db/DbConnection.h"
#include "data/db/LecturaJuntas.h"

#include <gtest/gtest.h>

namespace {
// Every value of two compact lists, with its kind, row by row.
void ExpectSameRows(const CompactRows& got, const CompactRows& want) {
    ASSERT_EQ(got.ColumnCount(), want.ColumnCount());
    ASSERT_EQ(got.RowCount(), want.RowCount());
    for (int r = 0; r < want.RowCount(); ++r)
        for (int c = 0; c < want.ColumnCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            EXPECT_EQ(got.Value(r, c), want.Value(r, c));
            EXPECT_EQ(got.Value(r, c).typeId(), want.Value(r, c).typeId());
        }
}
}  // namespace

// Two reads made at once (the first on a connection of its own) give the one list that reading
// them in turn gives: the first's rows, texts and blobs included, before the second's, and their
// number; a first read of no rows or of another shape adds nothing, as it would in turn. Room made
// before the second's rows for the first's changes nothing of that, whether the first gives
// fewer rows than the room holds, as many, or more.
TEST(LecturaJuntasTest, TwoReadsAtOnceGiveTheListOfTwoReadsInTurn) {
    TestDatabase t;
    DbConnection& db = Conexion();
    db.ExecuteScript("CREATE TABLE FILAS (Orden INTEGER, A, B)");
    const QVariantList a = {QString::fromUtf8("Año"), QByteArray("\x00\x01", 2), QString("x"), QVariant(), QString::fromUtf8("Ñandú"), 7};
    const QVariantList b = {QString("2024-01-01"), -3, 2.5, QString::fromUtf8("Año"), QByteArray("z"), QString()};
    for (int i = 0; i < a.size(); ++i) db.Execute("INSERT INTO FILAS (Orden, A, B) VALUES (?, ?, ?)", {i, a[i], b[i]});
    const QString primera = QStringLiteral("SELECT A, B FROM FILAS WHERE Orden < ? ORDER BY Orden");
    const QString segunda = QStringLiteral("SELECT A, B FROM FILAS WHERE Orden >= ? ORDER BY Orden DESC");
    struct Case {
        const char* name;
        QString primera;
        int hasta;
        int filasAntes;
        int sitio;
    } cases[] = {
        {"both with rows", primera, 3, 3, 0},
        {"the first with none", primera, 0, 0, 0},
        {"the second with none", primera, 6, 6, 0},
        {"the first of another shape", QStringLiteral("SELECT A FROM FILAS WHERE Orden < ?"), 3, 0, 0},
        {"room for more rows than the first gives", primera, 3, 3, 5},
        {"room for as many rows as the first gives", primera, 3, 3, 3},
        {"room for fewer rows than the first gives", primera, 3, 3, 2},
        {"room, and the first with none", primera, 0, 0, 4},
        {"room, and the second with none", primera, 6, 6, 2},
        {"room, and the first of another shape", QStringLiteral("SELECT A FROM FILAS WHERE Orden < ?"), 3, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompactRows enTurno = db.QueryCompact(segunda, {c.hasta}, 0, db.QueryCompact(c.primera, {c.hasta}));
        int filasAntes = -1;
        const CompactRows juntas = QueryCompactJuntas(db, c.primera, {c.hasta}, segunda, {c.hasta}, &filasAntes, c.sitio);
        ExpectSameRows(juntas, enTurno);
        EXPECT_EQ(filasAntes, c.filasAntes);
    }
    // The read lock of the two reads is gone with them: a write goes through.
    db.Execute("INSERT INTO FILAS (Orden, A, B) VALUES (9, 'y', 'z')");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM FILAS").toInt(), 7);
}

// Inside a transaction of the connection, both reads see what it has written and not committed:
// the other connection, which could not, is not used.
TEST(LecturaJuntasTest, TwoReadsAtOnceInsideATransactionSeeItsChanges) {
    TestDatabase t;
    DbConnection& db = Conexion();
    db.ExecuteScript("CREATE TABLE FILAS (Orden INTEGER, A)");
    db.Execute("INSERT INTO FILAS (Orden, A) VALUES (1, 'guardada')");
    db.BeginTrans();
    db.Execute("INSERT INTO FILAS (Orden, A) VALUES (0, 'sin guardar')");
    int filasAntes = 0;
    const CompactRows juntas = QueryCompactJuntas(db, "SELECT Orden, A FROM FILAS WHERE Orden < 5 ORDER BY Orden", {},
                                                  "SELECT Orden, A FROM FILAS WHERE Orden >= 5", {}, &filasAntes);
    db.RollbackTrans();
    ASSERT_EQ(filasAntes, 2);
    EXPECT_EQ(juntas.Text(0, 1), QStringLiteral("sin guardar"));
    EXPECT_EQ(juntas.Text(1, 1), QStringLiteral("guardada"));
}
