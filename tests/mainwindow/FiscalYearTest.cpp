// The active fiscal year: the current year by default, the chooser, and new years with their
// budget rows.

#include "Dialogos.h"
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "journal/FrmApuntes.h"
#include "mainwindow/FrmEjercicio.h"
#include "mainwindow/Module1Main.h"
#include "mainwindow/frmMain.h"
#include "periodic/FrmApuPer2.h"
#include "widgets/DatePicker.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Fixture for the fiscal-year tests. Its destructor unloads the main window, so the caption from
// one test does not reach the next. years and budgetRows count rows straight from the database
// rather than through the forms.
class YearTest : public TestDatabase {
public:
    using TestDatabase::TestDatabase;
    ~YearTest() { frmMain::unload(); }
    // Counts every row of EJERCICIOS. A year stored twice would count twice, which is how the
    // tests below catch duplicates.
    int years() { return Conexion().Scalar("SELECT count(*) FROM EJERCICIOS").toInt(); }
    // Counts PRESUPUESTO rows for one year, with the year passed as a bound parameter.
    int budgetRows(int year) { return Conexion().Scalar("SELECT count(*) FROM PRESUPUESTO WHERE EjercicioPRE = ?", {year}).toInt(); }
    // Handlers queued with then run against the modal dialogs the code under test opens. Tests
    // check unexpected is empty to show no other dialog appeared.
    ModalDriver modals;
};

// Returns every item text in index order, so a test can compare the chooser's whole list, order
// included. An empty box gives an empty list.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

// The clock reads 3 Feb 2031 and 2030 is already stored. EjercicioPorDefecto makes 2031 active and
// stores it, so the count goes from 1 to 2. The second call finds 2031 and adds nothing. No prompt
// is shown either time.
TEST(FiscalYearTest, TheCurrentYearIsAddedOnceAndShownInTheCaption) {
    YearTest t(QDateTime(QDate(2031, 2, 3), QTime(8, 0)));
    t.addYear(2030);
    Module1::EjercicioPorDefecto();
    EXPECT_EQ(Module1::session().EjercicioActivo, 2031);
    EXPECT_EQ(t.years(), 2);
    EXPECT_EQ(frmMain::instance().windowTitle(), QStringLiteral("Velmora - Versión 2.1.13 - Ejercicio 2031"));
    Module1::EjercicioPorDefecto();
    EXPECT_EQ(t.years(), 2);
    EXPECT_TRUE(t.prompter.calls.isEmpty());
}

