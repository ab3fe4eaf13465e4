// The budget entry window: loading, the annual spread and the month sums, the check of the boxes,
// applying (twelve rows, never twenty-four), changing concept with amounts pending, closing, and
// the new window that each choice of the menu command opens.

#include "BloqueoAjeno.h"
#include "BudgetFixture.h"
#include "Captura.h"
#include "DiscoLleno.h"
#include "SecondConnection.h"
#include "TextosDisco.h"
#include "budget/FrmPresupuesto.h"
#include "data/budget/FilasPresupuesto.h"
#include "data/db/DataRules.h"
#include "data/db/EsperaBloqueo.h"
#include "data/ledger/ModConceptos.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <functional>
#include <limits>

namespace {

class FrmPresupuestoTest : public BudgetTest {
public:
    FrmPresupuestoTest() {
        addConcept("COMIDA", "GASTO", "Comida de casa");
        addConcept("AJUSTE", "ESPECIAL");
        addConcept("NOMINA", "INGRESO");
        addConcept("LUZ", "GASTO");
    }

    // Types into a box and leaves it for the next control, as the user does with Tab.
    static void escribir(FrmPresupuesto& w, int caja, const QString& texto) {
        QApplication::setActiveWindow(&w);  // the user is in this window (another may be open)
        QLineEdit* box = w.TxtMes[caja];
        box->setFocus(Qt::TabFocusReason);
        box->setText(texto);
        QWidget* siguiente = caja >= 1 && caja < 12 ? static_cast<QWidget*>(w.TxtMes[caja + 1]) : w.OptAno;
        siguiente->setFocus(Qt::TabFocusReason);
    }

    // A new window, as the menu opens it; the fixture lets it go.
    static FrmPresupuesto& abrir() {
        auto* w = new FrmPresupuesto();
        w->show();
        QApplication::setActiveWindow(w);
        return *w;
    }

    QStringList meses(const char* concepto, int ejercicio = 2024) {
        QStringList out;
        const Recordset rs = Conexion().Query(
            "SELECT ImportePRE FROM PRESUPUESTO WHERE ConceptoPRE = ? AND EjercicioPRE = ? ORDER BY FDesdePRE", {concepto, ejercicio});
        for (const auto& r : rs.Rows()) out << Recordset::toMoney(r[0]).toInvariantString();
        return out;
    }

    static QStringList cajas(const FrmPresupuesto& w) {
        QStringList out;
        for (QLineEdit* b : w.TxtMes) out << b->text();
        return out;
    }
};

std::array<Currency, 12> cadaMes(const char* v) {
    std::array<Currency, 12> a;
    a.fill(M(v));
    return a;
}

}  // namespace

TEST_F(FrmPresupuestoTest, OpensOnTheFirstConceptWithNothingPending) {
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("100"));
    FrmPresupuesto& w = abrir();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Presupuesto por Conceptos Contables"));
    QStringList lista;
    for (int i = 0; i < w.CmbConceptos->count(); ++i) lista << w.CmbConceptos->itemText(i);
    EXPECT_EQ(lista, QStringList({"COMIDA", "NOMINA", "LUZ"}));  // no special concept
    EXPECT_EQ(w.TxtTipoCon->text(), "GASTO");
    EXPECT_EQ(w.TxtDescripcion->text(), "Comida de casa ");
    EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("1.200,00 €"));
    EXPECT_EQ(w.TxtMes[7]->text(), QString::fromUtf8("100,00 €"));
    EXPECT_FALSE(w.CmdAplicar->isEnabled());
    EXPECT_TRUE(w.OptAno->isChecked());
    EXPECT_FALSE(w.FmeDistMes->isEnabled());
    w.OptMes->click();
    EXPECT_TRUE(w.FmeDistMes->isEnabled());
    EXPECT_FALSE(w.FmeDistAno->isEnabled());
    w.OptAno->click();
    EXPECT_TRUE(w.TxtMes[0]->isEnabled());
    EXPECT_FALSE(w.TxtMes[1]->isEnabled());
}

TEST_F(FrmPresupuestoTest, WithoutConceptsToBudgetTheMenuShowsNothing) {
    Conexion().Execute("DELETE FROM CONCEPTOS WHERE TipoCON <> 'ESPECIAL'");
    frmMain::instance().Click(QStringLiteral("MnuIntroducirDatosPresupuestarios"));
    EXPECT_EQ(prompter.messages(), QStringList({"Primero tiene que introducir los Conceptos Contables"}));
    EXPECT_TRUE(ventanasPresupuesto().isEmpty());
    EXPECT_EQ(frmMain::instance().Estado(), QStringLiteral("Presupuestos"));
}

