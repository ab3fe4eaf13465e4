// The error report of a failure in the middle of the database work, mailed to a server that takes
// the connection and never answers: what the screen shows meanwhile.

#include "OldDatabases.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "cErrores.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "mainwindow/Module1Main.h"
#include "mainwindow/frmSplash.h"
#include "widgets/FrmCargando.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QTcpServer>

namespace {

// The windows that say the program is busy, as the user reads them.
QStringList onScreen() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* f = qobject_cast<FrmCargando*>(w)) out << f->windowTitle() + QLatin1Char(' ') + f->LblEstado->text();
        else if (qobject_cast<frmSplash*>(w)) out << QStringLiteral("splash");
    }
    return out;
}

}  // namespace

// At start-up, with the splash up, the schema upgrade fails writing its version row while its
// "please wait" window says "Insertando Datos de la Versión...". The user is told, agrees to mail
// the report, and the mail server takes the connection and says nothing. Neither the splash nor
// the upgrade's window stays behind the report's messages; while the mail travels only the report's
// own wait window is up, and it is gone before the outcome is told.
TEST(ErrorReportTest, WhileTheReportIsMailedOnlyItsOwnWaitWindowIsUp) {
    TestEnvironment env;
    env.session.startAsAnonymousUser();
    const QString db = env.path("VMDB2.mdb");
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", db);
    OldDatabase::Create(db, 0, OldDatabase::VersionRow::Zero);
    {
        DbConnection trap(QStringLiteral("trap"));
        trap.Open(db);
        trap.ExecuteScript("CREATE TRIGGER trampa BEFORE INSERT ON VERSIONES BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END");
    }

    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QStringList> atConnection;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        silent.nextPendingConnection();  // kept open, never answered
        atConnection << onScreen();
    });
    const QList<std::pair<const char*, QString>> settings = {
        {"PersistentSettings", "-1"}, {"RemoteHost", "127.0.0.1"}, {"RemotePort", QString::number(silent.serverPort())},
        {"ConnectRetry", "1"},        {"ConnectTimeout", "1"},     {"MessageTimeout", "1"}};
    for (const auto& [key, value] : settings) SettingsStore::SaveSetting("CorreoSMTP", "Settings", key, value);

    QStringList seen;  // each message's start, then what was on the screen around it
    env.prompter.onMessage = [&seen](const PromptCall& c) {
        seen << c.prompt.left(c.prompt.indexOf(QLatin1Char('\r'))) + QStringLiteral(" | ") + onScreen().join(QStringLiteral(", "));
        return 0;  // the default answers: Yes to the upgrade and to the mail
    };
    cErrores::setMailer(&Module1::EnviarInforme);
    frmSplash::Mostrar();
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
    frmSplash::Descargar();
    Conexion().Close();

    EXPECT_EQ(seen, QStringList({"La Base de Datos necesita ser actualizada. ¿Desea Continuar? | splash", "Error Número: -2147467259 | ",
                                 "¿Desea enviar por email un informe con el error para que pueda ser depurado? | ",
                                 "No se ha podido enviar el mensaje. | "}));
    EXPECT_EQ(atConnection, QList<QStringList>({{"Espere... Enviando el informe de error..."}}));
    EXPECT_EQ(onScreen(), QStringList());
}