// Years are added as 2004, 2003, 2006 with 2003 active. The chooser still lists them ascending and
// preselects the highest, 2006, not the active year.
TEST(FiscalYearTest, TheChooserListsTheYearsInOrderWithTheHighestSelected) {
    YearTest t;
    for (int y : {2004, 2003, 2006}) t.addYear(y);
    t.session.setEjercicioActivo(2003);
    QStringList listed;
    QString selected;
    t.modals.then<FrmEjercicio>([&](FrmEjercicio* d) {
        listed = items(d->CmbEjercicio);
        selected = d->CmbEjercicio->currentText();
        // In the sorted list index 1 is 2004, so Aceptar makes 2004 active and puts it in the
        // caption.
        d->CmbEjercicio->setCurrentIndex(1);
        d->CmdAceptar->click();
    });
    Module1::ElegirEjercicio();
    EXPECT_EQ(listed, (QStringList{"2003", "2004", "2006"}));
    EXPECT_EQ(selected, QStringLiteral("2006"));
    EXPECT_EQ(Module1::session().EjercicioActivo, 2004);
    EXPECT_EQ(frmMain::instance().windowTitle(), QStringLiteral("Velmora - Versión 2.1.13 - Ejercicio 2004"));

    // Closed without Aceptar: the year and the caption stay.
    t.modals.then<FrmEjercicio>([](FrmEjercicio* d) { d->reject(); });
    Module1::ElegirEjercicio();
    EXPECT_EQ(Module1::session().EjercicioActivo, 2004);
    EXPECT_EQ(frmMain::instance().windowTitle(), QStringLiteral("Velmora - Versión 2.1.13 - Ejercicio 2004"));
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

// The chooser stands in the middle of the screen whichever window is open, with the width its
// caption gives it: from the menu as at start-up.
TEST(FiscalYearTest, TheChooserOpensInTheMiddleOfTheScreen) {
    YearTest t;
    t.addYear(2024);
    frmMain& w = frmMain::instance();
    // Placed in the top-left corner and small, so a dialog centred on this window would miss the
    // screen's centre.
    w.setGeometry(10, 20, 300, 200);  // away from the middle
    w.show();
    QRect visto;
    int paraElTitulo = 0;
    t.modals.then<FrmEjercicio>([&](FrmEjercicio* d) {
        visto = d->frameGeometry();
        paraElTitulo = Dialogos::AnchoParaTitulo(d, d->windowTitle());
        d->CmdAceptar->click();
    });
    // Opened through the menu action, the same path a user takes after start-up.
    w.Click(QStringLiteral("mnuCambiarEjercicioActivo"));
    const QPoint medio = w.screen()->availableGeometry().center();
    // Up to 2 pixels of Manhattan distance are allowed for rounding. On failure the centre
    // actually found is printed.
    EXPECT_LE((visto.center() - medio).manhattanLength(), 2) << visto.center().x() << "," << visto.center().y();
    // The frame must be at least as wide as AnchoParaTitulo gives for the caption, so the title is
    // not cut short.
    EXPECT_GE(visto.width(), paraElTitulo);
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
}

// With no year stored, ElegirEjercicio prompts before the chooser. The empty answer is refused
// with an OKOnly message, and the question is asked again, making three calls. The default offered
// is "1" here; when 2004 is the highest year it is "2005".
TEST(FiscalYearTest, WithNoYearStoredTheFirstIsAskedForBeforeTheChooserShows) {
    YearTest t;
    t.prompter.answerText("");  // refused: there must be a year
    t.prompter.answerText("2023");
    QStringList listed;
    t.modals.then<FrmEjercicio>([&](FrmEjercicio* d) {
        listed = items(d->CmbEjercicio);
        d->CmdAceptar->click();
    });
    Module1::ElegirEjercicio();
    ASSERT_EQ(t.prompter.calls.size(), 3);
    EXPECT_EQ(t.prompter.calls[0].kind, PromptCall::Input);
    EXPECT_EQ(t.prompter.calls[0].prompt, QStringLiteral("Introduzca el año del nuevo Ejercicio:"));
    EXPECT_EQ(t.prompter.calls[0].title, QStringLiteral("Nuevo Ejercicio"));
    EXPECT_EQ(t.prompter.calls[0].defaultText, QStringLiteral("1"));
    EXPECT_EQ(t.prompter.calls[1].prompt, QStringLiteral("No hay ningún Ejercicio. Tiene que crear uno nuevo"));
    EXPECT_EQ(t.prompter.calls[1].style, Vb::OKOnly);
    EXPECT_EQ(listed, QStringList{"2023"});
    EXPECT_EQ(Module1::session().EjercicioActivo, 2023);
}

// After "abc" is refused, the chooser opens with an empty list. Aceptar with nothing selected only
// shows a message and leaves Ok false. CmdNuevo then creates 2024, lists it and selects it, so the
// second Aceptar succeeds.
TEST(FiscalYearTest, AFirstYearRefusedStillLeavesAWayToCreateAndChooseOne) {
    YearTest t;
    t.prompter.answerText("abc");  // refused before the chooser shows: the list starts empty
    t.modals.then<FrmEjercicio>([&](FrmEjercicio* d) {
        d->CmdAceptar->click();  // nothing to accept yet: told so, the chooser stays
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->Ok);
        t.prompter.answerText("2024");
        d->CmdNuevo->click();
        EXPECT_EQ(items(d->CmbEjercicio), QStringList{"2024"});
        EXPECT_EQ(d->CmbEjercicio->currentText(), QStringLiteral("2024"));
        d->CmdAceptar->click();
    });
    Module1::ElegirEjercicio();
    EXPECT_EQ(Module1::session().EjercicioActivo, 2024);
    EXPECT_EQ(t.prompter.messages(), (QStringList{"El ejercicio ha de ser un año entre 1900 y 3000",
                                                  "No hay ningún Ejercicio seleccionado. Cree uno nuevo con \"Crear Nuevo\"."}));
}

