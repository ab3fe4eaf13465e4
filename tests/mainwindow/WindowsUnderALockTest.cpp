// Every window the main menu opens, opened while another program holds the database and given up
// with Cancelar at the lock's question: no window is left behind, shown or hidden, and once the lock
// is gone the same command opens the whole window, as on a first opening; closing it saves the
// layout it had.

#include "MainWindowFixture.h"

#include "BloqueoAjeno.h"
#include "ModalDriver.h"
#include "ScriptedVisor.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "periodic/FrmApuPer2.h"
#include "widgets/FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

class WindowsUnderALockTest : public MainWindowTest {
protected:
    WindowsUnderALockTest() {
        db->addAccount("CAJA");
        db->addAccount("BANCO");
        db->addConcept("LUZ", "GASTO");
        db->addConcept("NOMINA", "INGRESO");
        db->addEntry(QDate(2024, 2, 1), "LUZ", M("-30"), "CAJA", "luz de enero");
        db->addEntry(QDate(2024, 3, 1), "NOMINA", M("1000"), "BANCO", "marzo");
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) "
            "VALUES ('2024-09-01', 'LUZ', 'luz de agosto', ?, 2024, '', 'CAJA')",
            {QVariant::fromValue(M("-40"))});
        Conexion().Execute(
            "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES ('LUZ', ?, '2024-01-01', 2024)",
            {QVariant::fromValue(M("-50"))});
        db->addYear(2023);
        db->addYear(2024);
        db->session.setEjercicioActivo(2024);
        Module1::FormatosMonedas();
        frmMain::instance().show();
    }

    // The visible top-level windows of a class.
    static QList<QWidget*> abiertas(const char* clase) {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(clase)) out << w;
        return out;
    }
    // Top-level windows of a class, shown or not, that still hold what a finished opening leaves.
    static int deClase(const char* clase) {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits(clase)) ++n;
        return n;
    }
    // What a window shows: its caption, each grid's size, first data row and widths, each list.
    static QStringList huella(QWidget* w) {
        QStringList h{w->windowTitle()};
        for (FlexGrid* g : w->findChildren<FlexGrid*>()) {
            QStringList fila, anchos;
            for (int c = 0; c < g->Cols(); ++c) {
                if (g->Rows() > 1) fila << g->TextMatrix(1, c);
                anchos << QString::number(g->ColWidth(c));
            }
            h << QString("%1: %2 x %3").arg(g->objectName()).arg(g->Rows()).arg(g->Cols()) << fila.join('|') << anchos.join(',');
        }
        for (QComboBox* c : w->findChildren<QComboBox*>()) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
            h << c->objectName() + ": " + items.join('|');
        }
        return h;
    }
    // The column widths the window of that caption saved when it closed.
    static QString anchosGuardados(QString titulo) {
        return SettingsStore::GetSetting(App::Title, Module1::session().SeccionEstado, titulo.remove(' ') + "GridColWidth", "-");
    }

    // Runs a command while another program holds the database, answering Cancelar at the lock's
    // question; returns whether the question was asked.
    bool bajoBloqueo(const char* item) {
        db->prompter.clear();
        const QString pregunta = EsperaBloqueo::TextoBloqueada(db->dbPath());
        bool preguntada = false;
        db->prompter.onMessage = [&](const PromptCall& c) {
            if (c.prompt != pregunta) return 0;
            preguntada = true;
            return int(Vb::Cancel);
        };
        {
            BloqueoAjeno otro(db->dbPath());
            frmMain::instance().Click(item);
        }
        db->prompter.onMessage = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return preguntada;
    }
};

}  // namespace

