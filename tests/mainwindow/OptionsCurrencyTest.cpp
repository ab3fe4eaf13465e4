// The currency options applied under open windows: the journal, the periodic entries and the
// accounts show the new currency at once, in their columns, captions, figures and totals.

#include "MainWindowFixture.h"

#include "data/db/DbConnection.h"
#include "journal/FrmApuntes.h"
#include "mainwindow/DestinoOpcionesMain.h"
#include "masterdata/FrmCuentas2.h"
#include "periodic/FrmApuPer2.h"
#include "tools/frmOpciones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTest>

namespace {

// What an entries window shows in the alternative currency, seen as the user sees it.
void comprobar(const BrowseApuntes& w, bool usar, const QString& caption, const QString& figura) {
    SCOPED_TRACE(w.windowTitle().toStdString());
    const FlexGrid* g = w.grdDataGrid;
    const int col = BrowseApuntes::ColImporteAlt;
    EXPECT_EQ(g->TextMatrix(0, col).toStdString(), caption.toStdString());
    EXPECT_EQ(g->ColWidth(col) > 0, usar);
    EXPECT_EQ(g->ColWidth(BrowseApuntes::ColSaldoAlt), 0);
    EXPECT_EQ(g->TextMatrix(1, col).toStdString(), figura.toStdString());
    // The cell's whole text fits in its column.
    const int margen = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    if (usar) {
        EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(figura) + margen, g->columnWidth(col));
    }
    for (const QLabel* l : {w.lblGastosMonAlt, w.lblSaldosMonAlt}) {
        EXPECT_EQ(l->isVisible(), usar) << l->objectName().toStdString();
        EXPECT_EQ(l->text().toStdString(), figura.toStdString()) << l->objectName().toStdString();
        if (usar) {
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
        }
    }
    // The main figures stand higher in their frames beside the alternative ones.
    EXPECT_EQ(w.lblGastos->y(), (usar ? 240 : 440) / FlexGrid::TwipsPerPixel);
}

// The Moneda tab as a user leaves it: the second currency switched on as pesetas, applied.
void encenderPesetas(frmOpciones& dlg) {
    dlg.Form_Load();
    dlg.show();
    dlg.tbsOptions->setCurrentIndex(2);
    dlg.chkMonedaAlt->click();
    dlg.txtSimboloMonedaALT->setText(QStringLiteral("Pts"));
    dlg.txtFactorConversion->setText(QStringLiteral("166,386"));
    dlg.cmdApply->click();
}

}  // namespace