// Each choice of the menu command opens one more window, loaded afresh, beside the ones open.
TEST_F(FrmPresupuestoTest, TheMenuOpensANewWindowEachTime) {
    frmMain& principal = frmMain::instance();
    principal.Click(QStringLiteral("MnuIntroducirDatosPresupuestarios"));
    const QList<FrmPresupuesto*> una = ventanasPresupuesto();
    ASSERT_EQ(una.size(), 1);
    EXPECT_TRUE(una[0]->isVisible());
    una[0]->CmbConceptos->setCurrentIndex(2);
    principal.Click(QStringLiteral("MnuIntroducirDatosPresupuestarios"));
    const QList<FrmPresupuesto*> dos = ventanasPresupuesto();
    ASSERT_EQ(dos.size(), 2);
    FrmPresupuesto* segunda = dos[0] == una[0] ? dos[1] : dos[0];
    EXPECT_TRUE(una[0]->isVisible());
    EXPECT_TRUE(segunda->isVisible());
    EXPECT_EQ(segunda->CmbConceptos->currentText(), "COMIDA");  // its own load, not a copy of the first
    EXPECT_EQ(una[0]->CmbConceptos->currentText(), "LUZ");
    EXPECT_EQ(principal.Estado(), QStringLiteral("Presupuestos"));
    // Closing one leaves the other open.
    una[0]->CmdCancelar->click();
    EXPECT_EQ(ventanasPresupuesto(), QList<FrmPresupuesto*>{segunda});
    EXPECT_TRUE(prompter.messages().isEmpty());
}

// The window opens over the main window, as a dialog would, and one more opens apart from it,
// down and to the right by a title bar's height, both captions in view.
TEST_F(FrmPresupuestoTest, TheWindowOpensOverTheMainWindowAndAnotherStandsApart) {
    frmMain& principal = frmMain::instance();
    principal.show();
    QApplication::processEvents();
    principal.Click(QStringLiteral("MnuIntroducirDatosPresupuestarios"));
    QApplication::processEvents();
    const QList<FrmPresupuesto*> una = ventanasPresupuesto();
    ASSERT_EQ(una.size(), 1);
    const QRect primera = una[0]->frameGeometry();
    const QPoint desvio = primera.center() - principal.frameGeometry().center();
    EXPECT_LE(desvio.manhattanLength(), 4) << desvio.x() << "," << desvio.y();
    principal.Click(QStringLiteral("MnuIntroducirDatosPresupuestarios"));
    QApplication::processEvents();
    const QList<FrmPresupuesto*> dos = ventanasPresupuesto();
    ASSERT_EQ(dos.size(), 2);
    const FrmPresupuesto* segunda = dos[0] == una[0] ? dos[1] : dos[0];
    const int barra = una[0]->geometry().top() - primera.top();
    ASSERT_GT(barra, 0);  // the platform frames it
    EXPECT_EQ(segunda->frameGeometry().topLeft() - primera.topLeft(), QPoint(barra, barra));
    EXPECT_EQ(una[0]->frameGeometry(), primera);
}

// Two windows on the same concept and year: each Aplicar writes the twelve months whole, so the
// last one wins, and the concept keeps twelve rows whichever window added them first.
TEST_F(FrmPresupuestoTest, TwoWindowsOnOneConceptKeepTwelveRowsAndTheLastApplyWins) {
    FrmPresupuesto& a = abrir();
    FrmPresupuesto& b = abrir();
    ASSERT_NE(&a, &b);
    ASSERT_TRUE(a.Nuevo());
    ASSERT_TRUE(b.Nuevo());  // both opened before COMIDA had a budget
    escribir(a, 0, "120");
    escribir(b, 0, "1200");
    a.CmdAplicar->click();
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "10"));
    b.CmdAplicar->click();  // B still thinks COMIDA has no rows: they are rewritten, not added again
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "100"));
    // Month by month in A, then A's Aceptar: A's months are the last written.
    a.OptMes->click();
    escribir(a, 4, "55");
    a.CmdAceptar->click();
    QStringList esperados(12, "10");
    esperados[3] = "55";
    EXPECT_EQ(meses("COMIDA"), esperados);
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'COMIDA' AND EjercicioPRE = 2024"), 12);
    // B changes concept with its (older) amounts pending: Yes writes them over A's, still twelve rows.
    escribir(b, 0, "240");
    prompter.answer(Vb::Yes);
    b.CmbConceptos->setCurrentIndex(1);
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "20"));
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'COMIDA'"), 12);
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 12);
}

TEST_F(FrmPresupuestoTest, AnnualAmountIsSpreadAndAppliedOnceForTwelveRows) {
    FrmPresupuesto& w = abrir();
    EXPECT_TRUE(w.Nuevo());
    escribir(w, 0, "100");
    EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("100,00 €"));
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(w.TxtMes[m]->text(), QString::fromUtf8("8,33 €")) << m;
    EXPECT_TRUE(w.CmdAplicar->isEnabled());
    w.CmdAplicar->click();
    EXPECT_FALSE(w.CmdAplicar->isEnabled());
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "8.33"));
    // A second apply for the same concept rewrites its rows.
    escribir(w, 0, "1200");
    w.CmdAplicar->click();
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'COMIDA'"), 12);
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "100"));
}

