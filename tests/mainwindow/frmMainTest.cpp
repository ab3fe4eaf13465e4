/*
 * Tests the main window that frmMain::instance() builds against the fixture's database, settings
 * and prompter. The areas covered are first-start defaults, parsing and clamping of saved
 * settings, saving the rectangle on unload, menu help in the status line, menu images, toolbar
 * wiring, greying, status texts around commands, abandoned commands, view toggles, closing, and a
 * settings save on a failing disk. SetAccion swaps in a lambda for a command, so a test can see
 * when it runs and what the status line says at that moment. Calling frmMain::unload() and then
 * instance() acts as a new start that reads what was saved. Geometry is saved in twips at 15 per
 * pixel.
 */
#include "MainWindowFixture.h"

#include "CMyItemData.h"
#include "DiscoQueFalla.h"
#include "ImageList.h"
#include "SettingsStore.h"
#include "cMenuIco.h"
#include "data/program/ErrorPolicy.h"
#include "journal/FrmApuntes.h"
#include "mCoolMenu.h"
#include "mainwindow/CommandToolbar.h"
#include "widgets/MenuIcons.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <cerrno>

namespace {
// Looks up an action by object name under the current main window, creating it through instance()
// if needed; findChild gives null when there is no such action.
QAction* item(const char* name) { return frmMain::instance().findChild<QAction*>(QLatin1String(name)); }
}  // namespace

TEST_F(MainWindowTest, FirstStartUsesTheDefaults) {
    frmMain& w = frmMain::instance();
    // 1000 twips / 15 = 66.67, rounded to 67.
    EXPECT_EQ(w.x(), 67);  // 1000 twips, to the nearest pixel
    EXPECT_EQ(w.y(), 67);
    // The default height is 6500 twips, which is 433 pixels by integer division; the width is only
    // checked from below.
    EXPECT_EQ(w.height(), 6500 / 15);
    EXPECT_GE(w.width(), 6500 / 15);
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(w.property("HelpContextID").toInt(), 2);
    cMenuIco& hook = *w.QrzMenu;
    EXPECT_EQ(hook.FontName(&w), QStringLiteral("Tahoma"));
    EXPECT_EQ(hook.FontSize(&w), 8);
    EXPECT_EQ(hook.ForeColor(&w), 0);
    // The value 16711680 is 0xFF0000.
    EXPECT_EQ(hook.SelectColor(&w), 16711680);
    EXPECT_TRUE(hook.FullSelect(&w));
    EXPECT_TRUE(hook.ComplexChecks(&w));
    EXPECT_FALSE(hook.RightToLeft(&w));
    EXPECT_EQ(w.TBMain->Appearance(), 1);
    EXPECT_EQ(w.TBMain->BorderStyle(), 1);
    EXPECT_EQ(w.TBMain->ButtonStyle(), 0);
    EXPECT_EQ(Module1::session().PosicionFondo, QStringLiteral("Centrado"));
    EXPECT_TRUE(w.PicFondo->pixmap().isNull());
    EXPECT_TRUE(item("mnuViewToolbar")->isChecked());
    EXPECT_TRUE(item("mnuViewStatusBar")->isChecked());
    EXPECT_TRUE(db->prompter.calls.isEmpty());
    // Status bar: the status line, the date and the time.
    EXPECT_EQ(w.sbStatusBar->findChild<QLabel*>(QStringLiteral("Fecha"))->text(), QStringLiteral("15/06/2024"));
    EXPECT_EQ(w.sbStatusBar->findChild<QLabel*>(QStringLiteral("Hora"))->text(), QStringLiteral("10:30"));
}

