// Opening the database: the first start, the path dialog and its messages, an engine that cannot start.

#include "CraftedArchive.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/DbOpening.h"
#include "data/db/Schema.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "mainwindow/frmRuta.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString kCerrar = QStringLiteral("<cerrar>");
const QString kTalCual = QStringLiteral("<tal cual>");

// Answers each showing of the path dialog in turn: types the given path and presses "Aceptar",
// presses "Aceptar" on the box as it came for kTalCual, or asks the window to close for kCerrar
// (and answers the same display again next). Records the
// text the dialog held when it came up; "Aceptar" on an empty box once the answers run out.
class PathDialogScript {
public:
    explicit PathDialogScript(QStringList answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<frmRuta*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            shownWith << d->txtBaseDeDatos->text();
            reasons << (d->lblMotivo->isVisible() ? d->lblMotivo->text() : QStringLiteral("<sin motivo>"));
            const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
            if (answer == kCerrar) {
                // The window manager's close: the dialog has no cancel, and stays.
                d->close();
                closedAndStayed << d->isVisible();
            } else {
                if (answer != kTalCual) d->txtBaseDeDatos->setText(answer);
                d->CmdAceptar->click();
            }
        });
        m_timer.start();
    }
    QStringList shownWith;
    QStringList reasons;          // the reason the dialog gave each time
    QList<bool> closedAndStayed;  // after each close asked by the window manager

private:
    QStringList m_answers;
    QTimer m_timer;
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        frmRuta::unload();  // each test starts with a dialog that has never been shown
        env.session.startAsAnonymousUser();
    }
    void TearDown() override { Conexion().Close(); }

    QString configuredPath() {
        return SettingsStore::GetSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", "<ninguna>");
    }
    void makeDatabase(const QString& path, const QString& account) {
        DbConnection db(QStringLiteral("maker"));
        Schema::CreateDatabase(db, path);
        db.Execute("INSERT INTO CUENTAS (NombreCUE) VALUES (?)", {account});
    }
    QString openAccount() { return Conexion().Scalar("SELECT NombreCUE FROM CUENTAS").toString(); }
    // A database whose pages in the middle are overwritten: refused as damaged when opened.
    void makeDamagedDatabase(const QString& path) {
        {
            DbConnection db(QStringLiteral("maker"));
            Schema::CreateDatabase(db, path);
            DbTransaction t(db);
            for (int i = 0; i < 2000; ++i)
                db.Execute("INSERT INTO APUNTES (FechaAPU, ImporteAPU, NotasAPU) VALUES ('2024-01-01', 1, ?)", {QString(100, QChar('n'))});
            t.Commit();
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2 / 4096 * 4096));
        f.write(QByteArray(64, char(0xA5)));
        f.close();
        env.expectDamaged(path);
    }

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
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", env.path("perdida.mdb"));
    const QString good = env.path("datos/VMDB2.mdb");
    QDir().mkpath(env.path("datos"));
    makeDatabase(good, "BUENA");
    const QString wrong = env.path("no existe.mdb");

    PathDialogScript script({wrong, good});
    ModBD::AbrirConexion();
    // The dialog came up twice: empty first, then still holding the wrong path.
    EXPECT_EQ(script.shownWith, QStringList({QString(), wrong}));
    // Each time it said why.
    EXPECT_EQ(script.reasons, QStringList({DbOpening::TextoFalta(env.path("perdida.mdb")), DbOpening::TextoFalta(wrong)}));
    EXPECT_EQ(configuredPath(), good);
    EXPECT_EQ(openAccount(), QStringLiteral("BUENA"));
    EXPECT_FALSE(QFile::exists(env.path("VMDB2.mdb")));
    EXPECT_FALSE(QFile::exists(wrong));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

