// "Buscar Actualización" in the real main window, against an update server on this machine.

#include "HttpPeer.h"
#include "MainWindowFixture.h"
#include "SettingsStore.h"
#include "cCheckVer.h"
#include "mainwindow/CommandToolbar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
