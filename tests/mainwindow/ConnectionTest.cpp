// Opening the database: the first start, the path dialog and its messages, the missing driver.

#include "ProgramState.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/db/ModBD.h"
#include "data/db/Schema.h"
#include "data/program/AppInfo.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "mainwindow/frmRuta.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString kCerrar = QStringLiteral("<cerrar>");

// Answers each showing of the path dialog in turn: types the given path and presses "Aceptar",
// or closes the window for kCerrar. Records the text the dialog held when it came up.
class PathDialogScript {
public:
    explicit PathDialogScript(QStringList answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<frmRuta*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            shownWith << d->txtBaseDeDatos->text();
            reasons << (d->lblMotivo->isVisible() ? d->lblMotivo->text() : QStringLiteral("<sin motivo>"));
            const QString answer = m_answers.isEmpty() ? kCerrar : m_answers.takeFirst();
            if (answer == kCerrar) {
                d->close();
            } else {
                d->txtBaseDeDatos->setText(answer);
                d->CmdAceptar->click();
            }
        });
        m_timer.start();
    }
    QStringList shownWith;
    QStringList reasons;  // the reason the dialog gave each time

private:
    QStringList m_answers;
    QTimer m_timer;
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        frmRuta::unload();  // each test starts with a dialog that has never been shown
        StartAsAnonymousUser(env);
    }
    void TearDown() override { Conexion().Close(); }

    QString configuredPath() { return SettingsStore::GetSetting(App::Title, Module1::SeccionUsuario, "BaseDeDatos", "<ninguna>"); }
    void makeDatabase(const QString& path, const QString& account) {
        DbConnection db(QStringLiteral("maker"));
        Schema::CreateDatabase(db, path);
        db.Execute("INSERT INTO CUENTAS (NombreCUE) VALUES (?)", {account});
    }
    QString openAccount() { return Conexion().Scalar("SELECT NombreCUE FROM CUENTAS").toString(); }

    TestEnvironment env;
};

}  // namespace

TEST_F(ConnectionTest, TheFirstStartMakesTheDefaultDatabaseWithoutAsking) {
    PathDialogScript script({});
    ModBD::AbrirConexion();
    EXPECT_TRUE(script.shownWith.isEmpty());
    EXPECT_TRUE(env.prompter.calls.isEmpty());
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Path(), env.path("VMDB2.mdb"));
    EXPECT_EQ(Conexion().Scalar("SELECT VersionVER FROM VERSIONES").toInt(), 3);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'TRASPASO'").toInt(), 1);
    EXPECT_EQ(configuredPath(), QStringLiteral("<ninguna>"));  // nothing written to the settings
}

TEST_F(ConnectionTest, WithoutASettingTheDefaultFileIsOpenedAsItIs) {
    makeDatabase(env.path("VMDB2.mdb"), "DE SIEMPRE");
    PathDialogScript script({});
    ModBD::AbrirConexion();
    EXPECT_TRUE(script.shownWith.isEmpty());
    EXPECT_EQ(openAccount(), QStringLiteral("DE SIEMPRE"));

    // Opening again while open starts from a closed connection on the same file.
    ModBD::AbrirConexion();
    EXPECT_EQ(openAccount(), QStringLiteral("DE SIEMPRE"));
}

TEST_F(ConnectionTest, AMissingConfiguredFileAsksForThePathUntilOneOpens) {
    // A configured file that is missing is never replaced by a new one, not even at the default path.
    SettingsStore::SaveSetting(App::Title, Module1::SeccionUsuario, "BaseDeDatos", env.path("perdida.mdb"));
    const QString good = env.path("datos/VMDB2.mdb");
    QDir().mkpath(env.path("datos"));
    makeDatabase(good, "BUENA");
    const QString wrong = env.path("no existe.mdb");

    PathDialogScript script({wrong, good});
    ModBD::AbrirConexion();
    // The dialog came up twice: empty first, then still holding the wrong path.
    EXPECT_EQ(script.shownWith, QStringList({QString(), wrong}));
    // Each time it said why.
    EXPECT_EQ(script.reasons, QStringList({DbConnection::TextoFalta(env.path("perdida.mdb")), DbConnection::TextoFalta(wrong)}));
    EXPECT_EQ(configuredPath(), good);
    EXPECT_EQ(openAccount(), QStringLiteral("BUENA"));
    EXPECT_FALSE(QFile::exists(env.path("VMDB2.mdb")));
    EXPECT_FALSE(QFile::exists(wrong));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

TEST_F(ConnectionTest, NoPathEndsTheProgramWithTheFatalMessage) {
    for (const QString& answer : {QString(), kCerrar}) {
        SCOPED_TRACE(answer.toStdString());
        env.prompter.clear();
        frmRuta::unload();
        SettingsStore::SaveSetting(App::Title, Module1::SeccionUsuario, "BaseDeDatos", env.path("perdida.mdb"));
        PathDialogScript script({env.path("tampoco.mdb"), answer});
        EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
        EXPECT_EQ(script.shownWith.size(), 2);
        ASSERT_EQ(env.prompter.calls.size(), 1);
        EXPECT_EQ(env.prompter.calls[0].prompt, QStringLiteral("No se ha introducido una base de datos apropiada.\r\n"
                                                               "Esto es un error fatal y se sale del programa."));
        EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Critical);
        EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Velmora"));
        EXPECT_EQ(configuredPath(), env.path("tampoco.mdb"));  // the last path given stays
        EXPECT_FALSE(Conexion().IsOpen());
    }
}

// Without the SQLite driver of Qt the user is told which Debian package brings it, its page is
// opened, the error is reported and the program ends. The driver cannot be unloaded once a test
// of this process has used it, so then the test runs itself in a fresh process.
TEST_F(ConnectionTest, AMissingDriverNamesItsPackageAndEndsTheProgram) {
    const QStringList paths = QCoreApplication::libraryPaths();
    QTemporaryDir noPlugins;
    QCoreApplication::setLibraryPaths({noPlugins.path()});
    const bool driverLoaded = QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
    if (driverLoaded) {
        QCoreApplication::setLibraryPaths(paths);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ConnectionTest.AMissingDriverNamesItsPackageAndEndsTheProgram")});
        ASSERT_TRUE(child.waitForFinished(100000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);  // a first start: the default file cannot be made
    QCoreApplication::setLibraryPaths(paths);

    const QStringList messages = env.prompter.messages();
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("libqt6sql6-sqlite"));
    EXPECT_TRUE(messages[0].contains("\r\n\r\n" + ModBD::PaginaAccesoDatos + "\r\n\r\n"));
    EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Critical);
    EXPECT_EQ(env.launcher.urls, QStringList({ModBD::PaginaAccesoDatos}));
    EXPECT_TRUE(messages[1].startsWith("Error Número: 3706"));  // then the error report
    EXPECT_EQ(configuredPath(), QStringLiteral("<ninguna>"));
    EXPECT_FALSE(QFile::exists(env.path("VMDB2.mdb")));
}