TEST_F(MainWindowTest, SettingsAreAppliedAndTextThatIsNoNumberReadsAsTheDefault) {
    setSetting("MainLeft", QStringLiteral("1500"));
    setSetting("MainTop", QStringLiteral("arriba"));
    setSetting("MainWidth", QStringLiteral("9000"));
    setSetting("MainHeight", QStringLiteral("7500"));
    setSetting("ForeColor", QStringLiteral("rojo"));
    setSetting("SelectColor", QStringLiteral("&HFF"));
    setSetting("FullSelect", QStringLiteral("0"));
    setSetting("ComplexChecks", QStringLiteral("no"));
    setSetting("RightToLeft", QStringLiteral("1"));
    setSetting("ToolBarStyle", QStringLiteral("0"));
    setSetting("ButtonsStyle", QStringLiteral("plano"));
    setSetting("Posicion", QStringLiteral("Mosaico"));
    frmMain& w = frmMain::instance();
    // A setting of 1500 twips is 100 pixels.
    EXPECT_EQ(w.x(), 100);
    // "arriba" is not a number, so it reads as the default 1000 twips, which is 67 pixels.
    EXPECT_EQ(w.y(), 67);
    // 9000/15 = 600 and 7500/15 = 500.
    EXPECT_EQ(w.size(), QSize(600, 500));
    // "rojo" reads as the default 0.
    EXPECT_EQ(w.QrzMenu->ForeColor(&w), 0);
    // "&HFF" is read as hexadecimal 255.
    EXPECT_EQ(w.QrzMenu->SelectColor(&w), 255);
    EXPECT_FALSE(w.QrzMenu->FullSelect(&w));
    EXPECT_TRUE(w.QrzMenu->ComplexChecks(&w));  // unchanged
    EXPECT_TRUE(w.QrzMenu->RightToLeft(&w));
    // A ToolBarStyle of 0 sets both Appearance and BorderStyle to 0; "plano" for ButtonsStyle
    // falls back to 0.
    EXPECT_EQ(w.TBMain->Appearance(), 0);
    EXPECT_EQ(w.TBMain->BorderStyle(), 0);
    EXPECT_EQ(w.TBMain->ButtonStyle(), 0);
    EXPECT_EQ(Module1::session().PosicionFondo, QStringLiteral("Mosaico"));
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
}

// The whole window comes back on the screen, its title bar, borders and status bar included,
// however it was saved.
TEST_F(MainWindowTest, GeometryOffTheScreenIsBroughtBackOntoIt) {
    // The check uses the available area, which leaves out space the platform reserves, not the
    // full screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* nombre;
        const char *left, *top, *width, *height;
    } casos[] = {
        {"off to the right and above", "999999", "-50000", "300000", "6500"},
        {"against the bottom right corner", "900000", "900000", "9000", "7500"},
        {"larger than the screen", "0", "0", "300000", "300000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        setSetting("MainLeft", QString::fromLatin1(c.left));
        setSetting("MainTop", QString::fromLatin1(c.top));
        setSetting("MainWidth", QString::fromLatin1(c.width));
        setSetting("MainHeight", QString::fromLatin1(c.height));
        frmMain& w = frmMain::instance();
        // Checked before showing: the client rectangle computed from the settings already fits.
        EXPECT_TRUE(area.contains(QRect(w.pos(), w.size()))) << w.x() << "," << w.y() << " " << w.width();
        w.show();
        QApplication::processEvents();
        // Without a frame the checks below would repeat the client-rectangle check and prove
        // nothing about the title bar and borders.
        ASSERT_NE(w.frameGeometry(), w.geometry());  // the platform frames it
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().bottom() << " > " << area.bottom();
        EXPECT_TRUE(area.contains(QRect(w.sbStatusBar->mapToGlobal(QPoint(0, 0)), w.sbStatusBar->size())));
        // Unloading makes the next case's instance() read its own settings again.
        frmMain::unload();
    }
}

