/*
 * Checks that CompactRows, filled by DbConnection::QueryCompact, gives back each stored value the
 * way a Recordset of the same query does. Each test builds a table in a TestDatabase, inserts
 * values of several SQLite storage kinds, reads the same SQL once through Query and once through
 * QueryCompact, and compares the two cell by cell. The comparison covers the value, its type,
 * null, and the text, integer and money conversions. The second test repeats the read with three
 * values for QueryCompact's third argument, so the cells must not depend on it.
 */
#include "TestDatabase.h"
#include "data/db/CompactRows.h"
#include "data/db/DbConnection.h"

#include <gtest/gtest.h>
#include <limits>

// The compact read gives back every kind of stored value exactly as a Recordset of the same query.
TEST(CompactRowsTest, ReadsBackWhatARecordsetReads) {
    TestDatabase t;
    DbConnection& db = Conexion();
    // Valor has no declared type, so SQLite keeps each inserted value in its own storage class.
    db.ExecuteScript("CREATE TABLE VALORES (Nombre TEXT, Valor)");
    struct Case {
        const char* name;
        QVariant value;
    } cases[] = {
        {"integer", QVariant(qlonglong(-1234567890123))},
        {"zero", QVariant(qlonglong(0))},
        {"real", QVariant(12.5)},
        {"text with accents", QVariant(QString::fromUtf8("Año de la peña"))},
        {"text of digits", QVariant(QStringLiteral(" 42 "))},
        {"empty text", QVariant(QStringLiteral(""))},
        {"blob", QVariant(QByteArray("\x01\x02\x00z", 4))},
        {"null", QVariant()},
    };
    for (const Case& c : cases) db.Execute("INSERT INTO VALORES (Nombre, Valor) VALUES (?, ?)", {c.name, c.value});

    // The parameter makes both reads bind a value, and since no Nombre equals "ninguno" all eight
    // rows return; ORDER BY rowid keeps insertion order, so row r is the same case in both reads.
    const QString sql = QStringLiteral("SELECT Nombre, Valor FROM VALORES WHERE Nombre <> ? ORDER BY rowid");
    const Recordset rs = db.Query(sql, {"ninguno"});
    const CompactRows rows = db.QueryCompact(sql, {"ninguno"});
    ASSERT_EQ(rows.RowCount(), rs.RecordCount());
    ASSERT_EQ(rows.ColumnCount(), 2);
    for (int r = 0; r < rows.RowCount(); ++r) {
        // Column 1 holds the value under test; column 0 holds the case name used for the trace.
        const QVariant& v = rs.Rows()[r][1];
        SCOPED_TRACE(rs.Rows()[r][0].toString().toStdString());
        EXPECT_EQ(rows.Value(r, 1), v);
        EXPECT_EQ(rows.Value(r, 1).typeId(), v.typeId());
        EXPECT_EQ(rows.IsNull(r, 1), v.isNull());
        EXPECT_EQ(rows.Text(r, 1), Recordset::toText(v));
        EXPECT_EQ(rows.Int(r, 1), v.toLongLong());
        EXPECT_EQ(rows.Money(r, 1), Recordset::toMoney(v));
        EXPECT_EQ(rows.Text(r, 0), rs.Rows()[r][0].toString());
    }
    // A text's bytes are there without a string; other values have none.
    EXPECT_EQ(rows.Utf8(3, 1), QByteArrayView("A\xc3\xb1o de la pe\xc3\xb1"
                                              "a"));
    // Row 0 is the integer case, so a non-text cell yields empty bytes.
    EXPECT_TRUE(rows.Utf8(0, 1).isEmpty());
    // With WHERE 0 the query returns nothing, and the count must be zero.
    EXPECT_EQ(db.QueryCompact("SELECT * FROM VALORES WHERE 0").RowCount(), 0);
}

// Values that repeat the row above (a list by date, names listed again and again) are kept once
// and still read back as their own; a text and a blob of the same bytes keep their kinds, and
// integers at the ends of their range come back whole.
TEST(CompactRowsTest, RepeatedAndExtremeValuesReadBackExactly) {
    TestDatabase t;
    DbConnection& db = Conexion();
    // A and B are untyped for the same reason as Valor above.
    db.ExecuteScript("CREATE TABLE FILAS (Orden INTEGER, A, B)");
    // Equal bytes recur in consecutive rows as text and as blob, including empty ones, so each
    // cell must keep its own kind.
    const QVariantList a = {QString("2024-01-01"),
                            QString("2024-01-01"),
                            QByteArray("2024-01-01"),
                            QString("2024-01-01"),
                            QString(""),
                            QByteArray(""),
                            QString(""),
                            QVariant(),
                            QString("x")};
    // The qint64 minimum and maximum, -1 and 2^32 check that integers past 32 bits come back
    // whole; a real, text and blob follow.
    const QVariantList b = {QVariant(qlonglong(std::numeric_limits<qint64>::min())),
                            QVariant(qlonglong(std::numeric_limits<qint64>::max())),
                            QVariant(qlonglong(-1)),
                            QVariant(qlonglong(4294967296LL)),
                            QVariant(-0.5),
                            QString("2024-01-01"),
                            QString("2024-01-01"),
                            QByteArray("\x00\xff", 2),
                            QVariant()};
    // Orden fixes the read order; a and b both hold nine entries.
    for (int i = 0; i < a.size(); ++i) db.Execute("INSERT INTO FILAS (Orden, A, B) VALUES (?, ?, ?)", {i, a[i], b[i]});
    const QString sql = QStringLiteral("SELECT A, B FROM FILAS ORDER BY Orden");
    const Recordset rs = db.Query(sql);
    // 0, 3 and 100 lie below, inside and above the nine rows; each must give the same cells.
    for (qsizetype reserva : {qsizetype(0), qsizetype(3), qsizetype(100)}) {
        const CompactRows rows = db.QueryCompact(sql, {}, reserva);
        ASSERT_EQ(rows.RowCount(), rs.RecordCount());
        for (int r = 0; r < rows.RowCount(); ++r)
            for (int c = 0; c < 2; ++c) {
                SCOPED_TRACE(QString("row %1 column %2 room %3").arg(r).arg(c).arg(reserva).toStdString());
                const QVariant& v = rs.Rows()[r][c];
                EXPECT_EQ(rows.Value(r, c), v);
                EXPECT_EQ(rows.Value(r, c).typeId(), v.typeId());
                // Int is compared with toLongLong, so for texts such as "2024-01-01" both
                // conversions must also agree.
                EXPECT_EQ(rows.Int(r, c), v.toLongLong());
            }
    }
}