// Bounds 1900 and 3000 are inclusive and surrounding spaces are trimmed. A comma or dot inside the
// number is refused like words. A year already stored gets its own message. With 2004 stored, an
// empty answer only ends the command.
TEST(FiscalYearTest, NewYearAnswersAreCheckedBeforeAnythingIsStored) {
    struct Case {
        const char* answer;
        const char* message;  // nullptr: stored
        int year;
    } cases[] = {
        {"1899", "El ejercicio ha de ser un año entre 1900 y 3000", 0},
        {"3001", "El ejercicio ha de ser un año entre 1900 y 3000", 0},
        {"dos mil", "El ejercicio ha de ser un año entre 1900 y 3000", 0},
        {"2005,5", "El ejercicio ha de ser un año entre 1900 y 3000", 0},
        {"2.005", "El ejercicio ha de ser un año entre 1900 y 3000", 0},
        {"2004", "El Ejercicio ya Existe", 0},
        {"", nullptr, 0},  // years exist: an empty answer just ends the command
        {"1900", nullptr, 1900},
        {"3000", nullptr, 3000},
        {" 2010 ", nullptr, 2010},
    };
    // Each case builds its own fixture. The expected counts of 1 or 2 rely on each case starting
    // from 2004 alone.
    for (const Case& c : cases) {
        YearTest t;
        t.addYear(2004);
        t.prompter.answerText(c.answer);
        FrmEjercicio d;
        // Called directly on a form never shown, without the chooser's modal loop.
        d.cmdNuevo_Click();
        ASSERT_EQ(t.prompter.calls.first().defaultText, QStringLiteral("2005"));
        if (c.message) {
            EXPECT_EQ(t.prompter.messages(), QStringList{c.message}) << c.answer;
            EXPECT_EQ(t.prompter.calls.last().style, Vb::OKOnly);
        } else {
            EXPECT_TRUE(t.prompter.messages().isEmpty()) << c.answer;
        }
        // A stored answer brings the count to 2. Every refusal and the empty answer leave only
        // 2004.
        EXPECT_EQ(t.years(), c.year ? 2 : 1) << c.answer;
        if (c.year) {
            EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = ?", {c.year}).toInt(), 1);
            // The form was never shown, so its list holds only the year this click created, not
            // 2004.
            EXPECT_EQ(items(d.CmbEjercicio), QStringList{QString::number(c.year)}) << c.answer;
        }
    }
}

