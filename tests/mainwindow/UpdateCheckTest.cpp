// "Buscar Actualización" in the real main window, against an update server on this machine.

#include "HttpPeer.h"
#include "MainWindowFixture.h"
#include "ServidorMudo.h"
#include "SettingsStore.h"
#include "VentanaEspera.h"
#include "cCheckVer.h"
#include "data/program/Module1Actualizacion.h"
#include "mainwindow/CommandToolbar.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {
QAction* item(const char* name) { return frmMain::instance().findChild<QAction*>(QLatin1String(name)); }

class UpdateCheckTest : public MainWindowTest {
protected:
    void SetUp() override {
        QDir(carpeta.path()).mkpath(QStringLiteral("soft"));
        ASSERT_TRUE(servidor.started()) << servidor.log().toStdString();
        cCheckVer::setDireccionBase(servidor.baseUrl());
    }
    void TearDown() override {
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
    }
    void publicar(const QByteArray& ini) {
        QFile f(carpeta.path() + QStringLiteral("/soft/versiones.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
    }
    QString fecha() const {
        return SettingsStore::GetSetting(QStringLiteral("Velmora"), QStringLiteral("Settings"), QStringLiteral("FechaUltimoUpdate"));
    }

    QTemporaryDir carpeta;
    HttpPeer servidor{carpeta.path()};
};
}  // namespace

TEST_F(UpdateCheckTest, TheMenuItemFindsANewerRevisionAndOffersItsDownload) {
    frmMain& w = frmMain::instance();
    w.show();
    ASSERT_TRUE(item("mnuActualizacionOnLine")->isEnabled());
    ASSERT_TRUE(w.TBMain->Button(QStringLiteral("actualizar"))->isEnabled());
    publicar(
        "[Velmora]\r\nMajor=2\r\nMinor=1\r\nRevision=14\r\n"
        "DownloadRevisionPath=https://descargas.velmora.example/velmora-2.1.14.exe\r\n");
    db->prompter.answer(Vb::Yes);
    item("mnuActualizacionOnLine")->trigger();

    ASSERT_EQ(db->prompter.messageCount(), 1);
    EXPECT_TRUE(db->prompter.messages()[0].startsWith(QStringLiteral("Esta disponible la versión 2.1.14  del Programa Velmora en ")));
    EXPECT_TRUE(db->prompter.messages()[0].contains(QStringLiteral("https://descargas.velmora.example/velmora-2.1.14.exe")));
    EXPECT_EQ(db->launcher.urls, QStringList{"https://descargas.velmora.example/velmora-2.1.14.exe"});
    EXPECT_EQ(w.Estado(), QStringLiteral("Comprobado Nuevas versiones"));
    EXPECT_EQ(fecha(), QStringLiteral("2024-06-15"));
}

// A newer version published without a web address to download it from (none, or a path that is
// not one) is told as such, and nothing is offered to open: the check itself is done.
TEST_F(UpdateCheckTest, ANewerVersionWithoutAWebAddressIsToldWithoutAnOffer) {
    frmMain& w = frmMain::instance();
    w.show();
    const struct {
        const char* name;
        QByteArray ini;
        const char* version;
    } rows[] = {
        {"a newer major, no address", "[Velmora]\r\nMajor=3\r\n", "3"},
        {"a newer minor, a local path", "[Velmora]\r\nMajor=2\r\nMinor=2\r\nDownloadMinorPath=C:\\velmora\\setup.exe\r\n", "2.2"},
        {"a newer revision, another scheme",
         "[Velmora]\r\nMajor=2\r\nMinor=1\r\nRevision=14\r\nDownloadRevisionPath=ftp://descargas.velmora.example/setup.exe\r\n", "2.1.14"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        db->prompter.clear();
        SettingsStore::SaveSetting(QStringLiteral("Velmora"), QStringLiteral("Settings"), QStringLiteral("FechaUltimoUpdate"),
                                   QStringLiteral("2024-04-01"));
        publicar(row.ini);
        db->prompter.answer(Vb::Yes);  // were a question asked
        item("mnuActualizacionOnLine")->trigger();
        ASSERT_EQ(db->prompter.calls.size(), 1);
        EXPECT_EQ(db->prompter.calls[0].prompt, QStringLiteral("Esta disponible la versión ") + QLatin1String(row.version) +
                                                    QStringLiteral(" del Programa Velmora.\r\n\r\nEl servidor de actualizaciones no ha "
                                                                   "publicado una dirección web desde la que descargarla."));
        EXPECT_EQ(db->prompter.calls[0].style, Vb::OKOnly);
        EXPECT_TRUE(db->launcher.urls.isEmpty());
        EXPECT_EQ(w.Estado(), QStringLiteral("Comprobado Nuevas versiones"));
        EXPECT_EQ(fecha(), QStringLiteral("2024-06-15"));
    }
}

TEST_F(UpdateCheckTest, TheToolbarButtonTellsWhenTheCheckFails) {
    frmMain& w = frmMain::instance();
    // No versions file: the server answers 404.
    w.TBMain->Button(QStringLiteral("actualizar"))->trigger();
    EXPECT_EQ(db->prompter.messages(), (QStringList{"El servidor ha respondido con el error HTTP 404 (File not found)",
                                                    "No se ha podido comprobar si existen nuevas versiones"}));
    EXPECT_EQ(w.Estado(), QStringLiteral("Comprobado Nuevas versiones"));
    EXPECT_EQ(fecha(), QString());  // nothing recorded
    EXPECT_TRUE(db->launcher.urls.isEmpty());
}

// A check against a server that never answers is given up in its wait: by its Cancelar, by Escape,
// or by the window manager's close of the main window, from the menu or from the start-up
// reminder. Nothing is shown after it and nothing is stored; meanwhile the user's input to the main
// window is held back (a second click on the command starts no second check). Cancelar and Escape
// leave the program working; the close is done once the check has given up, and ends the program.
TEST_F(UpdateCheckTest, TheWaitOfACheckIsGivenUpByCancelarEscapeOrTheMainWindowsClose) {
    enum Accion { Cancelar, Escape, Cerrar };
    const struct {
        const char* name;
        bool recordatorio;  // started by the start-up reminder, not the menu
        Accion accion;
    } rows[] = {
        {"Cancelar, from the menu", false, Cancelar},
        {"Escape, from the menu", false, Escape},
        {"the main window's close, from the menu", false, Cerrar},
        {"the main window's close, from the reminder", true, Cerrar},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        frmMain& w = frmMain::instance();
        w.show();
        db->prompter.clear();
        ServidorMudo silencioso;
        ASSERT_TRUE(silencioso.escucha());
        const QList<QTcpSocket*>& held = silencioso.conexiones;
        cCheckVer::setDireccionBase(silencioso.base());
        cCheckVer::setTiempoMaximo(10000);

        // Once the wait's window shows, the user clicks the command again, then gives the wait up.
        QString visto;
        QTimer usuario;
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            QWidget* espera = nullptr;
            for (QWidget* v : QApplication::topLevelWidgets())
                if (v->objectName() == QLatin1String(VentanaEspera::Nombre) && v->isVisible()) espera = v;
            if (!espera || held.isEmpty()) return;
            usuario.stop();
            visto = espera->findChild<QLabel*>()->text();
            QTest::mouseClick(w.TBMain->widgetForAction(w.TBMain->Button(QStringLiteral("actualizar"))), Qt::LeftButton);
            switch (row.accion) {
                case Cancelar:
                    QTest::mouseClick(espera->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
                    break;
                case Escape:
                    QTest::keyClick(espera, Qt::Key_Escape);
                    break;
                case Cerrar: {
                    QCloseEvent cierre;  // as the window manager sends it
                    QSpontaneKeyEvent::setSpontaneous(&cierre);
                    QCoreApplication::sendEvent(w.windowHandle(), &cierre);
                    break;
                }
            }
        });
        usuario.start(20);
        QElapsedTimer clock;
        clock.start();
        if (row.recordatorio) {
            SettingsStore::SaveSetting(QStringLiteral("Velmora"), QStringLiteral("Settings"), QStringLiteral("FechaUltimoUpdate"),
                                       QStringLiteral("2024-04-01"));
            db->prompter.answer(Vb::Yes);
            Module1::RecordatorioDeActualizacion();
            ASSERT_EQ(db->prompter.messageCount(), 1);  // the reminder's question
            db->prompter.clear();
        } else {
            item("mnuActualizacionOnLine")->trigger();
        }
        EXPECT_LT(clock.elapsed(), 8000) << "the deadline is 10 s";
        EXPECT_EQ(visto, QStringLiteral("Comprobando si hay una nueva versión de Velmora..."));
        EXPECT_EQ(db->prompter.messages(), QStringList());
        EXPECT_EQ(held.size(), 1) << "one check only";
        EXPECT_EQ(fecha(), row.recordatorio ? QStringLiteral("2024-04-01") : QString());
        // The status line says what came of the command: it was given up, not done.
        if (!row.recordatorio && row.accion != Cerrar) {
            EXPECT_EQ(w.Estado(), QStringLiteral("Comprobación de nuevas versiones cancelada"));
        }
        // What follows the check: the program goes on, or its main window, the last one, closes (and
        // the program's event loop ends with it).
        QTest::qWait(200);
        EXPECT_EQ(w.isVisible(), row.accion != Cerrar);
        const QWidgetList ventanas = QApplication::topLevelWidgets();
        EXPECT_TRUE(std::none_of(ventanas.begin(), ventanas.end(),
                                 [](QWidget* v) { return v->isVisible() && v->objectName() == QLatin1String(VentanaEspera::Nombre); }));
        frmMain::unload();
    }
}