TEST_F(MainWindowTest, UnloadSavesTheRectangleUnlessMinimised) {
    frmMain& w = frmMain::instance();
    w.show();
    w.move(120, 90);
    w.resize(640, 480);
    frmMain::unload();
    // 120*15 = 1800, 90*15 = 1350, 640*15 = 9600, 480*15 = 7200.
    EXPECT_EQ(setting("MainLeft"), QStringLiteral("1800"));
    EXPECT_EQ(setting("MainTop"), QStringLiteral("1350"));
    EXPECT_EQ(setting("MainWidth"), QStringLiteral("9600"));
    EXPECT_EQ(setting("MainHeight"), QStringLiteral("7200"));

    frmMain& again = frmMain::instance();  // the next start opens with that rectangle
    EXPECT_EQ(again.pos(), QPoint(120, 90));
    EXPECT_EQ(again.size(), QSize(640, 480));
    again.show();
    again.showMinimized();
    again.resize(500, 400);
    frmMain::unload();
    // A minimised window's resize is not saved; MainWidth keeps 9600 from the earlier unload.
    EXPECT_EQ(setting("MainWidth"), QStringLiteral("9600"));  // nothing saved

    frmMain& maximised = frmMain::instance();
    maximised.showMaximized();
    QApplication::processEvents();
    const QSize big = maximised.size();
    frmMain::unload();
    // A maximised window saves its maximised size, converted to twips.
    EXPECT_EQ(setting("MainWidth"), QString::number(big.width() * 15));
    // The next start opens in the normal state even though the saved size came from a maximised
    // window.
    EXPECT_FALSE(frmMain::instance().isMaximized());
}

TEST_F(MainWindowTest, HoveringAMenuItemShowsItsHelpAndClosingTheMenuClearsIt) {
    frmMain& w = frmMain::instance();
    w.show();
    QMenu* file = w.findChild<QMenu*>(QStringLiteral("mnuFile"));
    // Opens the File menu as a user would, so hovering an item emits the signals that drive the
    // status line.
    w.menuBar()->setActiveAction(file->menuAction());
    QApplication::processEvents();
    ASSERT_TRUE(file->isVisible());
    file->setActiveAction(item("mnuCambiarEjercicioActivo"));
    EXPECT_EQ(w.Estado(), QStringLiteral("Cambia el Ejercicio Actual..."));
    // While the menu is open, the item shows only its label.
    EXPECT_EQ(item("mnuCambiarEjercicioActivo")->text(), QStringLiteral("&Cambiar Ejercicio Activo..."));
    file->setActiveAction(item("mnuImportarDatosVMDB"));  // no help text
    EXPECT_EQ(w.Estado(), QString());
    file->setActiveAction(item("MnuOpciones"));
    EXPECT_EQ(w.Estado(), QStringLiteral("Modifica las opciones de configuración del Programa"));
    file->hide();
    QApplication::processEvents();
    EXPECT_EQ(w.Estado(), QString());
    // With the menu closed, the action text holds the help between bars, then the label.
    EXPECT_EQ(item("mnuCambiarEjercicioActivo")->text(), QStringLiteral("|Cambia el Ejercicio Actual...|&Cambiar Ejercicio Activo..."));

    // The titled separator shows its title and cannot be chosen.
    w.menuBar()->setActiveAction(file->menuAction());
    QApplication::processEvents();
    // The action named sep121 is a separator that still carries a title.
    QAction* sep = item("sep121");
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(sep->text(), QStringLiteral("Configuración"));
    file->hide();
}

