// Ten entries typed into the real entry dialog from the main menu, then read back in the journal
// opened from the main menu. Runs on any platform plugin; under a display server (xcb) the windows
// are real ones (see guardarCaptura for pictures of them).

#include "EntryFixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

struct Tecleo {
    int dia;               // of June 2024
    const char* concepto;  // its first letter is typed into the list
    const char* cuenta;
    const char* importe;   // as typed
    const char* mostrado;  // as the journal shows it
    const char* saldo;     // the running balance the journal shows on its row
};

}  // namespace

TEST_F(EntryTest, TenEntriesTypedInTheDialogShowInTheJournalWithTheirBalances) {
    const Tecleo tecleos[] = {
        {1, "NOMINA", "BANCO", "1.500", "1.500,00 €", "1.500,00 €"}, {2, "LUZ", "BANCO", "45,30", "-45,30 €", "1.454,70 €"},
        {3, "AGUA", "CAJA", "22,10", "-22,10 €", "1.432,60 €"},      {4, "LUZ", "CAJA", "-12", "-12,00 €", "1.420,60 €"},
        {5, "NOMINA", "CAJA", "200", "200,00 €", "1.620,60 €"},      {6, "AGUA", "CAJA", "0,90", "-0,90 €", "1.619,70 €"},
        {7, "LUZ", "BANCO", "60", "-60,00 €", "1.559,70 €"},         {8, "NOMINA", "BANCO", "1.234,56", "1.234,56 €", "2.794,26 €"},
        {9, "AGUA", "TARJETA", "15", "-15,00 €", "2.779,26 €"},      {10, "LUZ", "TARJETA", "100,04", "-100,04 €", "2.679,22 €"},
    };
    const int n = int(std::size(tecleos));
    frmMain& principal = frmMain::instance();
    principal.show();

    for (int i = 0; i < n; ++i) {
        const Tecleo& t = tecleos[i];
        db.modals.then<frmNuevoApunte>([&, i](frmNuevoApunte* d) {
            d->dtFecha->setFocus();
            d->dtFecha->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(d->dtFecha, QStringLiteral("%1").arg(t.dia, 2, 10, QLatin1Char('0')));
            QTest::keyClicks(d->cmbConceptos, QString(QLatin1Char(t.concepto[0])));
            d->txtDescripcion->selectAll();
            QTest::keyClicks(d->txtDescripcion, QStringLiteral("Apunte %1").arg(i + 1));
            QTest::keyClicks(d->txtImporte, QLatin1String(t.importe));
            QTest::keyClicks(d->CmbCuentas, QString(QLatin1Char(t.cuenta[0])));
            QTest::keyClicks(d->txtNotas, QStringLiteral("nota %1").arg(i + 1));
            if (i == 3) guardarCaptura(d, "frmNuevoApunte.png");
            QTest::mouseClick(i + 1 < n ? d->CmdAceptar : d->CmdSalir, Qt::LeftButton);
        });
    }
    principal.findChild<QAction*>("MnuIntroducirApuntes")->trigger();
    EXPECT_EQ(db.modals.handled.size(), n);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(db.prompter.messageCount(), 0);

    principal.findChild<QAction*>("MnuVerApuntes")->trigger();
    ASSERT_TRUE(FrmApuntes::isLoaded());
    FrmApuntes& w = FrmApuntes::instance();
    EXPECT_TRUE(w.isVisible());
    FlexGrid* g = w.grdDataGrid;
    ASSERT_EQ(g->Rows(), n + 1);
    for (int i = 0; i < n; ++i) {
        const Tecleo& t = tecleos[i];
        const int fila = i + 1;
        EXPECT_EQ(g->TextMatrix(fila, 2), QStringLiteral("%1/06/2024").arg(t.dia, 2, 10, QLatin1Char('0'))) << fila;
        EXPECT_EQ(g->TextMatrix(fila, 3), QLatin1String(t.concepto)) << fila;
        EXPECT_EQ(g->TextMatrix(fila, 4), QStringLiteral("Apunte %1").arg(fila)) << fila;
        EXPECT_EQ(g->TextMatrix(fila, 5), QString::fromUtf8(t.mostrado)) << fila;
        EXPECT_EQ(g->TextMatrix(fila, 6), QString::fromUtf8(t.saldo)) << fila;
        EXPECT_EQ(g->TextMatrix(fila, 10), QStringLiteral("nota %1 ").arg(fila)) << fila;
        EXPECT_EQ(g->TextMatrix(fila, 11), QLatin1String(t.cuenta)) << fila;
    }
    EXPECT_EQ(w.lblIngresos->text(), QString::fromUtf8("2.934,56 €"));
    EXPECT_EQ(w.lblGastos->text(), QString::fromUtf8("-255,34 €"));
    EXPECT_EQ(w.lblSaldos->text(), QString::fromUtf8("2.679,22 €"));
    // One account's balance under its filter.
    w.CmbCuentas->setCurrentText("CAJA");
    w.tbFltCuentas->Button("AplicarFiltro")->trigger();
    EXPECT_EQ(w.lblSaldos->text(), QString::fromUtf8("165,00 €"));
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, 6), QString::fromUtf8("165,00 €"));
    w.tbFltCuentas->Button("AnularFiltro")->trigger();
    w.resize(900, 520);
    QTest::qWait(50);
    guardarCaptura(&w, "FrmApuntes.png");
}
