// The journal's figures at the money type's limits: its boxes and running balance add as its
// print adds, beyond the limit, and say "más de ..." only of a figure that is itself beyond it;
// an amount of the type's lowest value is a figure like any other, on screen and in the print; the
// chart adds beyond the limit too.

#include "JournalFixture.h"
#include "ModalDriver.h"
#include "ScriptedVisor.h"
#include "charts/CtlGrafico.h"
#include "charts/FrmGrafico2.h"
#include "charts/frmTipoGrafico.h"
#include "data/db/DbConnection.h"
#include "journal/FrmApuntes.h"
#include "widgets/FrmSelTipoInforme.h"
#include "widgets/KeyToolBar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <limits>

namespace {

class JournalLimitesTest : public JournalFixture {
protected:
    void SetUp() override {
        JournalFixture::SetUp();
        db.addAccount("BANCO");
        db.addAccount("CAJA");
        db.addConcept("LUZ", "GASTO");
        db.addConcept("NOMINA", "INGRESO");
    }
    // Prints the grid as its detailed report.
    ReportModel imprimir(FrmApuntes& w) {
        ScriptedVisor visor;
        modals.then<FrmSelTipoInforme>([](FrmSelTipoInforme* d) {
            QTest::mouseClick(d->Opt[0], Qt::LeftButton);
            QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
        });
        w.TBMoveBt->Button("Imprimir")->trigger();
        EXPECT_EQ(visor.shown.size(), 1);
        return visor.shown.value(0);
    }
    static QStringList columna(const FrmApuntes& w, int col) {
        QStringList out;
        for (int r = 1; r < w.grdDataGrid->Rows(); ++r) out << w.grdDataGrid->TextMatrix(r, col);
        return out;
    }

    ModalDriver modals;
    const Currency maximo = Currency::fromRaw(std::numeric_limits<qint64>::max());
    const QString limite = QString::fromUtf8("922.337.203.685.477,58 €");
};

}  // namespace

TEST_F(JournalLimitesTest, BoxesAndBalancesAddAsThePrintDoes) {
    db.addEntry(QDate(2024, 1, 1), "NOMINA", maximo, "BANCO", "a");
    db.addEntry(QDate(2024, 1, 2), "NOMINA", M("10000"), "BANCO", "b");
    db.addEntry(QDate(2024, 1, 3), "LUZ", -maximo, "BANCO", "c");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    w.CmbCuentas->setCurrentIndex(w.CmbCuentas->findText("BANCO"));
    w.tbFltCuentas->Button("AplicarFiltro")->trigger();
    ASSERT_EQ(w.grdDataGrid->Rows(), 4);

    // Income passed the limit; expense and the balance did not.
    EXPECT_EQ(w.lblIngresos->text(), QString::fromUtf8("más de ") + limite);
    EXPECT_EQ(w.lblGastos->text(), "-" + limite);
    EXPECT_EQ(w.lblSaldos->text(), QString::fromUtf8("10.000,00 €"));
    const QStringList saldos = {limite, QString::fromUtf8("más de ") + limite, QString::fromUtf8("10.000,00 €")};
    EXPECT_EQ(columna(w, BrowseApuntes::ColSaldo), saldos);
    EXPECT_GE(w.grdDataGrid->columnWidth(BrowseApuntes::ColSaldo), w.grdDataGrid->fontMetrics().horizontalAdvance(saldos[1]));
    for (const QLabel* l : {w.lblIngresos, w.lblGastos, w.lblSaldos})
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->objectName().toStdString();

    const ReportModel m = imprimir(w);
    EXPECT_EQ(m.Column("TXT2"), saldos);
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), QString::fromUtf8("10.000,00 €"));
}

// Another program stored an amount of exactly the money type's lowest value; an entry without an
// amount is still shown and printed without one.
TEST_F(JournalLimitesTest, TheLowestAmountShowsAndPrints) {
    const Currency minimo = Currency::fromRaw(std::numeric_limits<qint64>::min());
    db.addEntry(QDate(2024, 1, 1), "LUZ", minimo, "CAJA", "a");
    db.addEntry(QDate(2024, 1, 2), "LUZ", M("-5"), "CAJA", "b");
    Conexion().Execute(
        "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) "
        "VALUES ('2024-01-03', 'LUZ', 'c', NULL, 2024, 'CAJA')");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    ASSERT_EQ(w.grdDataGrid->Rows(), 4);
    const QStringList importes = {"-" + limite, QString::fromUtf8("-5,00 €"), ""};
    EXPECT_EQ(columna(w, BrowseApuntes::ColImporte), importes);
    EXPECT_EQ(w.grdDataGrid->CellForeColorAt(1, BrowseApuntes::ColImporte), VbColor(0x0000FF));
    EXPECT_EQ(w.lblGastos->text(), QString::fromUtf8("menos de -") + limite);

    const ReportModel m = imprimir(w);
    EXPECT_EQ(m.Column("TXT1"), importes);
    EXPECT_EQ(m.Column("TXT1").size(), 3);
}