TEST_F(MainWindowTest, MenuItemsShowTheImageOfTheirTag) {
    frmMain& w = frmMain::instance();
    // The menu image list holds 25 images.
    EXPECT_EQ(w.ImageListMnu.Count(), 25);
    const struct {
        const char* item;
        const char* menu;
        const char* key;  // nullptr: no image
    } cases[] = {
        {"mnuCalculadora", "mnuTools", "calc"},  // "&Calculadora" begins "&Calculadora..."
        {"mnuCambiarEjercicioActivo", "mnuFile", "ejercicio"},
        {"mnuFileExit", "mnuFile", "salir"},
        {"mnuListadosdeApuntes", "mnuInformes", "listados"},  // a submenu title
        {"mnuSimuladorDePrestamos", "mnuTools", nullptr},
        {"mnuHelpAbout", "mnuHelp", "acerca"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QMenu* menu = w.findChild<QMenu*>(QLatin1String(c.menu));
        // The menu is popped up first so the menu hook has built a record for each of its items.
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        const CMyItemData* record = mCoolMenu::RecordOf(item(c.item));
        ASSERT_NE(record, nullptr);
        if (!c.key) {
            EXPECT_EQ(record->iButton, -1);
        } else {
            ASSERT_GE(record->iButton, 0);
            // iButton is zero-based while ImageList items are read one-based, hence the +1.
            EXPECT_EQ(w.ImageListMnu.Item(record->iButton + 1).Key, QLatin1String(c.key));
        }
        menu->hide();
        QApplication::processEvents();
    }
}

TEST_F(MainWindowTest, EachToolbarButtonRunsItsMenuCommand) {
    frmMain& w = frmMain::instance();
    // There are 16 keys but only 15 items: "salir" is left out of the loop and tested at the end,
    // because triggering it unloads the window.
    const QStringList keys = {"conceptos", "cuentas",  "apuntes",   "apuper",     "introapu",  "introtras", "presup", "verdesv",
                              "usuarios",  "importar", "compactar", "actualizar", "contenido", "buscar",    "acerca", "salir"};
    EXPECT_EQ(w.TBMain->Keys(), keys);
    const QStringList items = {"MnuConceptosContables",
                               "mnuCuentas",
                               "MnuVerApuntes",
                               "mnuApuntesPeriodicos",
                               "MnuIntroducirApuntes",
                               "mnuIntroducirTraspasos",
                               "MnuIntroducirDatosPresupuestarios",
                               "MnuVerDesviacionPresupuesto",
                               "mnuMantenimientoUsuarios",
                               "mnuImportarFicheroBancario",
                               "mnuCompactar",
                               "mnuActualizacionOnLine",
                               "mnuHelpContents",
                               "mnuHelpSearchForHelpOn",
                               "mnuHelpAbout"};
    QStringList ran;
    // i is captured by value so each lambda records its own command name.
    for (const QString& i : items) w.SetAccion(i, [&ran, i] { ran << i; });
    // Iterates over items.size() (15), so keys[15] ("salir") is never triggered here.
    for (int k = 0; k < items.size(); ++k) {
        QAction* button = w.TBMain->Button(keys[k]);
        ASSERT_TRUE(button->isEnabled()) << keys[k].toStdString();
        button->trigger();
    }
    EXPECT_EQ(ran, items);
    // The menu item runs the same command.
    item("mnuCompactar")->trigger();
    EXPECT_EQ(ran.last(), QStringLiteral("mnuCompactar"));
    // Images by key: "actualizar" shows the image keyed "actualizacion".
    EXPECT_EQ(w.TBMain->Button(QStringLiteral("actualizar"))->icon().pixmap(16, 16).toImage(),
              w.ImageListMnu.Picture(QStringLiteral("actualizacion")).toImage());
    w.Toolbar1_ButtonClick(QStringLiteral("desconocida"));  // nothing happens
    // 15 toolbar runs plus the mnuCompactar menu trigger make 16; the unknown key added none.
    EXPECT_EQ(ran.size(), items.size() + 1);

    // "salir" unloads the window (saving its rectangle) and ends the program.
    EXPECT_THROW(w.Toolbar1_ButtonClick(QStringLiteral("salir")), ProgramEnded);
    EXPECT_FALSE(frmMain::isLoaded());
    EXPECT_FALSE(setting("MainWidth").isEmpty());
}

TEST_F(MainWindowTest, CommandsWithoutTheirWindowAreGreyedUntilWired) {
    frmMain& w = frmMain::instance();
    // These commands have no action wired, so their items start disabled.
    for (const char* name : {"mnuPerdidasyGanancias", "mnuPyGDetallado"}) EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char* name : {"mnuCambiarEjercicioActivo", "mnuCompactar", "mnuCalculadora", "MnuVaciado", "mnuFileExit", "mnuViewToolbar",
                             "MnuVerApuntes", "mnuHelpAbout", "mnuHacerCopia", "mnuRestaurarCopia", "mnuGracias", "mnuHelpContents",
                             "mnuHelpSearchForHelpOn", "mnuOrdenadoPorFechas", "mnuApuPerGasImp", "mnuApuntesPeriodicos"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    EXPECT_TRUE(w.TBMain->Button(QStringLiteral("apuper"))->isEnabled());
    EXPECT_TRUE(w.TBMain->Button(QStringLiteral("compactar"))->isEnabled());
    EXPECT_TRUE(w.TBMain->Button(QStringLiteral("apuntes"))->isEnabled());
    // Every toolbar button has its command now: one without an action greys item and button alike.
    w.SetAccion(QStringLiteral("MnuVerDesviacionPresupuesto"), {});
    EXPECT_FALSE(item("MnuVerDesviacionPresupuesto")->isEnabled());
    EXPECT_FALSE(w.TBMain->Button(QStringLiteral("verdesv"))->isEnabled());
    w.SetAccion(QStringLiteral("MnuVerDesviacionPresupuesto"), [] {});
    EXPECT_TRUE(item("MnuVerDesviacionPresupuesto")->isEnabled());
    EXPECT_TRUE(w.TBMain->Button(QStringLiteral("verdesv"))->isEnabled());
}

TEST_F(MainWindowTest, CommandsWriteTheirStatusTextsBeforeAndAfter) {
    frmMain& w = frmMain::instance();
    const struct {
        const char* item;
        const char* before;  // "" none: the line keeps what it had
        const char* after;
    } cases[] = {
        {"mnuCambiarEjercicioActivo", "Cambiando de Ejercicio", "Ejercicio Cambiado"},
        {"MnuOpciones", "Modificando Opciones", "Opciones Modificadas"},
        {"MnuConceptosContables", "Conceptos Contables", ""},
        {"mnuCuentas", "", ""},
        {"MnuVerApuntes", "Ver Apuntes", ""},
        {"mnuImportarFicheroBancario", "Importando Fichero Bancario...", "Fichero Bancario Importado"},
        {"mnuApuntesPeriodicos", "Apuntes Periódicos", ""},
        {"MnuIntroducirDatosPresupuestarios", "Introduciendo Presupuestos", "Presupuestos"},
        {"MnuVerDesviacionPresupuesto", "Presupuestos...", ""},
        {"mnuGraficoIngresosConcepto", "Gráficos...", ""},
        {"mnuGraficoGastosConcepto", "Gráficos...", ""},
        {"mnuMantenimientoUsuarios", "Mantenimiento de Usuarios", ""},
        {"mnuCompactar", "Compactar la base de datos", ""},
        {"mnuActualizacionOnLine", "Comprobando si hay nuevas versiones", "Comprobado Nuevas versiones"},
        {"mnuHelpContents", "", ""},
        {"mnuHelpSearchForHelpOn", "", ""},
        {"mnuGracias", "Agradecimientos", ""},
        {"mnuHelpAbout", "Acerca De...", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QString during;
        // Records the status line while the command runs, to compare with the expected text
        // before.
        w.SetAccion(QLatin1String(c.item), [&] { during = w.Estado(); });
        w.SetEstado(QStringLiteral("antes"));
        w.Click(QLatin1String(c.item));
        const QString before = QString::fromUtf8(c.before), after = QString::fromUtf8(c.after);
        EXPECT_EQ(during, before.isEmpty() ? QStringLiteral("antes") : before);
        // Without a text after, the text that said the command was at work gives way to the idle one.
        EXPECT_EQ(w.Estado(), !after.isEmpty() ? after : !before.isEmpty() ? QStringLiteral("En Espera") : QStringLiteral("antes"));
    }
    // The procedure name of a command is on the error stack while it runs.
    QStringList stack;
    w.SetAccion(QStringLiteral("mnuCalculadora"), [&] { stack = ControlErrores().Stack(); });
    w.Click(QStringLiteral("mnuCalculadora"));
    // The last entry of the error stack while the command runs is its procedure name.
    EXPECT_EQ(stack.value(stack.size() - 1), QStringLiteral("frmMain.mnuCalculadora_Click"));
}

// A command that ends given up at a lock or refused by the disk has ended all the same: the
// program goes on, and the text that said the command was at work goes. It has not done what its
// text after says ("Ejercicio Cambiado", "Opciones Modificadas"): the line goes back to the idle
// text instead.
TEST_F(MainWindowTest, ACommandGivenUpDoesNotSayItWasDone) {
    frmMain& w = frmMain::instance();
    // Three ways a command can end early: an explicit abandonment, a locked database, and a full
    // disk.
    const std::function<void()> abandonos[] = {
        [] { throw OperacionAbandonada{}; },
        [] { throw VbError(ErrNum::DatabaseLocked); },
        [] { throw VbError(ErrNum::DatabaseFull, QStringLiteral("No queda espacio libre en el disco.")); },
    };
    for (const auto& abandono : abandonos) {
        for (const char* item : {"mnuCambiarEjercicioActivo", "MnuOpciones", "MnuIntroducirDatosPresupuestarios",
                                 "mnuImportarFicheroBancario", "mnuActualizacionOnLine"}) {
            SCOPED_TRACE(item);
            // Each chosen command has a text after, so "En Espera" shows that this text was held
            // back.
            ASSERT_FALSE(w.Comando(QLatin1String(item))->despues.isEmpty());
            w.SetAccion(QLatin1String(item), abandono);
            w.SetEstado(QStringLiteral("antes"));
            w.Click(QLatin1String(item));
            EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
        }
        // A command without a text after puts the idle text back.
        w.SetAccion(QStringLiteral("MnuVerApuntes"), abandono);
        w.Click(QStringLiteral("MnuVerApuntes"));
        EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
    }
}

TEST_F(MainWindowTest, TheCalculatorCommandStartsAProgram) {
    frmMain& w = frmMain::instance();
    // Either outcome raises one of the two counts, so their sum must grow.
    const qsizetype before = db->launcher.programs.size() + db->prompter.calls.size();
    item("mnuCalculadora")->trigger();
    // Either a calculator is started or the user is told that none was found.
    EXPECT_GT(db->launcher.programs.size() + db->prompter.calls.size(), before);
    // The calculator command leaves the status line idle afterwards.
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
}

TEST_F(MainWindowTest, ViewTogglesShowAndHideTheBarsEveryStartShowsBoth) {
    frmMain& w = frmMain::instance();
    w.show();
    item("mnuViewToolbar")->trigger();
    EXPECT_FALSE(item("mnuViewToolbar")->isChecked());
    EXPECT_TRUE(w.TBMain->isHidden());
    // A hidden toolbar takes up no height, so the area below starts at the top.
    EXPECT_EQ(w.ToolbarTop(), 0);
    item("mnuViewStatusBar")->trigger();
    EXPECT_TRUE(w.sbStatusBar->isHidden());
    item("mnuViewToolbar")->trigger();
    EXPECT_TRUE(item("mnuViewToolbar")->isChecked());
    EXPECT_FALSE(w.TBMain->isHidden());
    item("mnuViewStatusBar")->trigger();  // hidden again below
    item("mnuViewStatusBar")->trigger();
    // Unloading and reloading acts as a new start: both bars come back shown, whatever was toggled
    // before.
    frmMain::unload();
    frmMain& again = frmMain::instance();
    EXPECT_TRUE(again.findChild<QAction*>(QStringLiteral("mnuViewStatusBar"))->isChecked());
    EXPECT_FALSE(again.sbStatusBar->isHidden());
}

TEST_F(MainWindowTest, ClosingTheMainWindowClosesTheOtherWindows) {
    frmMain& w = frmMain::instance();
    w.show();
    // A local top-level widget whose close handler only records that it was called.
    struct Browse : QWidget {
        bool* closed;
        explicit Browse(bool* c) : closed(c) {}
        void closeEvent(QCloseEvent*) override { *closed = true; }
    };
    bool shownClosed = false, hiddenClosed = false;
    Browse shown(&shownClosed), hidden(&hiddenClosed);
    shown.show();
    // winId() creates the native window without showing it, giving a loaded but hidden top-level.
    hidden.winId();  // loaded, never shown
    w.close();
    EXPECT_TRUE(shownClosed);
    EXPECT_TRUE(hiddenClosed);
    // Closing the main window also saved its rectangle.
    EXPECT_FALSE(setting("MainLeft").isEmpty());
}

TEST_F(MainWindowTest, TheJournalCommandOpensOneJournalWindow) {
    // Gives the journal an account, a concept, an active year and currency formats to open with.
    db->addAccount("CAJA");
    db->addConcept("LUZ", "GASTO");
    db->session.setEjercicioActivo(2024);
    Module1::FormatosMonedas();
    frmMain& w = frmMain::instance();
    item("MnuVerApuntes")->trigger();
    ASSERT_TRUE(FrmApuntes::isLoaded());
    FrmApuntes* first = &FrmApuntes::instance();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
    w.TBMain->Button(QStringLiteral("apuntes"))->trigger();  // the toolbar runs the same command
    // The same instance is raised rather than a second one built.
    EXPECT_EQ(&FrmApuntes::instance(), first);
    FrmApuntes::unload();
}

TEST_F(MainWindowTest, MasterDataCommandsFollowTheirInstancePolicies) {
    frmMain& w = frmMain::instance();
    // Counts the visible top-level windows of a class; closed or hidden ones do not count.
    auto open = [](const char* cls) {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->inherits(cls)) ++n;
        return n;
    };
    item("mnuCuentas")->trigger();
    item("mnuCuentas")->trigger();  // one window, brought to the front
    EXPECT_EQ(open("FrmCuentas2"), 1);
    item("MnuConceptosContables")->trigger();
    item("MnuConceptosContables")->trigger();  // a new window each time
    EXPECT_EQ(open("FrmConceptos2"), 2);
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
    item("mnuMantenimientoUsuarios")->trigger();
    EXPECT_EQ(open("FrmUsuarios3"), 1);
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));
    // After unloading, no window of the three classes is still visible.
    frmMain::unload();  // closing the main window closes them all
    EXPECT_EQ(open("FrmCuentas2") + open("FrmConceptos2") + open("FrmUsuarios3"), 0);
}