// A file refused for what it holds comes back in the path box: after No to names of their own for
// two accounts that differ only in case, "Aceptar" alone asks again, and Yes opens it. Nothing is
// written into it before the Yes, nor into the settings.
TEST_F(ConnectionTest, AFileRefusedForWhatItHoldsIsOfferedAgainInThePathBox) {
    const QString casa = env.path("casa.mdb");
    {
        DbConnection db(QStringLiteral("maker"));
        Schema::CreateDatabase(db, casa);
        db.Execute(QString::fromUtf8("INSERT INTO CUENTAS (NombreCUE) VALUES ('año'), ('AÑO')"));
    }
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", casa);
    const QByteArray antes = ReadWholeFile(casa);
    QByteArray alPreguntar;
    int preguntas = 0;
    env.prompter.onMessage = [&](const PromptCall&) {
        if (++preguntas > 1) return int(Vb::Yes);
        alPreguntar = ReadWholeFile(casa);
        return int(Vb::No);
    };
    PathDialogScript script({kTalCual});
    ModBD::AbrirConexion();
    EXPECT_EQ(script.shownWith, QStringList{casa});
    ASSERT_EQ(script.reasons.size(), 1);
    EXPECT_TRUE(
        script.reasons[0].endsWith(QStringLiteral("No se ha abierto. Para abrirla, pulse Aceptar y acepte que Velmora cambie "
                                                  "esos nombres; o indique otra base de datos.")))
        << script.reasons[0].toStdString();
    EXPECT_EQ(preguntas, 2);
    EXPECT_EQ(alPreguntar, antes);
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Path(), casa);
    EXPECT_EQ(Conexion().Scalar("SELECT group_concat(NombreCUE, '|') FROM (SELECT NombreCUE FROM CUENTAS ORDER BY rowid)").toString(),
              QStringLiteral("AÑO|AÑO (2)"));
    EXPECT_EQ(configuredPath(), casa);
}

TEST_F(ConnectionTest, NoPathEndsTheProgramWithTheFatalMessage) {
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", env.path("perdida.mdb"));
    // A wrong path, then the window manager's close (ignored), then an empty box.
    PathDialogScript script({env.path("tampoco.mdb"), kCerrar, QString()});
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
    EXPECT_EQ(script.shownWith, QStringList({QString(), env.path("tampoco.mdb"), env.path("tampoco.mdb")}));
    EXPECT_EQ(script.closedAndStayed, QList<bool>{true});
    ASSERT_EQ(env.prompter.calls.size(), 1);
    EXPECT_EQ(env.prompter.calls[0].prompt, QStringLiteral("No se ha introducido una base de datos apropiada.\r\n"
                                                           "Esto es un error fatal y se sale del programa."));
    EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Critical);
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(configuredPath(), env.path("perdida.mdb")) << "a path that never opened is not stored";
    EXPECT_FALSE(Conexion().IsOpen());
}

// The window manager's close (Alt+F4, the close box) is ignored, as in every dialog without a
// cancel: the path typed stays, and "Aceptar" opens it.
TEST_F(ConnectionTest, ClosingThePathDialogKeepsItAndThePathTyped) {
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", env.path("perdida.mdb"));
    const QString good = env.path("buena.mdb");
    makeDatabase(good, "BUENA");
    QStringList steps;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<frmRuta*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        if (steps.isEmpty()) {
            d->txtBaseDeDatos->setText(good);
            d->close();
            steps << (d->isVisible() ? "sigue" : "cerrado");
            return;
        }
        steps << d->txtBaseDeDatos->text();
        d->CmdAceptar->click();
    });
    timer.start();
    ModBD::AbrirConexion();
    EXPECT_EQ(steps, QStringList({"sigue", good}));
    EXPECT_TRUE(env.prompter.calls.isEmpty()) << "no fatal end";
    EXPECT_EQ(openAccount(), QStringLiteral("BUENA"));
    EXPECT_EQ(configuredPath(), good);
}

// A path given in the dialog is stored only once it has opened: with the default file damaged and
// no other path that opens, nothing is stored, so the default file is the one opened at the next
// start once it is sound again.
TEST_F(ConnectionTest, ARefusedPathIsNeverStoredAndTheDefaultFileStaysTheOneOpened) {
    const QString porDefecto = env.path("VMDB2.mdb");
    makeDamagedDatabase(porDefecto);
    {
        PathDialogScript script({env.path("no existe.mdb"), QString()});
        EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
        ASSERT_EQ(script.reasons.size(), 2);
        EXPECT_EQ(script.reasons[0], QStringLiteral("La base de datos ") + porDefecto +
                                         QStringLiteral(" está dañada y no se usará. Restaure su última copia de seguridad con el botón "
                                                        "\"Restaurar Copia de Seguridad...\" de esta ventana, o indique otra base de "
                                                        "datos."));
    }
    EXPECT_EQ(configuredPath(), QStringLiteral("<ninguna>"));

    QFile::remove(porDefecto);
    makeDatabase(porDefecto, "SANA");
    PathDialogScript none({});
    ModBD::AbrirConexion();
    EXPECT_TRUE(none.shownWith.isEmpty());
    EXPECT_EQ(openAccount(), QStringLiteral("SANA"));
}