TEST_F(FrmPresupuestoTest, MonthEditsUpdateTheAnnualTotal) {
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("10"));
    FrmPresupuesto& w = abrir();
    w.OptMes->click();
    escribir(w, 3, "-25,5");
    EXPECT_EQ(w.TxtMes[3]->text(), QString::fromUtf8("-25,50 €"));
    EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("84,50 €"));
    w.CmdAceptar->click();  // applies without asking
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(meses("COMIDA")[2], "-25.5");
}

TEST_F(FrmPresupuestoTest, BoxesRefuseWhatIsNoAmount) {
    FrmPresupuesto& w = abrir();
    struct Caso {
        const char* texto;
        QString aviso;
    };
    for (const Caso& c :
         {Caso{"abc", "Ha de introducir un numero"}, Caso{"", "Ha de introducir un numero"}, Caso{"12x", "Ha de introducir un numero"},
          Caso{"1.000.000.000.000", DataRules::TextoImporteMaximo()}, Caso{"-1.000.000.000.000", DataRules::TextoImporteMaximo()},
          Caso{"999999999999999", DataRules::TextoImporteMaximo()}}) {
        SCOPED_TRACE(c.texto);
        prompter.clear();
        w.TxtMes[0]->setFocus(Qt::TabFocusReason);
        w.TxtMes[0]->setText(QString::fromUtf8(c.texto));
        w.TxtMes[1]->setFocus(Qt::TabFocusReason);
        w.OptMes->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(prompter.messages().value(0), c.aviso);
        EXPECT_EQ(QApplication::focusWidget(), w.TxtMes[0]);
    }
    GuardarCaptura(&w, "presupuesto-importe-rechazado.png");
    // Nothing is written while a box holds no amount, or one beyond the limit, and the user is told.
    prompter.clear();
    w.CmdAceptar->click();
    EXPECT_EQ(prompter.messages(), QStringList{DataRules::TextoImporteMaximo()});
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 0);
    EXPECT_TRUE(w.isVisible());
}

// Months each within the limit whose sum is not: the user is told that the annual total passes
// the limit and goes back to the month just typed (the annual box takes no focus month by month).
TEST_F(FrmPresupuestoTest, MonthsThatTogetherPassTheLimitAreToldAsTheAnnualTotal) {
    FrmPresupuesto& w = abrir();
    w.OptMes->click();
    const QString total = QString::fromUtf8("El total anual no puede pasar de 999.999.999.999,99.");
    for (int mes : {2, 7}) {
        SCOPED_TRACE(mes);
        prompter.clear();
        for (int m : {1, mes}) {
            w.TxtMes[m]->setFocus(Qt::TabFocusReason);
            w.TxtMes[m]->selectAll();
            QTest::keyClicks(w.TxtMes[m], QStringLiteral("999999999999"));
            QTest::keyClick(w.TxtMes[m], Qt::Key_Tab);
        }
        ASSERT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(QLatin1Char('|')).toStdString();
        // Aplicar and Aceptar, pressed with the mouse, take the focus first.
        for (QPushButton* boton : {w.CmdAplicar, w.CmdAceptar}) {
            prompter.clear();
            QTest::mouseClick(boton, Qt::LeftButton);
            EXPECT_EQ(prompter.messages(), QStringList{total});
            EXPECT_EQ(QApplication::focusWidget(), w.TxtMes[mes]);
            EXPECT_TRUE(w.TxtMes[mes]->isEnabled());
        }
        EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 0);
        EXPECT_TRUE(w.isVisible());
        w.TxtMes[mes]->setText(QStringLiteral("0"));
    }
    // Within the limit again, Aplicar writes the twelve months.
    prompter.clear();
    QTest::mouseClick(w.CmdAplicar, Qt::LeftButton);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 12);
}

TEST_F(FrmPresupuestoTest, ChangingConceptWithAmountsPendingAsksFirst) {
    FilasPresupuesto::Grabar("NOMINA", 2024, cadaMes("2000"));
    FrmPresupuesto& w = abrir();
    escribir(w, 0, "120");

    // Yes: the amounts go to the concept they were typed for, then the new one shows.
    prompter.answer(Vb::Yes);
    w.CmbConceptos->setCurrentIndex(1);
    EXPECT_EQ(prompter.messages(), QStringList({QString::fromUtf8("El presupuesto para este concepto ha cambiado, ¿desea actualizarlo?")}));
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "10"));
    EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("24.000,00 €"));
    EXPECT_FALSE(w.CmdAplicar->isEnabled());

    // No: the amounts are dropped; a concept without rows shows zeros.
    escribir(w, 0, "600");
    prompter.clear();
    prompter.answer(Vb::No);
    w.CmbConceptos->setCurrentIndex(2);
    EXPECT_EQ(prompter.messageCount(), 1);
    EXPECT_EQ(meses("NOMINA"), QStringList(12, "2000"));
    EXPECT_EQ(cajas(w), QStringList(13, QString::fromUtf8("0,00 €")));
    EXPECT_FALSE(w.CmdAplicar->isEnabled());
    EXPECT_TRUE(w.Nuevo());
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'LUZ'"), 0);
}