// The journal and the main window save where they stood when they close. A settings file the disk
// will not take ends nothing: each window says, in Spanish, that the settings could not be saved
// and why, the older file stays whole, the program goes on, and no error log is written.
TEST_F(MainWindowTest, ASettingsSaveTheDiskRefusesIsToldAndTheProgramGoesOn) {
    db->addAccount("CAJA");
    db->addConcept("LUZ", "GASTO");
    db->session.setEjercicioActivo(2024);
    Module1::FormatosMonedas();
    frmMain& w = frmMain::instance();
    w.show();
    item("MnuVerApuntes")->trigger();
    ASSERT_TRUE(FrmApuntes::isLoaded());
    // Writes a setting so the file on disk has content to compare with afterwards.
    setSetting("Usuarios", QStringLiteral("1"));
    const QString ini = SettingsStore::fileFor("Velmora");
    QFile antes(ini);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    const QByteArray ajustes = antes.readAll();
    db->prompter.clear();
    {
        // Writes in the settings folder are refused with ENOSPC while this object lives.
        DiscoQueFalla disco(db->settingsFolder(), 0, ENOSPC);
        FrmApuntes::instance().close();
        w.close();
        // At least one write was refused, so the save did fail.
        EXPECT_GT(disco.rechazos(), 0);
    }
    const QString aviso = "No se ha podido guardar la configuración en el archivo " + ini +
                          ": disco lleno.\r\n\r\nEl archivo conserva la configuración anterior.";
    // One warning per closed window: first the journal, then the main window.
    EXPECT_EQ(db->prompter.messages(), QStringList({aviso, aviso}));
    QFile despues(ini);
    ASSERT_TRUE(despues.open(QIODevice::ReadOnly));
    // The file is compared byte for byte with what was read before the failing saves.
    EXPECT_TRUE(despues.readAll() == ajustes) << "the settings file changed";
    // A refused settings save does not go through the error log.
    EXPECT_TRUE(QDir(db->programFolder()).entryList({"ErrLog_*"}, QDir::Files).isEmpty());
}