// A household file found damaged at start-up: the path dialog says so and names where the restore
// is, and restores a backup itself, with every check the menu's restore makes, into the configured
// file's place; then the program opens it. A refused backup changes nothing and the dialog stays.
TEST_F(ConnectionTest, ADamagedFileIsRestoredFromThePathDialog) {
    const QString path = env.path("VMDB2.mdb");
    const QString backup = env.path("copias/copia.bak");
    const QString notABackup = env.path("copias/otra cosa.bak");
    QDir().mkpath(env.path("copias"));
    WriteWholeFile(notABackup, "no es una copia");
    makeDatabase(path, "DE LA COPIA");
    {
        DbConnection db(QStringLiteral("copia"));
        db.Open(path);
        CopiaSeguridad::Crear(db, backup, QStringLiteral("VMDB2.mdb"));
    }
    QFile::remove(path);
    makeDamagedDatabase(path);
    const QByteArray damaged = ReadWholeFile(path);

    // Each restore: the archive, the two warnings answered Yes, then its closing message.
    for (const QString& archivo : {notABackup, backup}) {
        env.prompter.answerText(archivo);
        env.prompter.answer(Vb::Yes);
        env.prompter.answer(Vb::Yes);
        env.prompter.answer(Vb::OK);
    }
    QStringList reasons;
    QList<bool> unchanged;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<frmRuta*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        reasons << d->lblMotivo->text();
        auto* restaurar = d->findChild<QPushButton*>(QStringLiteral("cmdRestaurarCopia"));
        if (!restaurar) {
            d->CmdAceptar->click();  // no restore offered: the program ends
            return;
        }
        restaurar->click();
        unchanged << (ReadWholeFile(path) == damaged);
    });
    timer.start();
    ModBD::AbrirConexion();
    timer.stop();

    ASSERT_EQ(reasons.size(), 2);
    // In the dialog's own terms: the menus are out of reach, its restore button is not.
    EXPECT_EQ(reasons[0], QStringLiteral("La base de datos ") + path +
                              QStringLiteral(" está dañada y no se usará. Restaure su última copia de seguridad con el botón \"Restaurar "
                                             "Copia de Seguridad...\" de esta ventana, o indique otra base de datos."));
    EXPECT_EQ(unchanged, QList<bool>({true, false})) << "the refused archive changed nothing";
    const QList<PromptCall>& calls = env.prompter.calls;
    ASSERT_EQ(calls.size(), 8);
    EXPECT_EQ(calls[0].kind, PromptCall::OpenFile);
    EXPECT_EQ(calls[0].title, QStringLiteral("Abrir Archivo de Copia de Seguridad"));
    EXPECT_EQ(calls[1].title, QStringLiteral("ATENCIÓN"));
    EXPECT_TRUE(
        calls[3].prompt.startsWith(QStringLiteral("No se ha podido restaurar la Copia de Seguridad. Su Base de Datos no ha "
                                                  "cambiado.\r\n\r\n")))
        << calls[3].prompt.toStdString();
    EXPECT_TRUE(calls[3].prompt.contains(notABackup));
    EXPECT_EQ(calls[4].defaultText, notABackup) << "the file dialog offers the archive chosen before";
    const QString kept = env.path("VMDB2 anterior 2024-06-15 10.30.00.mdb");
    env.expectDamaged(kept);
    EXPECT_EQ(calls[7].prompt, QStringLiteral("Copia de seguridad Restaurada correctamente.\r\n(") + backup +
                                   ")\r\n\r\nEl archivo que había en su lugar se ha guardado como:\r\n" + kept);
    EXPECT_EQ(ReadWholeFile(kept), damaged) << "the damaged file is kept whole";
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Path(), path);
    EXPECT_EQ(openAccount(), QStringLiteral("DE LA COPIA"));
    EXPECT_EQ(configuredPath(), QStringLiteral("<ninguna>")) << "restored where it was looked for: nothing to store";
}

