// The periodic entries window: its opening, every year's payments in date and code order with
// running balance and totals, the filters (the date filter reaching every payment), sort, find,
// keys, window state, and several windows at once, each apart from the others.

#include "PeriodicFixture.h"

#include <QRadioButton>
#include "ScriptedVisor.h"
#include "widgets/Ayuda.h"
#include "widgets/FrmSelTipoInforme.h"
#include "widgets/frmBuscar.h"

#include <QCheckBox>
#include <QPushButton>
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "mainwindow/CommandToolbar.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {
// Reads column c of the window's grid through the fixture's columna, so a whole column can be
// compared with one string list.
QStringList columnaDe(const FrmApuPer2& w, int c) { return columna(w.grdDataGrid, c); }
// Appends a space and the euro sign to an amount, e.g. euros("0,00") gives "0,00 €", the form in
// which the grid and the total labels show amounts.
QString euros(const char* texto) { return QString::fromUtf8(texto) + QString::fromUtf8(" €"); }
// Pure blue and pure red: the tests expect red for a negative amount and blue for a zero or
// positive amount or balance.
const QColor kAzul(0, 0, 255), kRojo(255, 0, 0);
}  // namespace

// With no accounts and no concepts, the window refuses to load, setting CancelarCarga and showing
// two critical messages, accounts first and concepts second.
TEST_F(PeriodicTest, RefusedWithoutAccountsOrConcepts) {
    const QString sinCuentas = QString::fromUtf8(
        "No hay ninguna cuenta dada de alta.\r\nCree una cuenta en Mantenimientos --> Cuentas, \r\n"
        "para poder acceder a los apuntes periódicos.");
    const QString sinConceptos = QString::fromUtf8(
        "No hay ningún concepto dado de alta.\r\nCree un concepto en Mantenimientos --> Conceptos, \r\n"
        "para poder acceder a los apuntes periódicos.");
    // Both tables are emptied so that both refusals appear in one opening.
    Conexion().Execute("DELETE FROM CUENTAS");
    Conexion().Execute("DELETE FROM CONCEPTOS");
    FrmApuPer2& w = abrir();
    EXPECT_TRUE(w.CancelarCarga);
    EXPECT_EQ(db.prompter.messages(), (QStringList{sinCuentas, sinConceptos}));
    EXPECT_EQ(db.prompter.calls[0].style, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(w.CmbCuentas->currentIndex(), -1);

    // The main menu's command shows no window then, and opens one once an account and a concept
    // exist.
    db.prompter.clear();
    frmMain& principal = frmMain::instance();
    // Counts only visible periodic windows, so a refused window that was never shown does not
    // count.
    auto abiertas = [] {
        int n = 0;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (qobject_cast<FrmApuPer2*>(v) && v->isVisible()) ++n;
        return n;
    };
    principal.Click("mnuApuntesPeriodicos");
    EXPECT_EQ(abiertas(), 0);
    // The menu command repeats the same two refusals and leaves no window open.
    EXPECT_EQ(db.prompter.messageCount(), 2);
    db.addAccount("CAJA");
    db.addConcept("LUZ", "GASTO");
    principal.Click("mnuApuntesPeriodicos");
    // The toolbar's "apuper" button is a second route to the command; with the menu click just
    // before it, two windows are expected.
    principal.TBMain->Button("apuper")->trigger();
    EXPECT_EQ(abiertas(), 2);                                    // every request opens a window of its own
    EXPECT_EQ(principal.Estado(), QStringLiteral("En Espera"));  // the command is over once the window opened
    for (QWidget* v : QApplication::topLevelWidgets())
        if (qobject_cast<FrmApuPer2*>(v)) v->close();
    // Runs the pending deferred deletions, so windows that close scheduled for deletion are
    // destroyed here and not in a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(abiertas(), 0);
}

// An empty table still keeps a header row and one blank row, which is why Rows() is 2 while the
// count label says 0.
TEST_F(PeriodicTest, AnEmptyTableShowsOneBlankRowAndTheCommandsDoNothing) {
    FrmApuPer2& w = abrir();
    EXPECT_FALSE(w.CancelarCarga);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Apuntes Periódicos"));
    EXPECT_EQ(w.HelpContextID, 11);
    EXPECT_EQ(Ayuda::TemaDe(w.grdDataGrid), 11);
    EXPECT_TRUE(w.Vacio);
    EXPECT_EQ(w.grdDataGrid->Rows(), 2);
    EXPECT_EQ(w.lblNumElem->text(), "0");
    EXPECT_EQ(w.lblFiltrado->text(), "(Sin Filtrar)");
    EXPECT_EQ(w.lblIngresos->text(), euros("0,00"));
    EXPECT_EQ(w.lblSaldos->palette().color(QPalette::WindowText), kAzul);
    EXPECT_EQ(w.TBMoveBt->Button("duplicados"), nullptr);
    // Edit and Delete on the blank row must neither prompt nor open a dialog.
    boton(w, "Editar");
    boton(w, "Borrar");
    EXPECT_EQ(db.prompter.messageCount(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// Four payments over three years: the two on 1 July 2023 share a date, so the lower code comes
// first, putting LUZ before AGUA even though AGUA sorts first by name.
TEST_F(PeriodicTest, EveryYearIsListedByDateThenCodeWithRunningBalanceAndTotals) {
    const qint64 tarde = addPago(QDate(2025, 2, 1), "NOMINA", "1000", "BANCO", "febrero", "n");
    const qint64 b = addPago(QDate(2023, 7, 1), "LUZ", "-30", "CAJA", "julio");
    const qint64 a = addPago(QDate(2023, 7, 1), "AGUA", "-50", "CAJA", "julio");
    addPago(QDate(2024, 6, 15), "NOMINA", "0", "CAJA");
    FrmApuPer2& w = abrir();
    FlexGrid* g = w.grdDataGrid;
    EXPECT_FALSE(w.Vacio);
    EXPECT_EQ(w.lblNumElem->text(), "4");
    // Codes follow insertion order, so the fourth payment added has code tarde + 3.
    EXPECT_EQ(columnaDe(w, 1), (QStringList{QString::number(b), QString::number(a), QString::number(tarde + 3), QString::number(tarde)}));
    EXPECT_EQ(columnaDe(w, 2), (QStringList{"01/07/2023", "01/07/2023", "15/06/2024", "01/02/2025"}));
    EXPECT_EQ(columnaDe(w, 5), (QStringList{euros("-30,00"), euros("-50,00"), euros("0,00"), euros("1.000,00")}));
    // Running balance traced: -30, then -30 - 50 = -80, then -80 + 0 = -80, then -80 + 1000 = 920.
    EXPECT_EQ(columnaDe(w, 6), (QStringList{euros("-30,00"), euros("-80,00"), euros("-80,00"), euros("920,00")}));
    EXPECT_EQ(columnaDe(w, 9), (QStringList{"2023", "2023", "2024", "2025"}));
    // Column 10 shows the sixth argument followed by a space, or a single space when it is not
    // given.
    EXPECT_EQ(columnaDe(w, 10), (QStringList{" ", " ", " ", "n "}));
    EXPECT_EQ(g->CellForeColorAt(1, 5), kRojo);
    EXPECT_EQ(g->CellForeColorAt(3, 5), kAzul);  // a zero amount is income
    EXPECT_EQ(g->CellForeColorAt(4, 6), kAzul);
    // Income sums the non-negative amounts (1000 + 0), expenses the negative ones (-30 - 50), and
    // the balance is their sum, 920.
    EXPECT_EQ(w.lblIngresos->text(), euros("1.000,00"));
    EXPECT_EQ(w.lblGastos->text(), euros("-80,00"));
    EXPECT_EQ(w.lblSaldos->text(), euros("920,00"));
    // The earliest payment stays current; its account and notes show below.
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(w.lblCuenta->text(), "CAJA");
    // The balance columns show only under the account filter.
    EXPECT_EQ(g->ColWidth(6), 0);
    aplicar(w.tbFltCuentas);
    EXPECT_EQ(g->ColWidth(6), 1300);
}

// The totals of the largest amounts are shown whole in their frames, side by side, in the window.
TEST_F(PeriodicTest, TotalsOfTheLargestAmountsAreShownWhole) {
    // Two incomes of 999999999999.99 add up to 1999999999999.98, the widest total the labels must
    // show.
    addPago(QDate(2024, 6, 1), "LUZ", "-999999999999.99", "CAJA");
    addPago(QDate(2024, 6, 2), "NOMINA", "999999999999.99", "CAJA");
    addPago(QDate(2024, 6, 3), "NOMINA", "999999999999.99", "CAJA");
    FrmApuPer2& w = abrir();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.lblIngresos->text(), euros("1.999.999.999.999,98"));
    EXPECT_EQ(w.lblGastos->text(), euros("-999.999.999.999,99"));
    int derechaAnterior = -1;
    for (const QLabel* l : {w.lblIngresos, w.lblGastos, w.lblSaldos}) {
        SCOPED_TRACE(l->objectName().toStdString());
        const QWidget* fra = l->parentWidget();
        // The text's pixel width must fit inside the label's contents, so no digits are cut.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
        EXPECT_TRUE(fra->rect().contains(l->geometry()));
        // derechaAnterior starts at -1, so the first frame may start at x = 0; each later frame
        // must start to the right of the previous frame's right edge, which means no two frames
        // overlap.
        EXPECT_GT(fra->x(), derechaAnterior);
        derechaAnterior = fra->geometry().right();
    }
    EXPECT_LE(derechaAnterior, w.PicTotales->width() - 1);
    EXPECT_LE(w.PicTotales->width(), w.width());
}

TEST_F(PeriodicTest, FiltersNarrowTheListAndTheDateFilterReachesEveryPayment) {
    // The account name holds an apostrophe, so filtering on it checks that the value is matched as
    // data.
    db.addAccount("O'BRIEN");
    addPago(QDate(2023, 12, 31), "LUZ", "-1", "CAJA");
    addPago(QDate(2024, 3, 1), "LUZ", "-2", "O'BRIEN");
    addPago(QDate(2024, 3, 2), "AGUA", "-3", "O'BRIEN");
    addPago(QDate(2026, 5, 1), "LUZ", "-4", "BANCO");
    FrmApuPer2& w = abrir();
    // The pickers open on the active year up to today, and reach every payment's date.
    EXPECT_EQ(w.DTDesde->Value(), QDate(2024, 1, 1));
    EXPECT_EQ(w.DTHasta->Value(), QDate(2024, 6, 15));
    EXPECT_EQ(w.DTDesde->MinDate(), QDate(2023, 12, 31));
    EXPECT_EQ(w.DTHasta->MaxDate(), QDate(2026, 5, 1));
    EXPECT_EQ(w.DTDesde->MaxDate(), QDate(2024, 6, 15));

    w.CmbCuentas->setCurrentText("O'BRIEN");
    aplicar(w.tbFltCuentas);
    // Only the two O'BRIEN payments pass, and the label turns to a bold "(Filtrado)".
    EXPECT_EQ(w.lblNumElem->text(), "2");
    EXPECT_EQ(w.lblFiltrado->text(), "(Filtrado)");
    EXPECT_TRUE(w.lblFiltrado->font().bold());
    w.cmbConceptos->setCurrentText("AGUA");
    aplicar(w.tbFltConceptos);
    // With the account and concept filters combined, only the AGUA payment of O'BRIEN remains.
    EXPECT_EQ(columnaDe(w, 2), QStringList{"02/03/2024"});
    // Changing an active filter's input refilters.
    w.cmbConceptos->setCurrentText("LUZ");
    EXPECT_EQ(columnaDe(w, 2), QStringList{"01/03/2024"});
    anular(w.tbFltConceptos);
    anular(w.tbFltCuentas);
    // Removing both filters brings back all four payments across every year.
    EXPECT_EQ(w.lblNumElem->text(), "4");
    EXPECT_EQ(w.lblFiltrado->text(), "(Sin Filtrar)");

    // Both ends included; years before and after the active one can be reached.
    w.DTHasta->SetValue(QDate(2026, 5, 1));
    w.DTDesde->SetValue(QDate(2023, 12, 31));
    aplicar(w.tbFltFechas);
    EXPECT_EQ(w.lblNumElem->text(), "4");
    w.DTHasta->SetValue(QDate(2024, 3, 1));
    // Moving the end date to 1 March 2024 refilters at once: 31/12/2023 and 01/03/2024 pass
    // because both ends are inclusive, and 02/03/2024 drops out.
    EXPECT_EQ(columnaDe(w, 2), (QStringList{"31/12/2023", "01/03/2024"}));
    // A filter that nothing passes leaves one blank row.
    w.CmbCuentas->setCurrentText("TARJETA");
    // This filter matches no payment, so the window falls back to the single blank row and the
    // empty state while still showing "(Filtrado)".
    aplicar(w.tbFltCuentas);
    EXPECT_TRUE(w.Vacio);
    EXPECT_EQ(w.lblNumElem->text(), "0");
    EXPECT_EQ(w.lblFiltrado->text(), "(Filtrado)");
}

TEST_F(PeriodicTest, HeaderDoubleClicksAlternateAscendingAndDescending) {
    addPago(QDate(2024, 1, 5), "NOMINA", "1000", "BANCO");
    addPago(QDate(2024, 1, 9), "LUZ", "-30", "CAJA");
    addPago(QDate(2024, 1, 7), "AGUA", "-200", "CAJA");
    FrmApuPer2& w = abrir();
    FlexGrid* g = w.grdDataGrid;
    // Double-clicks 3 pixels into the header section of column c, 4 pixels down, so the hit lands
    // inside that section.
    auto dclick = [&](int c) {
        QTest::mouseDClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                           QPoint(g->horizontalHeader()->sectionViewportPosition(c) + 3, 4));
    };
    // Successive double-clicks on the same column go 1, 2, 1 (ascending, descending, ascending),
    // so the concepts end up in ascending order.
    for (int esperado : {1, 2, 1}) {
        dclick(3);
        EXPECT_EQ(w.EstadoOrden, esperado);
    }
    EXPECT_EQ(columnaDe(w, 3), (QStringList{"AGUA", "LUZ", "NOMINA"}));
    // Double-clicking a different column starts again from ascending.
    dclick(2);
    EXPECT_EQ(w.EstadoOrden, 1);
    EXPECT_EQ(columnaDe(w, 2), (QStringList{"05/01/2024", "07/01/2024", "09/01/2024"}));
}

TEST_F(PeriodicTest, FindAndFindNext) {
    addPago(QDate(2024, 1, 5), "NOMINA", "1000", "BANCO");
    addPago(QDate(2024, 1, 6), "LUZ", "-30", "CAJA");
    addPago(QDate(2025, 1, 7), "LUZ", "-31", "CAJA");
    FrmApuPer2& w = abrir();
    QString titulo;
    // Answers the find dialog: lowercase "luz" in the Concepto field, starting from the first row.
    db.modals.then<frmBuscar>([&](frmBuscar* d) {
        titulo = d->windowTitle();
        d->cmbTexto->setEditText("luz");
        d->cmbCampo->setCurrentIndex(d->cmbCampo->findText("Concepto"));
        d->chkDesdePrimero->setChecked(true);
        d->CmdAceptar->click();
    });
    boton(w, "Buscar");
    EXPECT_EQ(titulo, "Buscar en Apuntes");
    // The lowercase search text finds the LUZ payment in row 2, so matching ignores case; find
    // next then moves on to the LUZ payment of the following year in row 3.
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    boton(w, "BuscarMas");
    EXPECT_EQ(w.grdDataGrid->Row(), 3);
    EXPECT_EQ(w.lblCuenta->text(), "CAJA");
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(PeriodicTest, PrintingReportsWhatTheGridShowsUnderItsOwnTitle) {
    db.session.setUsuarioActual("ANA");
    addPago(QDate(2023, 11, 5), "LUZ", "-30", "CAJA");
    addPago(QDate(2024, 1, 6), "NOMINA", "1000", "BANCO");
    addPago(QDate(2025, 1, 7), "LUZ", "-31", "BANCO");
    FrmApuPer2& w = abrir();
    w.CmbCuentas->setCurrentText("BANCO");
    // After the account filter only the two BANCO payments are in the grid, and the report must
    // show those same two.
    aplicar(w.tbFltCuentas);
    ScriptedVisor visor;
    // Every payment, one line each.
    db.modals.then<FrmSelTipoInforme>([](FrmSelTipoInforme* d) {
        QTest::mouseClick(d->Opt[0], Qt::LeftButton);
        QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    });
    ASSERT_TRUE(w.TBMoveBt->Button("Imprimir")->isEnabled());
    boton(w, "Imprimir");
    ASSERT_EQ(visor.shown.size(), 1);
    const ReportModel& m = visor.shown[0];
    EXPECT_EQ(m.Bands(SectionKind::ReportHeader).at(0)->Text("lblTitulo"), QString::fromUtf8("Listado de Apuntes Periódicos"));
    EXPECT_EQ(m.Column("Texto1"), (QStringList{"06/01/2024", "07/01/2025"}));
    // The footer total is 1000 - 31 = 969, taken from the filtered rows only.
    EXPECT_EQ(m.Bands(SectionKind::ReportFooter).at(0)->Text("TotImporteTMP"), euros("969,00"));
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(PeriodicTest, KeysReachTheCommands) {
    addPago(QDate(2024, 1, 5), "NOMINA", "1000", "BANCO");
    addPago(QDate(2024, 1, 6), "LUZ", "-30", "CAJA");
    FrmApuPer2& w = abrir();
    w.show();
    w.activateWindow();
    w.grdDataGrid->setFocus();
    // End moves to the last row, which here is row 2.
    QTest::keyClick(w.grdDataGrid, Qt::Key_End);
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    // Answering No to the delete confirmation keeps the payment, which the final count of 2
    // confirms.
    db.prompter.answer(Vb::No);
    QTest::keyClick(w.grdDataGrid, Qt::Key_Delete);
    EXPECT_EQ(db.prompter.messages(), QStringList{QString::fromUtf8("¿Seguro que quiere BORRAR el Registro Seleccionado?")});
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Editar Apunte Periódico"));
        d->CmdCancelar->click();
    });
    QTest::keyClick(w.grdDataGrid, Qt::Key_Return);
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        EXPECT_EQ(d->objectName(), "frmNuevoApuPer");
        d->CmdCancelar->click();
    });
    QTest::keyClick(w.grdDataGrid, Qt::Key_Insert);
    // No scripted dialog is left pending, so Return and Insert each opened exactly one dialog.
    EXPECT_EQ(db.modals.pending(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(pagos(), 2);
}

TEST_F(PeriodicTest, WindowStateIsKeptUnderTheCaptionAndEachWindowHasItsOwnFilters) {
    db.session.setSeccionEstado("PRUEBA\\Estado");
    addPago(QDate(2024, 2, 1), "LUZ", "-2", "CAJA");
    addPago(QDate(2024, 2, 3), "LUZ", "-3", "BANCO");
    FrmApuPer2& una = abrir();
    FrmApuPer2& otra = abrir();
    // The account filter is applied in one window only; the other still lists both payments, so
    // the two windows keep their filters apart.
    aplicar(una.tbFltCuentas);
    EXPECT_EQ(una.lblNumElem->text(), "1");
    EXPECT_EQ(otra.lblNumElem->text(), "2");
    una.show();
    una.resize(700, 560);
    una.grdDataGrid->SetColWidth(4, 3000);
    boton(una, "Cerrar");
    auto get = [](const char* key) { return SettingsStore::GetSetting(App::Title, "PRUEBA\\Estado", key, "?"); };
    // The 700-pixel width is stored as 10500, i.e. 15 units per pixel.
    EXPECT_EQ(get("ApuntesPeriódicosWidth"), "10500");
    // The stored widths include the 3000 set on column 4, and 1300 on column 6 because that window
    // closed with the account filter on.
    EXPECT_EQ(get("ApuntesPeriódicosGridColWidth"), "120,0,1170,1245,3000,1230,1300,0,0,0,0,0");
    FrmApuPer2& tercera = abrir();
    // A new window restores the saved size and column widths but none of the filters.
    EXPECT_EQ(tercera.size(), QSize(700, 560));
    EXPECT_EQ(tercera.grdDataGrid->ColWidth(4), 3000);
    EXPECT_TRUE(tercera.FiltroCuentas.isEmpty());
}

// The currency columns of an opening follow the options and the account filter, not widths an
// earlier restore or a close under the filter saved; the alternative figures are exact products
// rounded once, as the journal's.
TEST_F(PeriodicTest, TheCurrencyColumnsAndFiguresAreTheJournals) {
    db.session.setSeccionEstado("PRUEBA\\Estado");
    // Converting at 166.386 gives -166388989307.5146, which rounds once to ,51 in the checks
    // below.
    addPago(QDate(2024, 2, 1), "LUZ", "-1000017966.10", "CAJA");
    // Each case gives the alternative-currency option, the widths saved before opening, and
    // whether the alternative amount column should be visible.
    struct Caso {
        bool usar;
        const char* guardados;
        bool importeAlt;
    } casos[] = {
        {true, "120,0,1170,1245,2385,1230,0,1300,0,0,0,0", true},
        {true, "120,0,1170,1245,2385,1230,1300,1300,1300,0,0,0", true},
        {false, "120,0,1170,1245,2385,1230,0,1300,1300,0,0,0", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardados);
        // Sets the option, then saves this case's widths, so the opening meets them as a restored
        // state.
        db.session.monedaAlternativa(c.usar, "Pts", 166.386, Module1::CargarFormatoMoneda(2, "Pts", true));
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionEstado, QString::fromUtf8("ApuntesPeriódicosGridColWidth"),
                                   c.guardados);
        FrmApuPer2& w = abrir();
        const FlexGrid* g = w.grdDataGrid;
        // The balance columns stay at width 0 whatever the saved list holds, since no account
        // filter is active at opening.
        EXPECT_EQ(g->ColWidth(BrowseApuntes::ColSaldo), 0);
        EXPECT_EQ(g->ColWidth(BrowseApuntes::ColImporteAlt) > 0, c.importeAlt);
        EXPECT_EQ(g->ColWidth(BrowseApuntes::ColSaldoAlt), 0);
        // -166.388.989.307,5146: a double's fifteen digits gave ,52.
        EXPECT_EQ(g->TextMatrix(1, BrowseApuntes::ColImporteAlt).toStdString(), "-166.388.989.307,51 Pts");
        EXPECT_EQ(w.lblGastosMonAlt->text().toStdString(), "-166.388.989.307,51 Pts");
        // Empties the fixture's window list so that the next case opens a fresh window.
        ventanas.clear();
    }
}

// Each new window of the periodic entries opens where the last one was closed; one opened while
// another stands there moves down and to the right by a title bar's height, and the next one again,
// so that every caption shows. Each stays whole on the screen.
TEST_F(PeriodicTest, AnotherWindowOpensApartFromTheOpenOnes) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QRect> marcos;
    for (int i = 0; i < 3; ++i) {
        FrmApuPer2& w = abrir();
        w.show();
        QApplication::processEvents();
        marcos << w.frameGeometry();
        // Each window's frame must lie entirely within the screen's available area.
        EXPECT_TRUE(area.contains(w.frameGeometry())) << i;
    }
    // The difference between the client top and the frame top is the title bar's height, used as
    // the expected step between windows.
    const int barra = ventanas[0]->geometry().top() - marcos[0].top();
    // A zero step would mean the platform draws no frame, and then the offsets below would prove
    // nothing.
    ASSERT_GT(barra, 0);  // the platform frames it
    EXPECT_EQ(marcos[1].topLeft() - marcos[0].topLeft(), QPoint(barra, barra));
    EXPECT_EQ(marcos[2].topLeft() - marcos[1].topLeft(), QPoint(barra, barra));
    // The first one stayed where it was.
    EXPECT_EQ(ventanas[0]->frameGeometry(), marcos[0]);
}