// Three concepts (the two added plus the one already in the database) times 12 months gives 36
// rows for 2003. Each concept gets one row per month, starting on the 1st, with a zero total.
TEST(FiscalYearTest, ANewYearGetsTwelveZeroBudgetRowsPerConcept) {
    YearTest t;
    t.addYear(2004);
    t.addConcept("LUZ", "GASTO");
    t.addConcept("NÓMINA", "INGRESO");
    const int concepts = Conexion().Scalar("SELECT count(*) FROM CONCEPTOS").toInt();  // the default one too
    ASSERT_EQ(concepts, 3);
    t.prompter.answerText("2003");
    FrmEjercicio d;
    d.cmdNuevo_Click();
    EXPECT_EQ(t.budgetRows(2003), 36);
    const Recordset rs = Conexion().Query(
        "SELECT ConceptoPRE, count(*) AS n, min(FDesdePRE) AS primero, max(FDesdePRE) AS ultimo, sum(ImportePRE) AS total, "
        "count(DISTINCT FDesdePRE) AS meses FROM PRESUPUESTO WHERE EjercicioPRE = 2003 GROUP BY ConceptoPRE ORDER BY ConceptoPRE");
    ASSERT_EQ(rs.RecordCount(), 3);
    for (Recordset r = rs; !r.Eof(); r.MoveNext()) {
        EXPECT_EQ(r.Int("n"), 12);
        EXPECT_EQ(r.Int("meses"), 12);
        EXPECT_EQ(r.Date("primero"), QDate(2003, 1, 1));
        EXPECT_EQ(r.Date("ultimo"), QDate(2003, 12, 1));
        EXPECT_EQ(r.Money("total"), Currency());
    }
    // Counted over the whole table, so it also shows that no row exists outside 2003's month
    // starts. The LIKE pattern relies on dates stored as yyyy-MM-dd text.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM PRESUPUESTO WHERE FDesdePRE NOT LIKE '2003-__-01'").toInt(), 0);

    // Without concepts a year gets no budget rows.
    Conexion().Execute("DELETE FROM CONCEPTOS");
    // With no concepts left, the year 2002 is still stored (3 years in all) but gets no budget
    // rows.
    t.prompter.answerText("2002");
    d.cmdNuevo_Click();
    EXPECT_EQ(t.years(), 3);
    EXPECT_EQ(t.budgetRows(2002), 0);
}

// The trigger aborts only the December insert. The call throws VbError, and neither the year row
// nor the other eleven budget rows remain, so they are written as one unit.
TEST(FiscalYearTest, AYearAndItsBudgetRowsAreStoredTogetherOrNotAtAll) {
    YearTest t;
    t.addYear(2004);
    t.addConcept("LUZ", "GASTO");
    Conexion().ExecuteScript(
        "CREATE TRIGGER sin_diciembre BEFORE INSERT ON PRESUPUESTO WHEN NEW.FDesdePRE LIKE '%-12-01' "
        "BEGIN SELECT RAISE(ABORT, 'no'); END");
    t.prompter.answerText("2005");
    FrmEjercicio d;
    EXPECT_THROW(d.cmdNuevo_Click(), VbError);
    EXPECT_EQ(t.years(), 1);
    EXPECT_EQ(t.budgetRows(2005), 0);
}

// The chooser's list runs by year, however the years were made: one created in the open chooser
// takes its place in it (an earlier year before the others), the year chosen staying chosen.
TEST(FiscalYearTest, YearsCreatedInTheOpenChooserTakeTheirPlaceByYear) {
    // 2005, 1999 and 2010 are created inside the open chooser. Each takes its sorted place, and
    // the preselected 2006 stays selected and becomes active.
    YearTest t;
    for (int y : {2004, 2006}) t.addYear(y);
    QStringList listed;
    QString selected;
    t.modals.then<FrmEjercicio>([&](FrmEjercicio* d) {
        for (const char* year : {"2005", "1999", "2010"}) {
            t.prompter.answerText(year);
            d->CmdNuevo->click();
        }
        listed = items(d->CmbEjercicio);
        selected = d->CmbEjercicio->currentText();
        d->CmdAceptar->click();
    });
    Module1::ElegirEjercicio();
    EXPECT_EQ(listed, (QStringList{"1999", "2004", "2005", "2006", "2010"}));
    EXPECT_EQ(selected, QStringLiteral("2006"));
    // The first default is 2007, one more than the highest stored year, 2006.
    EXPECT_EQ(t.prompter.calls.first().defaultText, QStringLiteral("2007"));
    EXPECT_EQ(Module1::session().EjercicioActivo, 2006);
}