// Another program holds the database when the pending amounts are to be applied, and the user
// gives up: nothing is written, the list goes back to the concept the boxes hold, and the window
// goes on with each concept's own months.
TEST_F(FrmPresupuestoTest, AnApplyAbandonedAtALockKeepsTheAmountsWithTheirConcept) {
    FilasPresupuesto::Grabar("NOMINA", 2024, cadaMes("2000"));
    FilasPresupuesto::Grabar("LUZ", 2024, cadaMes("30"));
    // The program waits only a moment for the lock (the connection is opened again with that wait).
    struct EsperaCorta {
        const int antes = EsperaBloqueo::BusyTimeout();
        explicit EsperaCorta(const QString& ruta) {
            EsperaBloqueo::SetBusyTimeout(50);
            Conexion().Close();
            Conexion().Open(ruta);
        }
        ~EsperaCorta() { EsperaBloqueo::SetBusyTimeout(antes); }
    } espera(dbPath());
    FrmPresupuesto& w = abrir();
    escribir(w, 0, "120");

    {
        SecondConnection other(dbPath());
        other.holdExclusiveLock();
        prompter.answer(Vb::Yes);
        prompter.answer(Vb::Cancel);
        w.CmbConceptos->setCurrentIndex(1);
        EXPECT_EQ(prompter.messages(),
                  QStringList({QString::fromUtf8("El presupuesto para este concepto ha cambiado, ¿desea actualizarlo?"),
                               EsperaBloqueo::TextoBloqueada(dbPath())}));
        EXPECT_EQ(w.CmbConceptos->currentText(), "COMIDA");
        EXPECT_EQ(w.TxtTipoCon->text(), "GASTO");
        EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("120,00 €"));
        EXPECT_EQ(w.TxtMes[5]->text(), QString::fromUtf8("10,00 €"));
        EXPECT_TRUE(w.CmdAplicar->isEnabled());
        GuardarCaptura(&w, "presupuesto-grabacion-abandonada.png");
        other.commit();
    }
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'COMIDA'"), 0);
    EXPECT_EQ(meses("NOMINA"), QStringList(12, "2000"));

    // Once the file is free, choosing another concept offers the amounts for COMIDA again.
    prompter.clear();
    prompter.answer(Vb::Yes);
    w.CmbConceptos->setCurrentIndex(2);
    EXPECT_EQ(prompter.messageCount(), 1);
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "10"));
    EXPECT_EQ(w.CmbConceptos->currentText(), "LUZ");
    EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("360,00 €"));
    EXPECT_EQ(w.TxtMes[12]->text(), QString::fromUtf8("30,00 €"));
    EXPECT_FALSE(w.CmdAplicar->isEnabled());

    // Applying now writes LUZ's months and leaves the other concepts' rows alone.
    escribir(w, 0, "600");
    w.CmdAplicar->click();
    EXPECT_EQ(meses("LUZ"), QStringList(12, "50"));
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "10"));
    EXPECT_EQ(meses("NOMINA"), QStringList(12, "2000"));
}

// Another program holds the database when another concept is chosen, and the user gives up the
// reading of its months at the question: the list goes back to the concept whose months the boxes
// hold, so that what is applied afterwards is that concept's, never written over the other's.
TEST_F(FrmPresupuestoTest, AConceptWhoseMonthsAreGivenUpAtALockIsNotChosen) {
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("100"));
    FilasPresupuesto::Grabar("NOMINA", 2024, cadaMes("2000"));
    FrmPresupuesto& w = abrir();
    const QStringList comida = cajas(w);
    {
        BloqueoAjeno otro(dbPath());
        prompter.answer(Vb::Cancel);
        w.CmbConceptos->setCurrentIndex(1);
    }
    EXPECT_EQ(prompter.messages(), QStringList{EsperaBloqueo::TextoBloqueada(dbPath())});
    EXPECT_EQ(w.CmbConceptos->currentText(), "COMIDA");
    EXPECT_EQ(w.TxtDescripcion->text(), "Comida de casa ");
    EXPECT_EQ(cajas(w), comida);
    EXPECT_FALSE(w.CmdAplicar->isEnabled());

    escribir(w, 0, "2400");
    w.CmdAplicar->click();
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "200"));
    EXPECT_EQ(meses("NOMINA"), QStringList(12, "2000"));
    // Once the file is free the same choice shows the concept's own months.
    w.CmbConceptos->setCurrentIndex(1);
    EXPECT_EQ(w.CmbConceptos->currentText(), "NOMINA");
    EXPECT_EQ(w.TxtMes[4]->text(), QString::fromUtf8("2.000,00 €"));
    EXPECT_EQ(prompter.messageCount(), 1);

    // Amounts typed and not applied, which the user does not want stored for their concept, are
    // still that concept's when the next one's months cannot be read: they stay pending there.
    escribir(w, 0, "3600");
    const QStringList nomina = cajas(w);
    {
        BloqueoAjeno otro(dbPath());
        prompter.answer(Vb::No);
        prompter.answer(Vb::Cancel);
        w.CmbConceptos->setCurrentIndex(0);
    }
    EXPECT_EQ(prompter.messageCount(), 3);
    EXPECT_EQ(w.CmbConceptos->currentText(), "NOMINA");
    EXPECT_EQ(cajas(w), nomina);
    EXPECT_TRUE(w.CmdAplicar->isEnabled());
    w.CmdAplicar->click();
    EXPECT_EQ(meses("NOMINA"), QStringList(12, "300"));
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "200"));
}

