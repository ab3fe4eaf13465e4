#include "TestDatabase.h"
#include "data/db/CompactRows.h"
#include "data/db/DbConnection.h"

#include <gtest/gtest.h>

// The compact read gives back every kind of stored value exactly as a Recordset of the same query.
TEST(CompactRowsTest, ReadsBackWhatARecordsetReads) {
    TestDatabase t;
    DbConnection& db = Conexion();
    db.ExecuteScript("CREATE TABLE VALORES (Nombre TEXT, Valor)");
    struct Case { const char* name; QVariant value; } cases[] = {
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

    const QString sql = QStringLiteral("SELECT Nombre, Valor FROM VALORES WHERE Nombre <> ? ORDER BY rowid");
    const Recordset rs = db.Query(sql, {"ninguno"});
    const CompactRows rows = db.QueryCompact(sql, {"ninguno"});
    ASSERT_EQ(rows.RowCount(), rs.RecordCount());
    ASSERT_EQ(rows.ColumnCount(), 2);
    for (int r = 0; r < rows.RowCount(); ++r) {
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
    EXPECT_EQ(rows.Utf8(3, 1), QByteArrayView("A\xc3\xb1o de la pe\xc3\xb1" "a"));
    EXPECT_TRUE(rows.Utf8(0, 1).isEmpty());
    EXPECT_EQ(db.QueryCompact("SELECT * FROM VALORES WHERE 0").RowCount(), 0);
}