// Another year made active from the main window: the open journal lists that year's entries with
// the new year's dates, the periodic entries window's dates follow, and a date filter, which held
// the old year's dates, goes off. Nothing of the old year stays under the new caption.
TEST(FiscalYearTest, OpenEntriesWindowsFollowTheChangeOfYear) {
    // The clock reads 15 June 2025 while 2024 is active. Entries exist in both years, so leftovers
    // from 2024 would show after the change.
    YearTest t(QDateTime(QDate(2025, 6, 15), QTime(8, 0)));
    t.session.euros().setUsarMonedaAlternativa(false).setEjercicioActivo(2024).setSeccionEstado("PRUEBA\\Estado");
    t.addYear(2024);
    t.addYear(2025);
    t.addAccount("CAJA");
    t.addConcept("LUZ", "GASTO");
    t.addEntry(QDate(2024, 3, 1), "LUZ", M("-10"), "CAJA", "luz de 2024");
    t.addEntry(QDate(2025, 2, 1), "LUZ", M("-20"), "CAJA", "luz de febrero");
    t.addEntry(QDate(2025, 4, 1), "LUZ", M("-30"), "CAJA", "luz de abril");
    frmMain& w = frmMain::instance();
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& diario = FrmApuntes::instance();
    // Applying the filter stores the 2024 date range, which must be cleared once the year changes.
    diario.tbFltFechas->Button("AplicarFiltro")->trigger();
    ASSERT_FALSE(diario.FiltroFechas.isEmpty());
    // A second window of the same base type, used to check its date pickers follow the year too.
    FrmApuPer2 periodicos;
    t.modals.then<FrmEjercicio>([](FrmEjercicio* d) {
        d->CmbEjercicio->setCurrentText("2025");
        d->CmdAceptar->click();
    });
    w.Click("mnuCambiarEjercicioActivo");
    ASSERT_EQ(Module1::session().EjercicioActivo, 2025);

    QStringList filas;
    // Row 0 is the header. Columns 3 and 4 hold concept and description. The 2024 entry is gone,
    // and the opening balance row comes first.
    for (int r = 1; r < diario.grdDataGrid->Rows(); ++r)
        filas << diario.grdDataGrid->TextMatrix(r, 3) + "|" + diario.grdDataGrid->TextMatrix(r, 4);
    EXPECT_EQ(filas, (QStringList{"SALDO|Saldo Inicial", "LUZ|luz de febrero", "LUZ|luz de abril"}));
    // Row 3 is the last of three data rows, matching where the cursor sits when the journal is
    // opened.
    EXPECT_EQ(diario.grdDataGrid->Row(), 3);  // the last row, as on opening
    EXPECT_TRUE(diario.FiltroFechas.isEmpty());
    EXPECT_TRUE(diario.tbFltFechas->Button("AplicarFiltro")->isEnabled());
    EXPECT_EQ(diario.lblFiltrado->text(), "(Sin Filtrar)");
    for (BrowseApuntes* v : {static_cast<BrowseApuntes*>(&diario), static_cast<BrowseApuntes*>(&periodicos)}) {
        SCOPED_TRACE(v->objectName().toStdString());
        // Desde starts on 1 January of the new year. Hasta is today because the clock falls inside
        // 2025. The limits span the whole year.
        EXPECT_EQ(v->DTDesde->Value(), QDate(2025, 1, 1));
        EXPECT_EQ(v->DTHasta->Value(), QDate(2025, 6, 15));
        EXPECT_EQ(v->DTDesde->MinDate(), QDate(2025, 1, 1));
        EXPECT_EQ(v->DTHasta->MaxDate(), QDate(2025, 12, 31));
    }
    EXPECT_TRUE(t.modals.unexpected.isEmpty());
    // The journal is unloaded here, since the fixture's destructor only unloads the main window.
    FrmApuntes::unload();
}