// Tab from the last box the user can type in goes to Aplicar, which the box's amount has enabled
// by then, changed or not; a box holding no amount keeps the focus after one message.
TEST_F(FrmPresupuestoTest, TabFromTheLastBoxReachesAplicar) {
    struct Caso {
        const char* como;
        bool mensual;
        int caja;
        const char* texto;  // typed over the box; none leaves it as it is
        bool aceptado;
    } casos[] = {
        {"a changed annual total", false, 0, "1200", true},
        {"an annual total left as it was", false, 0, nullptr, true},
        {"a changed December", true, 12, "250", true},
        {"an annual total that is no amount", false, 0, "doce", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        prompter.clear();
        FrmPresupuesto& w = abrir();
        if (c.mensual) w.OptMes->click();
        QLineEdit* caja = w.TxtMes[c.caja];
        caja->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (c.texto) {
            caja->selectAll();
            QTest::keyClicks(caja, QString::fromUtf8(c.texto));
        }
        QTest::keyClick(caja, Qt::Key_Tab);
        if (c.aceptado) {
            EXPECT_TRUE(prompter.messages().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), w.CmdAplicar);
            EXPECT_TRUE(w.CmdAplicar->isEnabled());
        } else {
            EXPECT_EQ(prompter.messages(), QStringList{"Ha de introducir un numero"});
            EXPECT_EQ(QApplication::focusWidget(), caja);
        }
        cerrarVentanasPresupuesto();
    }
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 0);  // Tab applies nothing
}

// Whatever way the user leaves a box, what it holds is applied or refused: Tab from the annual
// box or from December lands on Aplicar, Shift+Tab goes back, and
// Aceptar or Aplicar pressed while the focus is still in the box take it in first.
TEST_F(FrmPresupuestoTest, EveryWayOfLeavingABoxTakesInWhatItHolds) {
    struct Caso {
        const char* como;
        bool mensual;
        int caja;
        std::function<void(FrmPresupuesto&)> salir;
        QStringList guardado;
    };
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](FrmPresupuesto& w) {
            QTest::keyClick(QApplication::focusWidget(), k, m);
            w.CmdAceptar->click();
        };
    };
    QStringList diciembre(11, "10");
    diciembre << "250";
    QStringList enero = diciembre;
    enero[0] = "250";
    enero[11] = "10";
    const Caso casos[] = {
        {"Tab from the annual box", false, 0, tecla(Qt::Key_Tab), QStringList(12, "100")},
        {"Tab from December", true, 12, tecla(Qt::Key_Tab), diciembre},
        {"Shift+Tab from January", true, 1, tecla(Qt::Key_Tab, Qt::ShiftModifier), enero},
        {"Aceptar pressed from the annual box", false, 0, [](FrmPresupuesto& w) { w.CmdAceptar->click(); }, QStringList(12, "100")},
        {"Aplicar from December", true, 12,
         [](FrmPresupuesto& w) {
             w.CmdAplicar->setEnabled(true);  // a change applied before left it enabled
             w.CmdAplicar->click();
             EXPECT_FALSE(w.CmdAplicar->isEnabled());
             w.CmdCancelar->click();
         },
         diciembre},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        Conexion().Execute("DELETE FROM PRESUPUESTO");
        FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("10"));
        FrmPresupuesto& w = abrir();
        if (c.mensual) w.OptMes->click();
        QLineEdit* caja = w.TxtMes[c.caja];
        caja->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        caja->selectAll();
        QTest::keyClicks(caja, c.caja == 0 ? "1200" : "250");
        c.salir(w);
        QApplication::processEvents();
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(" / ").toStdString();
        EXPECT_EQ(meses("COMIDA"), c.guardado);
        cerrarVentanasPresupuesto();
    }
}

