/*
 * Tests reading, rewriting and deleting ledger entries through Apuntes, and telling a year's
 * opening-balance rows from its entries. Each test starts from a fresh TestDatabase and adds
 * entries with addEntry, which returns each entry's code. The helper fila reads the stored row
 * back by that code, so a test can compare it as one string.
 */
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Apuntes.h"
#include "data/ledger/Extracto.h"

#include <gtest/gtest.h>

namespace {
// Gives "<ninguna>" when no row has the code, so a deleted entry compares as plain text; otherwise
// the six columns are joined by '|', with the amount in invariant text, such as -12.5.
QString fila(qint64 codigo) {
    const Recordset rs = Conexion().Query(
        "SELECT FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, NotasAPU, CuentaAPU "
        "FROM APUNTES WHERE CodigoAPU = ?",
        {codigo});
    if (rs.Eof()) return QStringLiteral("<ninguna>");
    return QStringList{rs.Text("FechaAPU"), rs.Text("ConceptoAPU"), rs.Text("DescripcionAPU"), rs.Money("ImporteAPU").toInvariantString(),
                       rs.Text("NotasAPU"), rs.Text("CuentaAPU")}
        .join(QLatin1Char('|'));
}
}  // namespace

TEST(ApuntesTest, AnEntryIsReadAsStored) {
    TestDatabase t;
    const qint64 codigo = t.addEntry(QDate(2024, 3, 5), "LUZ", M("-41.25"), "CAJA", "Recibo", "marzo");
    const std::optional<Apuntes::Apunte> a = Apuntes::Leer(Conexion(), codigo);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->fecha, QDate(2024, 3, 5));
    EXPECT_EQ(a->concepto, "LUZ");
    EXPECT_EQ(a->descripcion, "Recibo");
    EXPECT_EQ(a->importe, M("-41.25"));
    EXPECT_EQ(a->notas, "marzo");
    EXPECT_EQ(a->cuenta, "CAJA");
    // Only one entry was added, so the code after it has no row, and Leer gives an empty optional.
    EXPECT_FALSE(Apuntes::Leer(Conexion(), codigo + 1));
}

// The rewrite keeps the rules of every writer: names as keys, an empty description as one blank,
// notes cut to their stored length; the other entries stay as they were.
TEST(ApuntesTest, ARewriteKeepsTheWritersRulesAndTouchesOneEntry) {
    TestDatabase t;
    t.addConcept("AGUA", "GASTO");
    t.addAccount(QString::fromUtf8("CAÑA"));
    const qint64 codigo = t.addEntry(QDate(2024, 3, 5), "LUZ", M("-41.25"), "CAJA", "Recibo", "marzo");
    const qint64 otro = t.addEntry(QDate(2024, 3, 6), "LUZ", M("-1"), "CAJA");
    const QString antes = fila(otro);
    // 300 characters of notes are kept as their first 255 in the stored row.
    const QString notas = QString(300, QLatin1Char('n'));
    // The concept and account are given in small letters and stored in capitals; AGUA and CAÑA are
    // added first so that both names exist.
    ASSERT_TRUE(Apuntes::Modificar(Conexion(), codigo, {QDate(2024, 4, 1), "agua", "", M("-12.5"), notas, "caña"}));
    EXPECT_EQ(fila(codigo), "2024-04-01|AGUA| |-12.5|" + QString(255, QLatin1Char('n')) + "|CAÑA");
    EXPECT_EQ(fila(otro), antes);
}

// An entry deleted meanwhile from another window is reported, and nothing is written.
TEST(ApuntesTest, AMissingEntryIsReportedNotWritten) {
    TestDatabase t;
    const qint64 codigo = t.addEntry(QDate(2024, 3, 5), "LUZ", M("-41.25"), "CAJA");
    ASSERT_TRUE(Apuntes::Borrar(Conexion(), codigo));
    EXPECT_EQ(fila(codigo), "<ninguna>");
    // A second delete and a rewrite of the gone code both report false, and the count of 0 shows
    // the rewrite added no row.
    EXPECT_FALSE(Apuntes::Borrar(Conexion(), codigo));
    EXPECT_FALSE(Apuntes::Modificar(Conexion(), codigo, {QDate(2024, 4, 1), "AGUA", "x", M("1"), "", "CAJA"}));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 0);
}

TEST(ApuntesTest, OnlyTheOpeningRowsOfTheYearsRowsAreOpeningBalances) {
    TestDatabase t;
    t.addEntry(QDate(2023, 12, 31), "NOMINA", M("100"), "CAJA");
    const qint64 delAnio = t.addEntry(QDate(2024, 1, 2), "LUZ", M("-10"), "CAJA");
    const Extracto::Diario diario = Extracto::Diario::Leer(Conexion(), 2024);
    ASSERT_EQ(diario.SaldosIniciales(), 1);
    // Column 0 of the first row is the code of the single opening row, which comes from CAJA's
    // 2023 entry.
    const qint64 saldo = diario.Filas().Int(0, 0);
    ASSERT_NE(saldo, 0);
    EXPECT_TRUE(diario.EsSaldoInicial(saldo));
    EXPECT_FALSE(diario.EsSaldoInicial(delAnio));
    EXPECT_FALSE(diario.EsSaldoInicial(saldo + 100));
}