// Earlier years whose balance is beyond the money type: the opening row says so, and the Saldos
// box and the balance after the year's entry read what the accounts window reads.
TEST_F(JournalLimitesTest, AnOpeningBalanceBeyondTheLimitCarriesOn) {
    for (const int year : {2022, 2023})
        Conexion().Execute(
            "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, CuentaAPU) "
            "VALUES (?, 'NOMINA', 'a', ?, ?, 'BANCO')",
            {QDate(year, 1, 1), maximo.raw(), year});
    db.addEntry(QDate(2024, 1, 2), "LUZ", -maximo, "BANCO", "b");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    w.CmbCuentas->setCurrentIndex(w.CmbCuentas->findText("BANCO"));
    w.tbFltCuentas->Button("AplicarFiltro")->trigger();
    ASSERT_EQ(w.grdDataGrid->Rows(), 3);
    EXPECT_EQ(columna(w, BrowseApuntes::ColImporte), (QStringList{QString::fromUtf8("más de ") + limite, "-" + limite}));
    EXPECT_EQ(columna(w, BrowseApuntes::ColSaldo), (QStringList{QString::fromUtf8("más de ") + limite, limite}));
    EXPECT_EQ(w.lblIngresos->text(), QString::fromUtf8("más de ") + limite);
    EXPECT_EQ(w.lblSaldos->text(), limite);

    const ReportModel m = imprimir(w);
    EXPECT_EQ(m.Column("TXT2"), (QStringList{QString::fromUtf8("más de ") + limite, limite}));
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), limite);
}

// One account's income and expense each pass the money type: the chart by account and the one by
// month add the amounts the grid keeps, exactly, and the program goes on; a point past the type
// says so.
TEST_F(JournalLimitesTest, TheChartAddsPastTheLimit) {
    const Currency minimo = Currency::fromRaw(std::numeric_limits<qint64>::min());
    db.addEntry(QDate(2024, 1, 2), "NOMINA", maximo, "BANCO", "a");
    db.addEntry(QDate(2024, 1, 3), "NOMINA", maximo, "BANCO", "b");
    db.addEntry(QDate(2024, 1, 4), "LUZ", minimo, "BANCO", "c");
    db.addEntry(QDate(2024, 1, 5), "LUZ", minimo, "BANCO", "d");
    db.addEntry(QDate(2024, 1, 6), "NOMINA", M("10"), "BANCO", "e");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    const struct {
        int indice;
        const char* etiqueta;
    } clases[] = {{3, "BANCO"}, {1, "ene-2024"}};
    for (const auto& c : clases) {
        SCOPED_TRACE(c.etiqueta);
        db.prompter.clear();
        modals.then<frmTipoGrafico>([&](frmTipoGrafico* d) {
            d->Tipo[c.indice]->click();
            d->CmdAceptar->click();
        });
        modals.then<FrmGrafico2>([&](FrmGrafico2* g) {
            const DatosGrafico& d = g->chGrafico->Datos();
            ASSERT_EQ(d.RowCount(), 1);
            EXPECT_EQ(d.RowLabel(1), c.etiqueta);
            EXPECT_EQ(d.Data(1, 1), "1844674407370965,1614");
            EXPECT_EQ(d.Data(1, 2), "1844674407370955,1616");
            emit g->chGrafico->PointSelected(2, 1);
            g->CmdCerrar();
        });
        w.TBMoveBt->Button("Graficos")->trigger();
        EXPECT_EQ(db.prompter.messages(), QStringList({QString::fromUtf8("Importe: más de 922337203685477,5807")}));
    }
    EXPECT_TRUE(modals.unexpected.isEmpty());
    EXPECT_EQ(modals.handled.size(), 4);
}