// Yes to the pending-changes question with a box that holds no amount: the user is told, nothing
// is stored (no month becomes 0), and the list stays on the concept the boxes hold.
TEST_F(FrmPresupuestoTest, YesToTheQuestionNeverStoresAnEmptyBoxAsZero) {
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("10"));
    FrmPresupuesto& w = abrir();
    w.OptMes->click();
    escribir(w, 2, "50");
    ASSERT_TRUE(w.CmdAplicar->isEnabled());
    // The user empties March and turns the wheel over the concept list, which changes it
    // without taking the focus.
    w.TxtMes[3]->setFocus(Qt::TabFocusReason);
    w.TxtMes[3]->clear();
    prompter.answer(Vb::Yes);
    w.CmbConceptos->setCurrentIndex(1);
    EXPECT_EQ(prompter.messages(), QStringList{"Ha de introducir un numero"});
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "10"));
    EXPECT_EQ(w.CmbConceptos->currentText(), "COMIDA");
    EXPECT_EQ(QApplication::focusWidget(), w.TxtMes[3]);
    // The same with the box left unchecked for another window, and the question answered Yes.
    prompter.clear();
    w.TxtMes[3]->setText("7");
    w.CmbConceptos->setFocus(Qt::TabFocusReason);  // checked and taken in
    w.TxtMes[4]->setFocus(Qt::TabFocusReason);
    w.TxtMes[4]->clear();
    w.TxtMes[4]->clearFocus();  // as when another window takes the focus
    prompter.answer(Vb::Yes);
    w.CmbConceptos->setCurrentIndex(1);
    EXPECT_EQ(prompter.messages(), QStringList{"Ha de introducir un numero"});
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "10"));
    EXPECT_EQ(w.CmbConceptos->currentText(), "COMIDA");
    // Once the box holds an amount, Yes stores the months as typed.
    prompter.clear();
    w.TxtMes[4]->setText("8");
    w.CmbConceptos->setFocus(Qt::TabFocusReason);
    prompter.answer(Vb::Yes);
    w.CmbConceptos->setCurrentIndex(1);
    EXPECT_EQ(prompter.messageCount(), 1);
    EXPECT_EQ(meses("COMIDA"), QStringList({"10", "50", "7", "8", "10", "10", "10", "10", "10", "10", "10", "10"}));
    EXPECT_EQ(w.CmbConceptos->currentText(), "NOMINA");
}

// A budget the full disk refuses: the user is told why, the window stays with the amounts
// pending, and nothing of them is stored; with room again Aceptar stores them.
TEST_F(FrmPresupuestoTest, ABudgetTheFullDiskRefusesStaysPending) {
    DiscoLleno disco("CAJA", "RELLENO");
    FrmPresupuesto& w = abrir();
    escribir(w, 0, "1200");
    w.CmdAceptar->click();
    EXPECT_EQ(prompter.messages(), QStringList{QString::fromUtf8("No se ha podido guardar el presupuesto de COMIDA.\r\n\r\n") +
                                               TextoDiscoEsperado(ErrNum::DatabaseFull, dbPath())});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.CmdAplicar->isEnabled());
    EXPECT_EQ(w.TxtMes[5]->text(), QString::fromUtf8("100,00 €"));
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'COMIDA'"), 0);
    // Yes to the question when changing concept: the same, and the list stays on COMIDA.
    prompter.clear();
    prompter.answer(Vb::Yes);
    w.CmbConceptos->setCurrentIndex(1);
    EXPECT_EQ(prompter.messageCount(), 2);
    EXPECT_EQ(w.CmbConceptos->currentText(), "COMIDA");
    EXPECT_TRUE(w.CmdAplicar->isEnabled());
    disco.Lleno(false);
    prompter.clear();
    w.CmdAceptar->click();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(meses("COMIDA"), QStringList(12, "100"));
    EXPECT_TRUE(ventanasPresupuesto().isEmpty());
}

TEST_F(FrmPresupuestoTest, MissingMonthShowsZeroAndIsNotCreated) {
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("10"));
    Conexion().Execute("DELETE FROM PRESUPUESTO WHERE FDesdePRE = '2024-02-01'");
    FrmPresupuesto& w = abrir();
    EXPECT_EQ(w.TxtMes[2]->text(), "0");
    EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8("110,00 €"));
    escribir(w, 0, "1200");
    w.CmdAplicar->click();
    EXPECT_EQ(meses("COMIDA"), QStringList(11, "100"));
}

// Another program stored each month of COMIDA at an eleventh of the money type's limit: the twelve
// figures pass it. The window opens and its annual box says so, and says so again when a month
// typed in keeps them past it.
TEST_F(FrmPresupuestoTest, MonthsStoredPastTheLimitOpenAndTellTheirTotal) {
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("10"));
    Conexion().Execute("UPDATE PRESUPUESTO SET ImportePRE = ? WHERE ConceptoPRE = 'COMIDA'", {std::numeric_limits<qint64>::max() / 11});
    const QString mas = QString::fromUtf8("más de 922.337.203.685.477,58 €");
    FrmPresupuesto& w = abrir();
    EXPECT_EQ(w.TxtMes[1]->text(), QString::fromUtf8("83.848.836.698.679,78 €"));
    EXPECT_EQ(w.TxtMes[0]->text(), mas);
    w.OptMes->click();
    escribir(w, 3, "999999999999");
    EXPECT_EQ(w.TxtMes[3]->text(), QString::fromUtf8("999.999.999.999,00 €"));
    EXPECT_EQ(w.TxtMes[0]->text(), mas);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
}