// The windows that stay open beside the main window.
TEST_F(WindowsUnderALockTest, AModelessWindowGivenUpAtTheLockLeavesNoWindowAndOpensWholeAfter) {
    const struct {
        const char* item;
        const char* clase;
        bool pregunta;  // the opening reads the database
    } casos[] = {
        {"MnuVerApuntes", "FrmApuntes", true},
        {"mnuCuentas", "FrmCuentas2", true},
        {"MnuConceptosContables", "FrmConceptos2", true},
        {"mnuMantenimientoUsuarios", "FrmUsuarios3", false},
        {"mnuApuntesPeriodicos", "FrmApuPer2", true},
        {"MnuIntroducirDatosPresupuestarios", "FrmPresupuesto", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        frmMain& w = frmMain::instance();
        // A first opening, as the user knows the window.
        w.Click(c.item);
        ASSERT_EQ(abiertas(c.clase).size(), 1);
        QWidget* v = abiertas(c.clase).first();
        const QStringList entera = huella(v);
        const QString titulo = v->windowTitle();
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString anchos = anchosGuardados(titulo);
        const int antes = deClase(c.clase);

        EXPECT_EQ(bajoBloqueo(c.item), c.pregunta);
        if (!c.pregunta) {
            // Its rows are not in the database: it opens whole beside the lock.
            ASSERT_EQ(abiertas(c.clase).size(), 1);
            EXPECT_EQ(huella(abiertas(c.clase).first()), entera);
            abiertas(c.clase).first()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(abiertas(c.clase).isEmpty());
        EXPECT_LE(deClase(c.clase), antes) << "a window left behind, hidden";

        w.Click(c.item);
        ASSERT_EQ(abiertas(c.clase).size(), 1);
        v = abiertas(c.clase).first();
        EXPECT_EQ(huella(v), entera);
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(anchosGuardados(titulo), anchos);
    }
}

// The windows that open modal from the menu, one after another for some commands (the concepts to
// chart, then the chart; the dates of a listing, then the report). Given up at the lock's question,
// none of those that show what the database holds opens, nor a report; once the lock is gone each
// opens as on a first opening.
TEST_F(WindowsUnderALockTest, AModalWindowGivenUpAtTheLockDoesNotShowAndOpensWholeAfter) {
    ScriptedVisor visor;
    const struct {
        const char* item;
        int ventanas;     // modal windows the command opens, one after another
        int antesDeLeer;  // of them, those that open before anything is read
        int informes;     // reports shown
    } casos[] = {
        {"MnuVerDesviacionPresupuesto", 1, 0, 0}, {"mnuGraficoIngresosConcepto", 2, 0, 0},
        {"mnuGraficoGastosConcepto", 2, 0, 0},    {"MnuIntroducirApuntes", 1, 0, 0},
        {"mnuIntroducirTraspasos", 1, 0, 0},      {"mnuCambiarEjercicioActivo", 1, 0, 0},
        {"mnuOrdenadoPorFechas", 1, 1, 1},        {"MnuApuPerFechas", 1, 1, 1},
    };
    // Answers the windows the command opens: records what each shows, then goes on through it (a
    // selection's "Continuar...", a date range's "Aceptar") or closes it.
    const auto recorrer = [&](const char* item, int ventanas, const std::function<void()>& ejecutar) {
        ModalDriver modals;
        QStringList vistas;
        for (int i = 0; i < ventanas; ++i)
            modals.then([&](QWidget* v) {
                vistas << huella(v).join('\n');
                if (auto* seguir = v->findChild<QPushButton*>("cmdContinuar")) seguir->click();
                else if (auto* aceptar = v->findChild<QPushButton*>("CmdAceptar"); aceptar && v->inherits("frmSelFechas")) aceptar->click();
                else v->close();
            });
        ejecutar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(modals.pending(), 0) << item;
        EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(',').toStdString();
        return vistas;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        frmMain& w = frmMain::instance();
        visor.shown.clear();
        const QStringList enteras = recorrer(c.item, c.ventanas, [&] { w.Click(c.item); });
        ASSERT_EQ(enteras.size(), c.ventanas);
        EXPECT_EQ(visor.shown.size(), c.informes);

        visor.shown.clear();
        bool preguntada = false;
        const int ejercicio = Module1::session().EjercicioActivo;
        const QStringList bloqueadas = recorrer(c.item, c.antesDeLeer, [&] { preguntada = bajoBloqueo(c.item); });
        EXPECT_TRUE(preguntada);
        EXPECT_EQ(bloqueadas, enteras.mid(0, c.antesDeLeer));
        EXPECT_TRUE(visor.shown.isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Nothing was done, and the status line does not say otherwise ("Ejercicio Cambiado").
        EXPECT_EQ(Module1::session().EjercicioActivo, ejercicio);
        if (!w.Comando(c.item)->despues.isEmpty()) {
            EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
        }

        visor.shown.clear();
        EXPECT_EQ(recorrer(c.item, c.ventanas, [&] { w.Click(c.item); }), enteras);
        EXPECT_EQ(visor.shown.size(), c.informes);
    }
}

// A concept chosen in a window that holds the type (and the budget's months) of the concept shown,
// while another program holds the database, and its reading given up at the lock's question: the
// list goes back to the concept whose type and months the window holds, so that nothing accepted
// or applied afterwards is stored under a concept whose data the window never read.
TEST_F(WindowsUnderALockTest, AConceptWhoseReadingIsGivenUpAtTheLockIsNotChosen) {
    frmMain& w = frmMain::instance();
    const struct {
        const char* que;
        const char* clase;
        bool modal;
        std::function<void()> abrir;
    } casos[] = {
        {"MnuIntroducirApuntes", "frmNuevoApunte", true, [&] { w.Click("MnuIntroducirApuntes"); }},
        {"mnuApuntesPeriodicos, Nuevo", "frmNuevoApuPer", true,
         [&] {
             w.Click("mnuApuntesPeriodicos");
             ASSERT_EQ(abiertas("FrmApuPer2").size(), 1);
             auto* periodicos = qobject_cast<FrmApuPer2*>(abiertas("FrmApuPer2").first());
             periodicos->cmdNuevo();
             periodicos->close();
         }},
        {"MnuIntroducirDatosPresupuestarios", "FrmPresupuesto", false, [&] { w.Click("MnuIntroducirDatosPresupuestarios"); }},
    };
    const QString pregunta = EsperaBloqueo::TextoBloqueada(db->dbPath());
    // Chooses the other concept under the lock, answering Cancelar at its question.
    const auto elegirBajoBloqueo = [&](QWidget* v) {
        auto* lista = v->findChild<QComboBox*>("cmbConceptos");
        if (!lista) lista = v->findChild<QComboBox*>("CmbConceptos");
        auto* tipo = v->findChild<QLineEdit*>("TxtTipoCon");
        ASSERT_TRUE(lista && tipo);
        const QString concepto = lista->currentText(), tipoAntes = tipo->text();
        const auto meses = [&] {
            QStringList m;
            for (QLineEdit* caja : v->findChildren<QLineEdit*>())
                if (caja->objectName().startsWith("TxtMes_")) m << caja->text();
            return m;
        };
        const QStringList mesesAntes = meses();
        ASSERT_EQ(concepto, "LUZ");
        db->prompter.clear();
        db->prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : 0); };
        {
            BloqueoAjeno otro(db->dbPath());
            lista->setCurrentIndex(lista->findText("NOMINA"));
        }
        db->prompter.onMessage = nullptr;
        EXPECT_EQ(db->prompter.messages(), QStringList{pregunta});
        EXPECT_EQ(lista->currentText(), concepto);
        EXPECT_EQ(tipo->text(), tipoAntes);
        EXPECT_EQ(meses(), mesesAntes);
        v->close();
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        ModalDriver modals;
        if (c.modal) modals.then([&](QWidget* v) { elegirBajoBloqueo(v); });
        c.abrir();
        if (!c.modal) {
            ASSERT_EQ(abiertas(c.clase).size(), 1);
            elegirBajoBloqueo(abiertas(c.clase).first());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(',').toStdString();
        EXPECT_TRUE(abiertas(c.clase).isEmpty());
    }
}
