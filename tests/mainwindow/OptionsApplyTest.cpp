// The options dialog applied to the running main window: menus, toolbar, background, currency
// formats and the database connection change at once, without a restart.

#include "MainWindowFixture.h"

#include "Captura.h"
#include "ModalDriver.h"
#include "tools/frmSimulador.h"

#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "journal/FrmApuntes.h"
#include "mainwindow/CommandToolbar.h"
#include "mainwindow/DestinoOpcionesMain.h"
#include "tools/frmOpciones.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

TEST_F(MainWindowTest, AppliedOptionsShowInTheMainWindowAtOnce) {
    frmMain& main = frmMain::instance();
    main.show();
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString fondo = db->path(QStringLiteral("fondo.png"));
    ASSERT_TRUE(image.save(fondo));
    const QString otra = db->path(QStringLiteral("otra.mdb"));
    {
        DbConnection nueva(QStringLiteral("OtraBase"));
        Schema::CreateDatabase(nueva, otra);
    }
    ASSERT_TRUE(main.PicFondo->pixmap().isNull());
    ASSERT_EQ(main.QrzMenu->ForeColor(&main), 0);

    DestinoOpcionesMain destino;
    frmOpciones dlg(destino, &main);
    dlg.Form_Load();
    dlg.show();
    dlg.txtBaseDeDatos->setText(otra);
    dlg.TxtMapaDeBits->setText(fondo);
    dlg.cmbPosicion->setCurrentIndex(0);  // Mosaico
    dlg.tbsOptions->setCurrentIndex(1);
    dlg.optMRojo->click();
    dlg.OptSVerde->click();
    dlg.chkFullSelect->click();
    dlg.chkRightToLeft->click();
    dlg.OptBarFlat->click();
    dlg.OptButFlat->click();
    dlg.tbsOptions->setCurrentIndex(2);
    dlg.chkMonedaAlt->click();
    dlg.txtSimboloMonedaALT->setText(QStringLiteral("Pts"));
    dlg.txtFactorConversion->setText(QStringLiteral("166,386"));
    dlg.cmdApply->click();

    EXPECT_TRUE(db->prompter.calls.isEmpty()) << db->prompter.messages().join(" | ").toStdString();
    EXPECT_EQ(Conexion().Path(), QFileInfo(otra).absoluteFilePath());
    EXPECT_EQ(main.PicFondo->pixmap().size(), QSize(40, 20));
    EXPECT_EQ(Module1::session().PosicionFondo, QStringLiteral("Mosaico"));
    EXPECT_FALSE(main.Picture().isNull());
    EXPECT_EQ(main.QrzMenu->ForeColor(&main), 255);
    EXPECT_EQ(main.QrzMenu->SelectColor(&main), 65280);
    EXPECT_FALSE(main.QrzMenu->FullSelect(&main));
    EXPECT_TRUE(main.QrzMenu->ComplexChecks(&main));
    EXPECT_TRUE(main.QrzMenu->RightToLeft(&main));
    EXPECT_EQ(main.TBMain->Appearance(), 0);
    EXPECT_EQ(main.TBMain->BorderStyle(), 0);
    EXPECT_EQ(main.TBMain->ButtonStyle(), 1);
    EXPECT_TRUE(Module1::session().UsarMonedaAlternativa);
    EXPECT_DOUBLE_EQ(Module1::session().FactorMonedaAlternativa, 166.386);
    EXPECT_EQ(Module1::session().FormatoMonedaAlternativa, QStringLiteral("#,##0 \\P\\t\\s"));
    // To look at: the main window with its tiled background, and its first menu in red.
    GuardarCaptura(&main, "principal_opciones.png");
    if (QMenu* archivo = main.findChild<QMenu*>(QStringLiteral("mnuFile"))) {
        archivo->popup(main.mapToGlobal(QPoint(10, 10)));
        QTest::qWait(100);
        GuardarCaptura(archivo, "menu_opciones.png");
        archivo->hide();
    }

    // An empty picture path takes the background away.
    dlg.tbsOptions->setCurrentIndex(0);
    dlg.TxtMapaDeBits->clear();
    dlg.cmdApply->click();
    EXPECT_TRUE(main.PicFondo->pixmap().isNull());
    EXPECT_TRUE(main.Picture().isNull());
}

