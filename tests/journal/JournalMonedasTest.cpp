// The journal's currency columns and figures: which amount and balance columns an opening shows,
// whatever widths were saved, and the alternative currency's figures, the exact product of amount
// and factor rounded once, alike in the grid, the totals, the prints and the chart.

#include "JournalFixture.h"
#include "ModalDriver.h"
#include "ScriptedVisor.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/charts/ModGraficos.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "journal/FrmApuntes.h"
#include "widgets/FrmSelTipoInforme.h"
#include "widgets/KeyToolBar.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class JournalMonedasTest : public JournalFixture {
protected:
    void SetUp() override {
        JournalFixture::SetUp();
        db.session.setUsuarioActual("ANA");
        db.addAccount("BANCO");
        db.addConcept("LUZ", "GASTO");
    }
    void alternativa(bool usar, const QString& simbolo, int decimales, double factor) {
        db.session.monedaAlternativa(usar, simbolo, factor, Module1::CargarFormatoMoneda(qint16(decimales), simbolo, true));
    }
    // nullptr: no list saved, as the reading default says.
    static void anchosGuardados(const char* lista) {
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionEstado, "ApuntesContablesGridColWidth",
                                   lista ? lista : "SinDefinir");
    }
    static FrmApuntes& abrir() {
        EXPECT_TRUE(FrmApuntes::VerApuntes());
        return FrmApuntes::instance();
    }
    ModalDriver modals;
};

}  // namespace

// Columns 5 to 8: the main amount always, the alternative amount while that currency is on, the
// two balances only under the account filter. A saved list may hold the balances shown (closed
// under the filter, or widened by an earlier restore) or the alternative amount hidden.
TEST_F(JournalMonedasTest, AnOpeningShowsTheCurrencyColumnsTheOptionsAndFilterSay) {
    struct Caso {
        const char* nombre;
        const char* guardados;  // nullptr: nothing saved
        bool usar;
        const char* simbolo;
        int importe, saldo, importeAlt, saldoAlt;  // width at least; 0: hidden
    } casos[] = {
        {"saved with the alternative amount shown", "120,0,1170,1245,2385,1230,0,1300,0,0,0,0", true, "Pts", 1230, 0, 1300, 0},
        {"a user who never set a symbol", "120,0,1170,1245,2385,1230,0,1300,0,0,0,0", true, "", 1230, 0, 1300, 0},
        {"currency off, alternative balance saved shown", "120,0,1170,1245,2385,1230,0,1300,1300,0,0,0", false, "Pts", 1230, 0, 0, 0},
        {"closed under the account filter", "120,0,1170,1245,2385,1230,1300,1300,1300,0,0,0", true, "Pts", 1230, 0, 1300, 0},
        {"saved while the currency was off", "120,0,1170,1245,2385,1230,0,0,0,0,0,0", true, "Pts", 1230, 0, 1300, 0},
        {"the user's own width is kept", "120,0,1170,1245,2385,1230,0,1500,0,0,0,0", true, "Pts", 1230, 0, 1500, 0},
        {"both currencies called alike, off", "120,0,1170,1245,2385,1230,0,0,0,0,0,0", false, "€", 1230, 0, 0, 0},
        {"nothing saved", nullptr, true, "Pts", 1230, 0, 1300, 0},
    };
    db.addEntry(QDate(2024, 3, 1), "LUZ", M("-12.5"), "BANCO", "recibo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        alternativa(c.usar, QString::fromUtf8(c.simbolo), 0, 166.386);
        anchosGuardados(c.guardados);
        FrmApuntes& w = abrir();
        FlexGrid* g = w.grdDataGrid;
        auto comprobar = [g](int col, int ancho) {
            if (ancho == 0) EXPECT_EQ(g->ColWidth(col), 0) << g->TextMatrix(0, col).toStdString();
            else EXPECT_GE(g->ColWidth(col), ancho) << g->TextMatrix(0, col).toStdString();
        };
        comprobar(BrowseApuntes::ColImporte, c.importe);
        comprobar(BrowseApuntes::ColSaldo, c.saldo);
        comprobar(BrowseApuntes::ColImporteAlt, c.importeAlt);
        comprobar(BrowseApuntes::ColSaldoAlt, c.saldoAlt);
        // The account filter shows the balances (the alternative one with that currency), and
        // hides them again when cancelled.
        w.tbFltCuentas->Button("AplicarFiltro")->trigger();
        comprobar(BrowseApuntes::ColSaldo, 1300);
        comprobar(BrowseApuntes::ColSaldoAlt, c.usar ? 1300 : 0);
        w.tbFltCuentas->Button("AnularFiltro")->trigger();
        comprobar(BrowseApuntes::ColSaldo, 0);
        comprobar(BrowseApuntes::ColSaldoAlt, 0);
        FrmApuntes::unload();
    }
}