// Months another program stored at either end of the money type: every box shows its figure
// whole, sign, first digits and words included (cut at its left, "menos de -922.337.203.685.477,58 €"
// read "22.337.203.685.477,58 €", another figure).
TEST_F(FrmPresupuestoTest, FiguresPastTheLimitShowWholeInTheirBoxes) {
    // The width a box gives its text, as the box lays it out: its frame, its margins.
    const auto espacio = [](QLineEdit* caja) {
        QStyleOptionFrame opcion;
        opcion.initFrom(caja);
        opcion.rect = caja->rect();
        opcion.lineWidth = caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, caja) : 0;
        const QRect dentro = caja->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, caja);
        return dentro.width() - caja->textMargins().left() - caja->textMargins().right() - 2 * 2;  // and 2 pixels each side
    };
    const struct {
        const char* como;
        qint64 mes;
        const char* total;
        const char* cadaMes;
    } casos[] = {
        {"the lowest amount", std::numeric_limits<qint64>::min(), "menos de -922.337.203.685.477,58 €", "-922.337.203.685.477,58 €"},
        {"the highest amount", std::numeric_limits<qint64>::max(), "más de 922.337.203.685.477,58 €", "922.337.203.685.477,58 €"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        Conexion().Execute("DELETE FROM PRESUPUESTO");
        FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("10"));
        Conexion().Execute("UPDATE PRESUPUESTO SET ImportePRE = ? WHERE ConceptoPRE = 'COMIDA'", {c.mes});
        FrmPresupuesto& w = abrir();
        QApplication::processEvents();
        EXPECT_EQ(w.TxtMes[0]->text(), QString::fromUtf8(c.total));
        for (int m = 1; m <= 12; ++m) EXPECT_EQ(w.TxtMes[m]->text(), QString::fromUtf8(c.cadaMes)) << m;
        for (QLineEdit* caja : w.TxtMes)
            EXPECT_LE(caja->fontMetrics().horizontalAdvance(caja->text()), espacio(caja))
                << caja->objectName().toStdString() << ": " << caja->text().toStdString();
        GuardarCaptura(&w, c.mes < 0 ? "presupuesto-menos-de.png" : "presupuesto-mas-de.png");
        cerrarVentanasPresupuesto();
    }
}

// Boxes that hold their own text, which the user could not have typed: the annual box a total past
// the money type, a month an amount another program stored past the limit. No input of the user's:
// Tab goes through them without a word and changes nothing, and Aceptar closes with nothing
// written; applying the months with such a total says what is wrong: the total passes the limit.
TEST_F(FrmPresupuestoTest, ABoxsOwnFigurePastTheLimitIsNoInputOfTheUser) {
    FilasPresupuesto::Grabar("COMIDA", 2024, cadaMes("10"));
    Conexion().Execute("UPDATE PRESUPUESTO SET ImportePRE = ? WHERE ConceptoPRE = 'COMIDA'", {std::numeric_limits<qint64>::max() / 11});
    const QStringList guardados = meses("COMIDA");
    const struct {
        const char* como;
        int caja;
        Qt::KeyboardModifiers teclas;
    } casos[] = {
        {"Tab through the annual total", 0, Qt::NoModifier},
        {"Shift+Tab through the annual total", 0, Qt::ShiftModifier},
        {"Tab through May", 5, Qt::NoModifier},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        prompter.clear();
        FrmPresupuesto& w = abrir();
        if (c.caja > 0) w.OptMes->click();
        const QStringList antes = cajas(w);
        QLineEdit* caja = w.TxtMes[c.caja];
        caja->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(caja, c.teclas ? Qt::Key_Backtab : Qt::Key_Tab, c.teclas);
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
        EXPECT_NE(QApplication::focusWidget(), caja);
        EXPECT_EQ(cajas(w), antes);
        EXPECT_FALSE(w.CmdAplicar->isEnabled());
        QPointer<FrmPresupuesto> ventana(&w);
        w.CmdAceptar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ventana.isNull()) << "Aceptar did not close the window";
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    }
    EXPECT_EQ(meses("COMIDA"), guardados);

    // A month typed, then back to the annual spread and Aplicar: the total is what passes.
    FrmPresupuesto& w = abrir();
    w.OptMes->click();
    escribir(w, 3, "100");
    w.OptAno->click();
    w.CmdAplicar->click();
    EXPECT_EQ(prompter.messages(), QStringList{"El total anual no puede pasar de 999.999.999.999,99."});
    EXPECT_EQ(QApplication::focusWidget(), w.TxtMes[0]);
    EXPECT_EQ(meses("COMIDA"), guardados);
}

TEST_F(FrmPresupuestoTest, CancelDropsPendingAmountsWithoutAsking) {
    FrmPresupuesto& w = abrir();
    escribir(w, 0, "100");
    QTest::keyClick(&w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 0);
    EXPECT_TRUE(ventanasPresupuesto().isEmpty());
}

TEST_F(FrmPresupuestoTest, TheYearIsTheOneActiveWhenTheWindowOpened) {
    FrmPresupuesto& w = abrir();
    session.setEjercicioActivo(2025);
    escribir(w, 0, "12");
    w.CmdAplicar->click();
    EXPECT_EQ(meses("COMIDA", 2024), QStringList(12, "1"));
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE EjercicioPRE = 2025"), 0);
}

