// A transfer's two legs are written together or not at all, and the periodic window's rows come
// from one data procedure, both without a window.

#include "ApunteQueFalla.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/periodic/ApuntesPeriodicos.h"

#include <gtest/gtest.h>

namespace {
QStringList legs() {
    QStringList out;
    for (const auto& r : Conexion()
                             .Query("SELECT FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, NotasAPU, CuentaAPU FROM APUNTES "
                                    "ORDER BY CodigoAPU")
                             .Rows()) {
        QStringList cells;
        for (const QVariant& v : r) cells << v.toString();
        out << cells.join('|');
    }
    return out;
}
}  // namespace

TEST(TransferPostingTest, BothLegsOrNeither) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addAccount("BANCO");
    BDreg().AnadirTraspaso(QDate(2024, 3, 3), QDate(2024, 3, 5), "Ahorro", M("150"), "n", "CAJA", "BANCO");
    EXPECT_EQ(legs(), (QStringList{"2024-03-03|TRASPASO|Ahorro|-1500000|n|CAJA", "2024-03-05|TRASPASO|Ahorro|1500000|n|BANCO"}));

    // The disk fills up at the second leg: the first is not left behind.
    {
        ApunteQueFalla disco("BANCO");
        EXPECT_THROW(BDreg().AnadirTraspaso(QDate(2024, 4, 1), QDate(2024, 4, 1), "Otro", M("10"), "", "CAJA", "BANCO"), VbError);
    }
    EXPECT_EQ(legs().size(), 2);
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}

TEST(TransferPostingTest, ThePeriodicGridRowsComeByDateWithTheirColumns) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addConcept("LUZ", "GASTO");
    Conexion().Execute(
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, CuentaAPP) VALUES "
        "('2024-02-01', 'LUZ', 'b', -10, 2024, 'CAJA'), ('2024-01-01', 'LUZ', 'a', -20, 2024, 'CAJA')");
    const CompactRows todas = ApuntesPeriodicos::FilasGrid(Conexion(), {});
    ASSERT_EQ(todas.RowCount(), 2);
    // CodigoAPP, FechaAPP, ConceptoAPP, DescripcionAPP, ..., CuentaAPP: the later-inserted payment
    // comes first, by its date.
    EXPECT_EQ(todas.Value(0, 0).toLongLong(), 2);
    EXPECT_EQ(todas.Value(0, 1).toString(), QStringLiteral("2024-01-01"));
    EXPECT_EQ(todas.Value(0, 2).toString(), QStringLiteral("LUZ"));
    EXPECT_EQ(todas.Value(0, 3).toString(), QStringLiteral("a"));
    EXPECT_EQ(todas.Value(0, 7).toString(), QStringLiteral("CAJA"));
    EXPECT_EQ(todas.Value(1, 3).toString(), QStringLiteral("b"));
    EXPECT_EQ(ApuntesPeriodicos::FilasGrid(Conexion(), ApuntesPeriodicos::CondicionConcepto("LUZ")).RowCount(), 2);
    EXPECT_EQ(ApuntesPeriodicos::FilasGrid(Conexion(), ApuntesPeriodicos::CondicionConcepto("NADA")).RowCount(), 0);
}