// Exact halves and near-halves, and figures large enough that a double's fifteen significant
// digits round them a second time: the grid's cell, the three totals, the detailed and grouped
// prints with their total, and the chart drawn from the grid all show the same figures.
TEST_F(JournalMonedasTest, AlternativeFiguresAreTheExactProductRoundedOnceEverywhere) {
    struct Caso {
        const char* importe;
        double factor;
        int decimales;
        const char* principal;    // as the grid shows it
        const char* alternativo;  // the exact product, rounded once
        const char* grafico;      // the chart's GASTO or INGRESO
    } casos[] = {
        {"-1.36", 166.386, 2, "-1,36 €", "-226,28 Pts", "1,36"},                                           // -226,28496
        {"-128.86", 166.386, 0, "-128,86 €", "-21.440 Pts", "128,86"},                                     // -21.440,49996
        {"700000007.72", 166.386, 0, "700.000.007,72 €", "116.470.201.284 Pts", "700000007,72"},           // ,49992
        {"-1000017966.10", 166.386, 2, "-1.000.017.966,10 €", "-166.388.989.307,51 Pts", "1000017966,1"},  // ,5146
        {"-1000017966.13", 166.386, 0, "-1.000.017.966,13 €", "-166.388.989.313 Pts", "1000017966,13"},    // ,50618
        {"0.01", 0.5, 2, "0,01 €", "0,01 Pts", "0,01"},                                                    // 0,005
        {"1", 1.005, 2, "1,00 €", "1,01 Pts", "1"},  // 1,005, which the double of the factor misses
        {"-0.005", 1, 2, "-0,01 €", "-0,01 Pts", "0,01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.importe);
        Conexion().Execute("DELETE FROM APUNTES");
        db.addEntry(QDate(2024, 3, 1), "LUZ", M(c.importe), "BANCO", "recibo");
        alternativa(true, "Pts", c.decimales, c.factor);
        FrmApuntes& w = abrir();
        FlexGrid* g = w.grdDataGrid;
        ASSERT_EQ(g->Rows(), 2);
        const std::string alt = c.alternativo;
        EXPECT_EQ(g->TextMatrix(1, BrowseApuntes::ColImporte).toStdString(), c.principal);
        EXPECT_EQ(g->TextMatrix(1, BrowseApuntes::ColImporteAlt).toStdString(), alt);
        EXPECT_EQ(g->TextMatrix(1, BrowseApuntes::ColSaldoAlt).toStdString(), alt);
        EXPECT_EQ(w.lblSaldosMonAlt->text().toStdString(), alt);
        EXPECT_EQ((alt[0] == '-' ? w.lblGastosMonAlt : w.lblIngresosMonAlt)->text().toStdString(), alt);

        ScriptedVisor visor;
        for (int tipo : {0, 1}) {
            modals.then<FrmSelTipoInforme>([tipo](FrmSelTipoInforme* d) {
                QTest::mouseClick(d->Opt[tipo], Qt::LeftButton);
                QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
            });
            w.TBMoveBt->Button("Imprimir")->trigger();
        }
        ASSERT_EQ(visor.shown.size(), 2);
        for (const ReportModel& informe : visor.shown) {
            EXPECT_EQ(informe.Column("TXT3"), QStringList{c.alternativo});
            EXPECT_EQ(informe.Bands(SectionKind::ReportFooter).at(0)->Text("TotImpAltTMP").toStdString(), alt);
        }

        DatosGrafico grafico;
        const ModGraficos::Celdas celdas{g->Rows(), g->Cols(), [g](int f, int col) { return g->TextMatrix(f, col); }, {}};
        ASSERT_TRUE(ModGraficos::LlenarGrafico(grafico, celdas, ModGraficos::ColConcepto, ModGraficos::ColImporte, false).isEmpty());
        EXPECT_EQ(grafico.Data(1, alt[0] == '-' ? 2 : 1).toStdString(), c.grafico);
        FrmApuntes::unload();
    }
}