// A concept deleted while budget windows show it leaves their lists at once, its pending amounts
// with it; one deleted behind the program's back is refused at Aplicar with a message; a concept
// created again under the name gets twelve rows, never twenty-four; the emptied database closes
// the windows.
// The concept shown is renamed in the concepts window while amounts typed for it wait to be
// applied: the window follows it under its new name and keeps what was typed, whether the user
// had left the box or was still in it; renaming another concept changes nothing shown.
TEST_F(FrmPresupuestoTest, ARenamedConceptKeepsTheAmountsTypedForIt) {
    struct Caso {
        const char* nombre;
        bool dejada;  // the user left the box before the rename
    };
    const Caso casos[] = {{"typed and left", true}, {"still in the box", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Conexion().Execute("DELETE FROM PRESUPUESTO");
        if (ModConceptos::Leer("ALIMENTOS")) {
            ASSERT_TRUE(ModConceptos::Modificar("ALIMENTOS", {"COMIDA", "Comida de casa", "GASTO", ""}));
        }
        FrmPresupuesto& w = abrir();
        ASSERT_EQ(w.CmbConceptos->currentText(), "COMIDA");
        if (c.dejada) {
            escribir(w, 0, "600");
        } else {
            w.TxtMes[0]->setFocus(Qt::TabFocusReason);
            w.TxtMes[0]->setText("600");
        }
        ASSERT_TRUE(ModConceptos::Modificar("LUZ", {"ELECTRICIDAD", "", "GASTO", ""}));
        ASSERT_TRUE(ModConceptos::Modificar("COMIDA", {"Alimentos", "Alimentos de casa", "GASTO", ""}));
        EXPECT_EQ(w.CmbConceptos->currentText(), "ALIMENTOS");
        EXPECT_EQ(w.TxtDescripcion->text(), "Alimentos de casa ");
        EXPECT_EQ(w.TxtTipoCon->text(), "GASTO");
        EXPECT_EQ(w.TxtMes[0]->text(), c.dejada ? QString::fromUtf8("600,00 €") : QString("600"));
        if (c.dejada) {
            EXPECT_EQ(w.TxtMes[7]->text(), QString::fromUtf8("50,00 €"));
            EXPECT_TRUE(w.CmdAplicar->isEnabled());
        }
        w.CmdAceptar->click();
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(" | ").toStdString();
        EXPECT_EQ(meses("ALIMENTOS"), QStringList(12, "50"));
        EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE <> 'ALIMENTOS' AND ImportePRE <> 0"), 0);
        ASSERT_TRUE(ModConceptos::Modificar("ELECTRICIDAD", {"LUZ", "", "GASTO", ""}));
        cerrarVentanasPresupuesto();
    }
}

TEST_F(FrmPresupuestoTest, AConceptThatGoesLeavesTheOpenWindows) {
    const auto lista = [](const FrmPresupuesto& w) {
        QStringList out;
        for (int i = 0; i < w.CmbConceptos->count(); ++i) out << w.CmbConceptos->itemText(i);
        return out;
    };
    FrmPresupuesto& w = abrir();
    escribir(w, 0, "600");
    ASSERT_EQ(w.CmbConceptos->currentText(), "COMIDA");
    ModConceptos::Borrar("COMIDA");  // as the concepts window deletes it
    EXPECT_EQ(lista(w), QStringList({"NOMINA", "LUZ"}));
    EXPECT_EQ(w.CmbConceptos->currentText(), "NOMINA");
    EXPECT_EQ(w.TxtTipoCon->text(), "INGRESO");
    EXPECT_EQ(cajas(w), QStringList(13, QString::fromUtf8("0,00 €")));
    EXPECT_FALSE(w.CmdAplicar->isEnabled());
    w.CmdAceptar->click();
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 0);

    // Deleted by another program: nothing tells the window until it writes.
    FrmPresupuesto& v = abrir();
    escribir(v, 0, "600");
    ASSERT_EQ(v.CmbConceptos->currentText(), "NOMINA");
    Conexion().Execute("DELETE FROM CONCEPTOS WHERE CodigoCON = 'NOMINA'");
    v.CmdAceptar->click();
    EXPECT_EQ(prompter.messages(), QStringList{FilasPresupuesto::TextoSinConcepto("NOMINA")});
    EXPECT_EQ(count("SELECT count(*) FROM PRESUPUESTO"), 0);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(lista(v), QStringList{"LUZ"});

    // Created again: twelve rows of 0, and the open window offers it.
    ASSERT_TRUE(ModConceptos::Alta({"NOMINA", QString::fromUtf8("Nómina"), "INGRESO", ""}, 2024));
    EXPECT_EQ(meses("NOMINA"), QStringList(12, "0"));
    EXPECT_EQ(lista(v), QStringList({"LUZ", "NOMINA"}));
    EXPECT_EQ(v.CmbConceptos->currentText(), "LUZ");

    ModBD::Vaciar({2024});
    EXPECT_TRUE(ventanasPresupuesto().isEmpty());
}