TEST_F(MainWindowTest, OpenEntriesWindowsShowTheNewCurrencyAtOnce) {
    frmMain& main = frmMain::instance();
    main.show();
    db->addAccount(QStringLiteral("CAJA"));
    db->addConcept(QStringLiteral("LUZ"), QStringLiteral("GASTO"));
    db->session.setEjercicioActivo(2024);
    db->addEntry(QDate(2024, 3, 1), QStringLiteral("LUZ"), M("-1000002.02"), QStringLiteral("CAJA"));
    Conexion().Execute(
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
        "VALUES ('2024-04-01', 'LUZ', 'x', ?, 2024, '', 'CAJA')",
        {QVariant::fromValue(M("-1000002.02"))});
    setSetting("MonedaAlternativa", QStringLiteral("0"));
    Module1::FormatosMonedas();

    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& diario = FrmApuntes::instance();
    FrmApuPer2 periodicos;
    periodicos.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&periodicos));
    for (const BrowseApuntes* w : {static_cast<BrowseApuntes*>(&diario), static_cast<BrowseApuntes*>(&periodicos)})
        comprobar(*w, false, QStringLiteral("Importe ()"), QStringLiteral("-1.000.002"));  // factor 1

    DestinoOpcionesMain destino;
    frmOpciones dlg(destino, &main);
    // Switched on, with a symbol and a factor: -1.000.002,02 € is -166.386.336,09972 Pts.
    encenderPesetas(dlg);
    for (const BrowseApuntes* w : {static_cast<BrowseApuntes*>(&diario), static_cast<BrowseApuntes*>(&periodicos)})
        comprobar(*w, true, QStringLiteral("Importe (Pts)"), QStringLiteral("-166.386.336 Pts"));

    // More decimals and a longer symbol: the column widens to the longer figure.
    dlg.txtSimboloMonedaALT->setText(QStringLiteral("Pesetas"));
    dlg.cmbDecimalesALT->setCurrentIndex(5);
    dlg.cmdApply->click();
    for (const BrowseApuntes* w : {static_cast<BrowseApuntes*>(&diario), static_cast<BrowseApuntes*>(&periodicos)})
        comprobar(*w, true, QStringLiteral("Importe (Pesetas)"), QStringLiteral("-166.386.336,09972 Pesetas"));

    // Switched off: the column and the alternative totals go.
    dlg.chkMonedaAlt->click();
    dlg.cmdApply->click();
    for (const BrowseApuntes* w : {static_cast<BrowseApuntes*>(&diario), static_cast<BrowseApuntes*>(&periodicos)})
        comprobar(*w, false, QStringLiteral("Importe (Pesetas)"), QStringLiteral("-166.386.336,09972 Pesetas"));
    EXPECT_TRUE(db->prompter.calls.isEmpty()) << db->prompter.messages().join(" | ").toStdString();
    FrmApuntes::unload();
}

// The accounts window follows the currency options as the entries windows do: its alternative
// balance comes and goes with the option, under the new caption, and widens to a longer figure
// rather than cutting it.
TEST_F(MainWindowTest, TheOpenAccountsWindowShowsTheNewCurrencyAtOnce) {
    frmMain& main = frmMain::instance();
    main.show();
    db->addAccount(QStringLiteral("CAJA"));
    db->addConcept(QStringLiteral("LUZ"), QStringLiteral("GASTO"));
    db->addEntry(QDate(2024, 3, 1), QStringLiteral("LUZ"), M("-1000002.02"), QStringLiteral("CAJA"));
    setSetting("MonedaAlternativa", QStringLiteral("0"));
    Module1::FormatosMonedas();
    FrmCuentas2::AbrirDesdeMenu();
    FrmCuentas2& w = FrmCuentas2::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const FlexGrid* g = w.grdDataGrid;
    const int col = 6;
    const auto comprobar = [&](bool usar, const QString& caption, const QString& figura) {
        EXPECT_EQ(g->TextMatrix(0, col).toStdString(), caption.toStdString());
        EXPECT_EQ(g->ColWidth(col) > 0, usar);
        EXPECT_EQ(g->TextMatrix(1, col).toStdString(), figura.toStdString());
        const int margen = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        if (usar) {
            EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(figura) + margen, g->columnWidth(col));
        }
    };
    EXPECT_EQ(g->ColWidth(col), 0);

    DestinoOpcionesMain destino;
    frmOpciones dlg(destino, &main);
    encenderPesetas(dlg);
    comprobar(true, QStringLiteral("Saldo (Pts)"), QStringLiteral("-166.386.336 Pts"));

    dlg.txtSimboloMonedaALT->setText(QStringLiteral("Pesetas"));
    dlg.cmbDecimalesALT->setCurrentIndex(5);
    dlg.cmdApply->click();
    comprobar(true, QStringLiteral("Saldo (Pesetas)"), QStringLiteral("-166.386.336,09972 Pesetas"));

    dlg.chkMonedaAlt->click();
    dlg.cmdApply->click();
    comprobar(false, QStringLiteral("Saldo (Pesetas)"), QStringLiteral("-166.386.336,09972 Pesetas"));
    EXPECT_TRUE(db->prompter.calls.isEmpty()) << db->prompter.messages().join(" | ").toStdString();
    FrmCuentas2::Descargar();
}