// The setting names a file that is no Velmora database (a document, after a stale or hand-edited
// setting): the path dialog's restore names that file in both warnings, keeps it whole beside the
// restored database under a dated name that its closing message gives, and the program opens the
// restored database in its place.
TEST_F(ConnectionTest, ThePathDialogsRestoreNamesTheFileItReplacesAndKeepsIt) {
    const QString documento = env.path("informe.odt");
    WriteWholeFile(documento, "un documento");
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", documento);
    const QString backup = env.path("copias/copia.bak");
    QDir().mkpath(env.path("copias"));
    makeDatabase(env.path("copias/VMDB2.mdb"), "DE LA COPIA");
    {
        DbConnection db(QStringLiteral("copia"));
        db.Open(env.path("copias/VMDB2.mdb"));
        CopiaSeguridad::Crear(db, backup, QStringLiteral("VMDB2.mdb"));
    }
    env.prompter.answerText(backup);
    env.prompter.answer(Vb::Yes);
    env.prompter.answer(Vb::Yes);
    env.prompter.answer(Vb::OK);
    QStringList reasons;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<frmRuta*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        reasons << d->lblMotivo->text();
        d->findChild<QPushButton*>(QStringLiteral("cmdRestaurarCopia"))->click();
    });
    timer.start();
    ModBD::AbrirConexion();
    timer.stop();

    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons[0].startsWith(DbOpening::TextoNoVelmora(documento))) << reasons[0].toStdString();
    const QList<PromptCall>& calls = env.prompter.calls;
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[1].title, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(calls[1].prompt, QStringLiteral("¡Cuidado!, se va a restaurar la copia de seguridad. Este proceso sustituirá el archivo ") +
                                   documento +
                                   QStringLiteral(" por la copia de seguridad Seleccionada; el archivo se guardará a su lado, con la fecha "
                                                  "de hoy en su nombre. ¿Esta Seguro de querer continuar?"));
    EXPECT_EQ(calls[2].prompt,
              QStringLiteral("¿Desea restaurar la copia de seguridad ") + backup + QStringLiteral(" en el archivo ") + documento + "?");
    const QString kept = env.path("informe anterior 2024-06-15 10.30.00.odt");
    EXPECT_EQ(calls[3].prompt, QStringLiteral("Copia de seguridad Restaurada correctamente.\r\n(") + backup +
                                   ")\r\n\r\nEl archivo que había en su lugar se ha guardado como:\r\n" + kept);
    EXPECT_EQ(ReadWholeFile(kept), QByteArray("un documento"));
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Path(), documento);
    EXPECT_EQ(openAccount(), QStringLiteral("DE LA COPIA"));
}

// Where the database engine cannot start, the user is told which Debian package brings it, its
// page is opened, the error is reported and the program ends. The engine is made to fail its start
// (an allocator whose start fails) in a fresh process of this test program, where no connection
// has been opened yet: the engine can be stopped and set up again only while none is.
TEST_F(ConnectionTest, AnEngineThatCannotStartNamesItsPackageAndEndsTheProgram) {
    const char* const kHijo = "VELMORA_PRUEBA_MOTOR_SIN_ARRANQUE";
    if (qEnvironmentVariableIsEmpty(kHijo)) {
        QProcess child;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QString::fromLatin1(kHijo), QStringLiteral("1"));
        child.setProcessEnvironment(entorno);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ConnectionTest.AnEngineThatCannotStartNamesItsPackageAndEndsTheProgram")});
        ASSERT_TRUE(child.waitForFinished(100000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    sqlite3_mem_methods real;
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_GETMALLOC, &real), SQLITE_OK);
    static sqlite3_mem_methods sinArranque;
    sinArranque = real;
    sinArranque.xInit = [](void*) { return SQLITE_NOMEM; };
    ASSERT_EQ(sqlite3_config(SQLITE_CONFIG_MALLOC, &sinArranque), SQLITE_OK);
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);  // a first start: the default file cannot be made
    sqlite3_shutdown();
    sqlite3_config(SQLITE_CONFIG_MALLOC, &real);

    const QStringList messages = env.prompter.messages();
    ASSERT_GE(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("libsqlite3-0"));
    EXPECT_TRUE(messages[0].contains("\r\n\r\n" + ModBD::PaginaAccesoDatos + "\r\n\r\n"));
    EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly | Vb::Critical);
    EXPECT_EQ(env.launcher.urls, QStringList({ModBD::PaginaAccesoDatos}));
    EXPECT_TRUE(messages[1].startsWith("Error Número: 3706"));  // then the error report
    EXPECT_EQ(configuredPath(), QStringLiteral("<ninguna>"));
    EXPECT_FALSE(QFile::exists(env.path("VMDB2.mdb")));
}