// Another database chosen in the options: the windows that hold the old file's rows close, and
// the active year is one the new file has.
TEST_F(MainWindowTest, AnotherDatabaseClosesTheOldDatasWindowsAndFixesTheYear) {
    frmMain& main = frmMain::instance();
    main.show();
    const QString otra = db->path(QStringLiteral("otra.mdb"));
    {
        DbConnection nueva(QStringLiteral("OtraBase"));
        Schema::CreateDatabase(nueva, otra);
    }
    db->addYear(2019);
    db->addAccount(QStringLiteral("CAJA"));
    db->addConcept(QStringLiteral("LUZ"), QStringLiteral("GASTO"));
    db->addEntry(QDate(2019, 3, 1), QStringLiteral("LUZ"), M("-20"), QStringLiteral("CAJA"));
    db->session.setEjercicioActivo(2019);
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    ASSERT_TRUE(FrmApuntes::isLoaded());

    ModalDriver modals;
    modals.then<frmOpciones>([&](frmOpciones* dlg) {
        dlg->txtBaseDeDatos->setText(otra);
        dlg->cmdOK->click();
    });
    main.Click(QStringLiteral("MnuOpciones"));
    EXPECT_TRUE(modals.unexpected.isEmpty());
    EXPECT_EQ(Conexion().Path(), QFileInfo(otra).absoluteFilePath());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmApuntes::isLoaded());
    EXPECT_EQ(Module1::session().EjercicioActivo, 2024);
    EXPECT_EQ(Conexion().Scalar(QStringLiteral("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = 2024")).toInt(), 1);
    EXPECT_EQ(main.windowTitle(), Module1::TituloEjercicio(2024));
}

TEST_F(MainWindowTest, MenuOpensTheOptionsModalAndTheSimulatorOnce) {
    frmMain& main = frmMain::instance();
    main.show();
    for (const char* item : {"MnuOpciones", "mnuSimuladorDePrestamos"}) {
        auto* action = main.findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled()) << item;
    }

    // "Opciones...": a modal dialog owned by the main window; cancelled, the status still says
    // the options were modified.
    ModalDriver modals;
    QString estadoDurante;
    modals.then([&](QWidget* w) {
        auto* dlg = qobject_cast<frmOpciones*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->parentWidget(), &main);
        EXPECT_TRUE(dlg->isModal());
        estadoDurante = main.Estado();
        dlg->cmdCancel->click();
    });
    main.Click(QStringLiteral("MnuOpciones"));
    EXPECT_EQ(modals.handled, QStringList{QStringLiteral("frmOpciones")});
    EXPECT_EQ(estadoDurante, QStringLiteral("Modificando Opciones"));
    EXPECT_EQ(main.Estado(), QStringLiteral("Opciones Modificadas"));

    // "Simulador de Préstamos": one modeless window, brought back by a second choice.
    main.Click(QStringLiteral("mnuSimuladorDePrestamos"));
    ASSERT_TRUE(frmSimulador::isLoaded());
    frmSimulador* simulador = &frmSimulador::instance();
    EXPECT_TRUE(simulador->isVisible());
    EXPECT_FALSE(simulador->isModal());
    EXPECT_EQ(simulador->parentWidget(), nullptr);
    main.Click(QStringLiteral("mnuSimuladorDePrestamos"));
    EXPECT_EQ(&frmSimulador::instance(), simulador);
    // Closing the main window closes the simulator.
    frmMain::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmSimulador::isLoaded());
}

// The simulator has no text of its own in the status line, which the menus leave empty: once it
// closes, by its "Cerrar" or by its frame, the line says the program waits again.
TEST_F(MainWindowTest, TheStatusLineWaitsAgainOnceTheSimulatorCloses) {
    frmMain& main = frmMain::instance();
    main.show();
    for (bool porSuMenu : {true, false}) {
        SCOPED_TRACE(porSuMenu);
        main.SetEstado(QString());  // as the menus leave it when they close
        main.Click(QStringLiteral("mnuSimuladorDePrestamos"));
        ASSERT_TRUE(frmSimulador::isLoaded());
        frmSimulador& simulador = frmSimulador::instance();
        ASSERT_TRUE(simulador.isVisible());
        if (porSuMenu) simulador.mnuCerrar->trigger();
        else simulador.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frmSimulador::isLoaded());
        EXPECT_EQ(main.Estado(), QStringLiteral("En Espera"));
    }
}
