// Start-up driven end to end with scripted answers: the single running copy, the login, the
// fiscal year, the due periodic entries and the ways start-up ends the program.

#include "BloqueoAjeno.h"
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "ModalDriver.h"
#include "NotAFile.h"
#include "OldDatabases.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "TextosDisco.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/db/Schema.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/PasswordHash.h"
#include "data/program/SingleInstance.h"
#include "mainwindow/FrmEjercicio.h"
#include "mainwindow/Module1Main.h"
#include "mainwindow/QtDataDialogs.h"
#include "mainwindow/frmLogin.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmRuta.h"
#include "mainwindow/frmSplash.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>
#include <optional>

namespace {

const QString kApp = QStringLiteral("Velmora");

// A fresh program folder and settings, the session as it is before a start-up, and everything
// start-up leaves behind put back afterwards.
class Startup : public TestEnvironment {
public:
    Startup() { session.notStarted(); }
    ~Startup() {
        frmMain::unload();
        frmSplash::Descargar();
        Conexion().Close();
        QDir::setCurrent(m_cwd);
        SingleInstance::Release();
    }

    void setShared(const char* key, const QString& value) { SettingsStore::SaveSetting(kApp, "Settings", key, value); }
    void setUser(const char* user, const char* key, const QString& value) {
        SettingsStore::SaveSetting(kApp, QString::fromUtf8(user) + "\\Settings", key, value);
    }
    void addUser(const QString& name, const QString& password) {
        SettingsStore::SaveSetting(kApp, "Usuarios", name.toUpper(), PasswordHash::Hash(password));
    }
    // A database at the default path, ready for Main to open.
    void makeDatabase(const std::function<void(DbConnection&)>& fill = {}) {
        DbConnection db(QStringLiteral("preparar"));
        Schema::CreateDatabase(db, path("VMDB2.mdb"));
        if (fill) fill(db);
        db.Close();
    }

    // Runs start-up; the exit code when it ended the program.
    std::optional<int> runMain() {
        try {
            EXPECT_TRUE(Module1::Main());
        } catch (const ProgramEnded& e) {
            return e.code;
        }
        return std::nullopt;
    }

    ModalDriver modals;

private:
    QString m_cwd = QDir::currentPath();
};

}  // namespace

TEST(StartupTest, FirstStartCreatesTheDatabaseAndShowsTheMainWindow) {
    Startup s;
    ASSERT_FALSE(s.runMain());
    EXPECT_TRUE(QFile::exists(s.path("VMDB2.mdb")));
    ASSERT_TRUE(Conexion().IsOpen());
    EXPECT_EQ(Conexion().Scalar("SELECT VersionVER FROM VERSIONES").toInt(), 3);
    EXPECT_EQ(Module1::session().SeccionGeneral, QStringLiteral("Settings"));
    EXPECT_EQ(Module1::session().UsuarioActual, QStringLiteral("DESCONOCIDO"));
    EXPECT_EQ(Module1::session().SeccionUsuario, QStringLiteral("DESCONOCIDO\\Settings"));
    EXPECT_EQ(Module1::session().SeccionEstado, QStringLiteral("DESCONOCIDO\\Estado"));
    EXPECT_EQ(Module1::session().RutaAplicacion, s.programFolder());
    EXPECT_EQ(QDir::currentPath() + "/", s.programFolder());
    EXPECT_EQ(Module1::session().EjercicioActivo, 2024);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = 2024").toInt(), 1);
    ASSERT_EQ(Module1::session().TiposCuenta.size(), 7);
    EXPECT_EQ(Module1::session().TiposCuenta[0], QStringLiteral("Efectivo"));
    EXPECT_EQ(Module1::session().TiposCuenta[2], QStringLiteral("Tarjeta de Crédito"));
    EXPECT_EQ(Module1::session().TiposCuenta[5], QStringLiteral("Cuenta Vivienda"));
    EXPECT_TRUE(Module1::session().TiposCuenta[6].isEmpty());
    EXPECT_EQ(Module1::FormatoDatosPrincipal().Format(), QStringLiteral("Currency"));
    EXPECT_EQ(Module1::FormatoDatosAlternativo().Format(), QStringLiteral("#,##0"));
    ASSERT_TRUE(frmMain::isLoaded());
    EXPECT_TRUE(frmMain::instance().isVisible());
    EXPECT_EQ(frmMain::instance().windowTitle(), QStringLiteral("Velmora - Versión 2.1.13 - Ejercicio 2024"));
    EXPECT_FALSE(frmSplash::isLoaded());
    EXPECT_TRUE(s.prompter.calls.isEmpty());
    EXPECT_TRUE(s.modals.unexpected.isEmpty());

    // Started again, it opens the same file and finds its year there.
    frmMain::unload();
    Conexion().Close();
    ASSERT_FALSE(s.runMain());
    EXPECT_EQ(QDir::cleanPath(Conexion().Path()), QDir::cleanPath(s.path("VMDB2.mdb")));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EJERCICIOS").toInt(), 1);
}

// Started from a menu, a copy that ended without a word looked like a program that never opens:
// it says in one line that Velmora runs already, and which process that is.
TEST(StartupTest, ASecondRunningCopySaysSoInOneLineAndEnds) {
    Startup s;
    SingleInstance::Release();
    QLockFile other(SingleInstance::LockPath());
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(s.runMain(), 1);
    EXPECT_EQ(s.prompter.messages(), QStringList{QStringLiteral("Velmora ya está abierto en esta sesión (proceso %1); siga trabajando "
                                                                "en esa ventana.")
                                                     .arg(QCoreApplication::applicationPid())});
    EXPECT_FALSE(frmSplash::isLoaded());
    EXPECT_FALSE(frmMain::isLoaded());
    EXPECT_FALSE(QFile::exists(s.path("VMDB2.mdb")));

    // Once the other copy is gone the program starts.
    other.unlock();
    EXPECT_FALSE(s.runMain());
    EXPECT_TRUE(frmMain::isLoaded());
}

// A copy killed at the wrong moment left its lock files empty, in the runtime folder and beside
// the database: they hold nothing, and the next start opens as if they were not there.
TEST(StartupTest, EmptyLockFilesLeftByAKilledCopyDoNotStopTheStart) {
    Startup s;
    s.makeDatabase();
    SingleInstance::Release();
    for (const QString& lock : {SingleInstance::LockPath(), s.path(".VMDB2.mdb.lock")}) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << lock.toStdString();
    }
    EXPECT_FALSE(s.runMain());
    EXPECT_TRUE(s.prompter.calls.isEmpty());
    EXPECT_TRUE(frmMain::isLoaded() && frmMain::instance().isVisible());
    EXPECT_TRUE(Conexion().IsOpen());
}

TEST(StartupTest, TheLoginNamesTheUserAndHisSettingsSections) {
    Startup s;
    s.setShared("Usuarios", "1");
    s.addUser("Ana", "Secreto");
    s.setUser("ANA", "Ejercicios", "1");
    bool splashUp = false, apart = false;
    s.modals.then<frmLogin>([&](frmLogin* login) {
        splashUp = frmSplash::isLoaded() && frmSplash::instance().isVisible();
        // The login stands clear of the splash's text, both on the screen.
        const QRect screen = login->screen()->availableGeometry();
        apart = splashUp && !login->frameGeometry().intersects(frmSplash::instance().frameGeometry()) &&
                screen.contains(login->frameGeometry()) && screen.contains(frmSplash::instance().frameGeometry());
        login->txtUserName->setText("ana");
        login->txtPassword->setText("secreto");
        login->cmdOK->click();
    });
    ASSERT_FALSE(s.runMain());
    EXPECT_EQ(s.modals.handled, QStringList{"frmLogin"});
    EXPECT_TRUE(splashUp);
    EXPECT_TRUE(apart);
    EXPECT_EQ(Module1::session().UsuarioActual, QStringLiteral("ana"));  // as typed
    EXPECT_EQ(Module1::session().SeccionUsuario, QStringLiteral("ANA\\Settings"));
    EXPECT_EQ(Module1::session().SeccionEstado, QStringLiteral("ANA\\Estado"));
    EXPECT_TRUE(Conexion().IsOpen());
}

// A name typed with blanks around it is the user of that name: its sections and its database,
// never those of a name the settings store would read alike. So is a user an earlier build stored
// with blanks around its name.
TEST(StartupTest, ANameTypedWithBlanksLogsInAsTheUserOfThatName) {
    const struct {
        const char* tecleado;
        const char* guardado;
    } casos[] = {{" ana ", "ANA"}, {"Ana", " ANA"}, {" ana", " ANA"}, {"  ANA", " ANA "}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        Startup s;
        s.setShared("RegVer", "1");
        s.setShared("Usuarios", "1");
        SettingsStore::SaveSetting(kApp, "Usuarios", QString::fromUtf8(c.guardado), PasswordHash::Hash("secreto"));
        QDir().mkpath(s.path("ana"));
        {
            DbConnection db(QStringLiteral("preparar"));
            Schema::CreateDatabase(db, s.path("ana/suya.mdb"));
        }
        s.setUser("ANA", "BaseDeDatos", s.path("ana/suya.mdb"));
        s.modals.then<frmLogin>([&](frmLogin* login) {
            login->txtUserName->setText(QString::fromUtf8(c.tecleado));
            login->txtPassword->setText("secreto");
            login->cmdOK->click();
        });
        ASSERT_FALSE(s.runMain());
        EXPECT_EQ(Module1::session().UsuarioActual, QString::fromUtf8(c.tecleado).trimmed());
        EXPECT_EQ(Module1::session().SeccionUsuario, QStringLiteral("ANA\\Settings"));
        EXPECT_EQ(Module1::session().SeccionEstado, QStringLiteral("ANA\\Estado"));
        EXPECT_EQ(Conexion().Path(), s.path("ana/suya.mdb"));
        EXPECT_TRUE(s.prompter.calls.isEmpty());
    }
}

TEST(StartupTest, ACancelledLoginEndsWithoutOpeningTheDatabase) {
    Startup s;
    s.setShared("RegVer", "1");  // settings already in the per-user layout: no migration
    s.setShared("Usuarios", "1");
    s.addUser("ANA", "x");
    s.modals.then<frmLogin>([](frmLogin* login) { login->cmdCancel->click(); });
    EXPECT_EQ(s.runMain(), 0);
    EXPECT_TRUE(s.prompter.calls.isEmpty());
    EXPECT_FALSE(Conexion().IsOpen());
    EXPECT_FALSE(QFile::exists(s.path("VMDB2.mdb")));
    EXPECT_FALSE(frmMain::isLoaded());
    EXPECT_FALSE(frmSplash::isLoaded());
}

TEST(StartupTest, WithoutLoginsOrUsersTheUserIsUnknown) {
    // (value of "Usuarios", whether a user is stored)
    const std::vector<std::pair<std::optional<QString>, bool>> cases = {
        {std::nullopt, true}, {"0", true}, {"2", true}, {"sí", true},  // text that is no number: logins off
        {"1", false},                                                  // logins on, nobody to log in
    };
    for (const auto& [usuarios, withUser] : cases) {
        Startup s;
        if (usuarios) s.setShared("Usuarios", *usuarios);
        if (withUser) s.addUser("ANA", "x");
        ASSERT_FALSE(s.runMain()) << usuarios.value_or("(missing)").toStdString();
        EXPECT_TRUE(s.modals.handled.isEmpty());
        EXPECT_TRUE(s.modals.unexpected.isEmpty()) << usuarios.value_or("(missing)").toStdString();
        EXPECT_EQ(Module1::session().UsuarioActual, QStringLiteral("DESCONOCIDO"));
        EXPECT_TRUE(frmMain::instance().isVisible());
    }
}

TEST(StartupTest, EjerciciosZeroAsksForTheYearBeforeTheMainWindowShows) {
    Startup s;
    s.setUser("DESCONOCIDO", "Ejercicios", "0");
    s.makeDatabase([](DbConnection& db) {
        for (int y : {2022, 2023}) db.Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (?)", {y});
    });
    bool mainHidden = false;
    QStringList years;
    s.modals.then<FrmEjercicio>([&](FrmEjercicio* chooser) {
        mainHidden = frmMain::isLoaded() && !frmMain::instance().isVisible();
        for (int i = 0; i < chooser->CmbEjercicio->count(); ++i) years << chooser->CmbEjercicio->itemText(i);
        chooser->CmbEjercicio->setCurrentIndex(0);
        chooser->CmdAceptar->click();
    });
    ASSERT_FALSE(s.runMain());
    EXPECT_TRUE(mainHidden);
    EXPECT_EQ(years, (QStringList{"2022", "2023"}));
    EXPECT_EQ(Module1::session().EjercicioActivo, 2022);
    EXPECT_EQ(frmMain::instance().windowTitle(), QStringLiteral("Velmora - Versión 2.1.13 - Ejercicio 2022"));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = 2024").toInt(), 0);
}

TEST(StartupTest, ClosingTheYearChooserAtStartUpKeepsTheCurrentYear) {
    Startup s;
    s.setUser("DESCONOCIDO", "Ejercicios", "0");
    s.prompter.answerText("2010");  // the first year, asked for before the chooser shows
    s.modals.then<FrmEjercicio>([](FrmEjercicio* chooser) { chooser->close(); });
    ASSERT_FALSE(s.runMain());
    EXPECT_EQ(s.modals.handled, QStringList{"FrmEjercicio"});
    EXPECT_EQ(Module1::session().EjercicioActivo, 2024);
    EXPECT_EQ(frmMain::instance().windowTitle(), QStringLiteral("Velmora - Versión 2.1.13 - Ejercicio 2024"));
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM EJERCICIOS").toInt(), 2);
}

TEST(StartupTest, EjerciciosMissingOrUnreadableUsesTheCurrentYear) {
    for (const char* value : {"", "1", "uno"}) {
        Startup s;
        if (*value) s.setUser("DESCONOCIDO", "Ejercicios", value);
        ASSERT_FALSE(s.runMain()) << value;
        EXPECT_TRUE(s.modals.handled.isEmpty()) << value;
        EXPECT_TRUE(s.modals.unexpected.isEmpty()) << value;
        EXPECT_EQ(Module1::session().EjercicioActivo, 2024) << value;
    }
}

TEST(StartupTest, DuePeriodicEntriesAreOfferedOnceTheMainWindowShows) {
    Startup s;
    s.makeDatabase([](DbConnection& db) {
        db.Execute("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('CAJA', 'Efectivo')");
        for (const char* d : {"2024-03-01", "2024-06-01"})
            db.Execute(
                "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, NotasAPP, CuentaAPP) "
                "VALUES (?, 'TRASPASO', 'Alquiler', ?, '', 'CAJA')",
                {QDate::fromString(d, Qt::ISODate), QVariant::fromValue(M("-500"))});
    });
    QList<bool> mainVisible;
    s.prompter.onMessage = [&](const PromptCall&) {
        mainVisible << (frmMain::isLoaded() && frmMain::instance().isVisible() && !frmSplash::isLoaded());
        return 0;
    };
    s.prompter.answer(Vb::Yes);
    s.prompter.answer(Vb::No);
    ASSERT_FALSE(s.runMain());
    EXPECT_EQ(mainVisible, (QList<bool>{true, true}));
    EXPECT_EQ(Conexion().Scalar("SELECT FechaAPU FROM APUNTES").toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(Conexion().Scalar("SELECT FechaAPP FROM APUPER").toString(), QStringLiteral("2024-06-01"));
}

// Another program takes the database while the due payments are offered. Cancelar at its question
// gives up the posting of that one payment, as the question says: it stays due, the program goes
// on to the next question and the main window stays. Reintentar once the lock is gone posts it.
TEST(StartupTest, APaymentGivenUpAtTheLockStaysDueAndTheProgramGoesOn) {
    for (const bool reintentar : {false, true}) {
        SCOPED_TRACE(reintentar ? "Reintentar" : "Cancelar");
        Startup s;
        s.makeDatabase([](DbConnection& db) {
            db.Execute("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('CAJA', 'Efectivo')");
            for (const char* d : {"2024-03-01", "2024-04-01", "2024-05-01"})
                db.Execute(
                    "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, NotasAPP, CuentaAPP) "
                    "VALUES (?, 'TRASPASO', 'Alquiler', ?, '', 'CAJA')",
                    {QDate::fromString(d, Qt::ISODate), QVariant::fromValue(M("-500"))});
        });
        const QString pregunta = EsperaBloqueo::TextoBloqueada(s.path("VMDB2.mdb"));
        std::optional<BloqueoAjeno> otro;
        int pagos = 0;
        s.prompter.onMessage = [&](const PromptCall& c) {
            if (c.prompt == pregunta) {
                // The other program lets go either way: Cancelar has given that payment up.
                otro.reset();
                return int(reintentar ? Vb::Retry : Vb::Cancel);
            }
            // The second payment is answered Sí once the other program holds the database.
            if (c.prompt.startsWith("¿Desea importar") && ++pagos == 2) otro.emplace(s.path("VMDB2.mdb"));
            return int(Vb::Yes);
        };
        const std::optional<int> fin = s.runMain();
        otro.reset();
        EXPECT_FALSE(fin.has_value()) << "the program ended with " << fin.value_or(0);
        EXPECT_TRUE(frmMain::isLoaded() && frmMain::instance().isVisible());
        const QStringList mensajes = s.prompter.messages();
        ASSERT_EQ(mensajes.size(), 4) << mensajes.join('|').toStdString();
        EXPECT_EQ(mensajes[2], pregunta);
        EXPECT_TRUE(mensajes[3].contains("01/05/2024")) << mensajes[3].toStdString();
        const auto fechas = [](const char* sql) {
            QStringList out;
            for (const auto& fila : Conexion().Query(QString::fromUtf8(sql)).Rows()) out << fila.value(0).toString();
            return out;
        };
        if (reintentar) {
            EXPECT_EQ(fechas("SELECT FechaAPU FROM APUNTES ORDER BY FechaAPU"), (QStringList{"2024-03-01", "2024-04-01", "2024-05-01"}));
            EXPECT_TRUE(fechas("SELECT FechaAPP FROM APUPER").isEmpty());
        } else {
            EXPECT_EQ(fechas("SELECT FechaAPU FROM APUNTES ORDER BY FechaAPU"), (QStringList{"2024-03-01", "2024-05-01"}));
            EXPECT_EQ(fechas("SELECT FechaAPP FROM APUPER"), QStringList{"2024-04-01"});
        }
    }
}

// Another program takes the database once the year is chosen, and the user gives up the reading of
// the due payments at its question: none is offered, all stay due, and the program goes on with
// its main window.
TEST(StartupTest, DuePaymentsWhoseReadingIsGivenUpAtTheLockStayDue) {
    Startup s;
    s.setUser("DESCONOCIDO", "Ejercicios", "0");
    s.makeDatabase([](DbConnection& db) {
        db.Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (2024)");
        db.Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, NotasAPP, CuentaAPP) "
            "VALUES ('2024-03-01', 'TRASPASO', 'Alquiler', ?, '', 'CAJA')",
            {QVariant::fromValue(M("-500"))});
    });
    const QString pregunta = EsperaBloqueo::TextoBloqueada(s.path("VMDB2.mdb"));
    std::optional<BloqueoAjeno> otro;
    s.modals.then<FrmEjercicio>([&](FrmEjercicio* chooser) {
        otro.emplace(s.path("VMDB2.mdb"));
        chooser->CmdAceptar->click();
    });
    s.prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : Vb::No); };
    const std::optional<int> fin = s.runMain();
    otro.reset();
    EXPECT_FALSE(fin.has_value()) << "the program ended with " << fin.value_or(0);
    EXPECT_TRUE(frmMain::isLoaded() && frmMain::instance().isVisible());
    EXPECT_EQ(s.prompter.messages(), QStringList{pregunta});
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUPER").toInt(), 1);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 0);
}

// Another program takes the database as the user answers Sí to the upgrades of an older file, and
// the user gives up at its question: start-up goes on as after No, with the file as No leaves it
// and the main window up, and the user reads that the file was not upgraded, and why. So too after
// Sí at the offer to rename accounts whose names clash: the renames, which the user accepted, stay.
// Reintentar, once the other program has let go, upgrades the file.
TEST(StartupTest, CancelarAtTheLockDuringTheUpgradesGoesOnAsNoDoes) {
    const QString actualizar = QStringLiteral("La Base de Datos necesita ser actualizada. ¿Desea Continuar?");
    enum Respuesta { No, Cancelar, Reintentar };
    for (const bool choque : {false, true}) {
        SCOPED_TRACE(choque ? "accounts whose names clash" : "version 2");
        QByteArray trasNo;
        for (const Respuesta respuesta : {No, Cancelar, Reintentar}) {
            SCOPED_TRACE(respuesta == No ? "No" : respuesta == Cancelar ? "Cancelar" : "Reintentar");
            Startup s;
            const QString path = s.path("VMDB2.mdb");
            OldDatabase::Create(path, 2);
            if (choque) {
                SecondConnection antigua(path);
                antigua.exec(QString::fromUtf8("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo'), ('AÑO', 'Efectivo')"));
            }
            const QString pregunta = EsperaBloqueo::TextoBloqueada(path);
            std::optional<BloqueoAjeno> otro;
            s.prompter.onMessage = [&](const PromptCall& c) {
                if (c.prompt == actualizar) {
                    if (respuesta == No) return int(Vb::No);
                    otro.emplace(path);
                    return int(Vb::Yes);
                }
                if (c.prompt == pregunta) {
                    otro.reset();
                    return int(respuesta == Reintentar ? Vb::Retry : Vb::Cancel);
                }
                return int(c.prompt.contains(QStringLiteral("¿Desea cambiar esos nombres")) ? Vb::Yes : 0);
            };
            const std::optional<int> fin = s.runMain();
            otro.reset();
            EXPECT_FALSE(fin.has_value()) << "the program ended with " << fin.value_or(0);
            EXPECT_TRUE(frmMain::isLoaded() && frmMain::instance().isVisible());
            ASSERT_TRUE(Conexion().IsOpen());
            EXPECT_EQ(Conexion().Scalar("SELECT VersionVER FROM VERSIONES").toInt(), respuesta == Reintentar ? 3 : 2);
            if (choque) {
                EXPECT_EQ(Conexion().Scalar(QString::fromUtf8("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'AÑO (2)'")).toInt(), 1);
            }
            QStringList mensajes = s.prompter.messages();
            if (choque && !mensajes.isEmpty()) mensajes.removeFirst();  // the offer to rename
            if (respuesta == Cancelar) {
                EXPECT_EQ(mensajes, QStringList({actualizar, pregunta, ModBD::TextoActualizacionAbandonada(path, 2, 2)}));
            }
            Conexion().Close();
            if (respuesta == No) trasNo = ReadWholeFile(path);
            if (respuesta == Cancelar) {
                EXPECT_EQ(ReadWholeFile(path), trasNo) << "not as No leaves it";
            }
        }
    }
}

// A disk that refuses what start-up has to write ends nothing by an uncaught exception. Once the
// main window is up (a due periodic entry answered Sí), the user reads why and the program goes on
// with what it holds, the entry still due for the next start; before it (a new year to note),
// start-up ends as a fatal error ends, with the disk's reason.
TEST(StartupTest, ADiskThatRefusesWhatStartUpWritesIsToldAndEndsNothingByAccident) {
    const struct {
        const char* name;
        bool anioAnotado;  // the current year is in the database already
        int error;
        qint32 numero;
    } cases[] = {
        {"a due periodic entry, full disk", true, ENOSPC, ErrNum::DatabaseFull},
        {"a due periodic entry, failing disk", true, EIO, ErrNum::DatabaseDiskError},
        {"a new year, full disk", false, ENOSPC, ErrNum::DatabaseFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Startup s;
        s.makeDatabase([&](DbConnection& db) {
            if (c.anioAnotado) db.Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (2024)");
            db.Execute("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('CAJA', 'Efectivo')");
            db.Execute(
                "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, NotasAPP, CuentaAPP) "
                "VALUES ('2024-03-01', 'TRASPASO', 'Alquiler', ?, '', 'CAJA')",
                {QVariant::fromValue(M("-500"))});
        });
        s.prompter.answer(Vb::Yes);
        std::optional<int> fin;
        {
            DiscoQueFalla disco(s.programFolder(), 0, c.error);
            fin = s.runMain();
        }
        const QString texto = TextoDiscoEsperado(c.numero, s.path("VMDB2.mdb"));
        const QStringList mensajes = s.prompter.messages();
        if (c.anioAnotado) {
            EXPECT_FALSE(fin);
            EXPECT_TRUE(frmMain::isLoaded() && frmMain::instance().isVisible());
            ASSERT_EQ(mensajes.size(), 2);
            EXPECT_TRUE(mensajes[0].startsWith("¿Desea importar a la Base de datos el siguiente apunte?"));
            EXPECT_EQ(mensajes[1],
                      "No se han podido anotar los apuntes periódicos pendientes; se le volverán a ofrecer la próxima vez "
                      "que inicie Velmora.\r\n\r\n" +
                          texto);
            // Nothing of it was stored: it is still due, and the program reads on.
            EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 0);
            EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUPER").toInt(), 1);
        } else {
            EXPECT_EQ(fin, 1);
            ASSERT_EQ(s.prompter.calls.size(), 1);
            EXPECT_EQ(s.prompter.calls[0].prompt, texto + "\r\n\r\nEste error es fatal. Se abandona la aplicación");
            EXPECT_EQ(s.prompter.calls[0].title, QStringLiteral("Error Fatal"));
            EXPECT_FALSE(frmSplash::isLoaded());
        }
        EXPECT_TRUE(QDir(s.programFolder()).entryList({"ErrLog_*"}, QDir::Files).isEmpty()) << "an error was reported";
    }
}

// A settings file the disk will not take at start-up is told, and what follows is said. A new
// installation, which has no settings to move, opens without saving them (the first start has no
// older file to keep, and the message does not claim one). An older installation whose settings
// must be moved to the per-user layout (its database path, its logins) cannot go on without them:
// it says so and ends, its settings file and database as they were.
TEST(StartupTest, ASettingsFileTheDiskRefusesAtStartUpIsToldAndWhatFollowsIsSaid) {
    const QString razon = QStringLiteral("No se ha podido guardar la configuración en el archivo ");
    {
        SCOPED_TRACE("first start");
        Startup s;
        std::optional<int> fin;
        {
            DiscoQueFalla disco(s.settingsFolder(), 0, ENOSPC);
            fin = s.runMain();
            EXPECT_GT(disco.rechazos(), 0);
        }
        EXPECT_FALSE(fin);
        EXPECT_TRUE(frmMain::isLoaded() && frmMain::instance().isVisible());
        EXPECT_TRUE(Conexion().IsOpen());
        // The re-layout's save, then start-up's next one: neither claims an older file.
        const QString archivo = razon + QDir::toNativeSeparators(SettingsStore::fileFor(kApp)) + ": disco lleno.\r\n\r\n";
        EXPECT_EQ(
            s.prompter.messages(),
            QStringList({archivo + "Velmora se abre sin guardar su configuración; lo volverá a intentar la próxima vez que se inicie.",
                         archivo + "Velmora sigue sin guardar su configuración."}));
        EXPECT_FALSE(QFile::exists(SettingsStore::fileFor(kApp)));
        EXPECT_TRUE(QDir(s.programFolder()).entryList({"ErrLog_*"}, QDir::Files).isEmpty());
    }
    {
        SCOPED_TRACE("an older installation's settings");
        Startup s;
        s.makeDatabase();
        s.setShared("BaseDeDatos", s.path("VMDB2.mdb"));
        s.setShared("RegVer", "0");
        const QByteArray ajustes = ReadWholeFile(SettingsStore::fileFor(kApp));
        const QByteArray base = ReadWholeFile(s.path("VMDB2.mdb"));
        std::optional<int> fin;
        {
            DiscoQueFalla disco(s.settingsFolder(), 0, ENOSPC);
            fin = s.runMain();
        }
        EXPECT_EQ(fin, 1);
        ASSERT_EQ(s.prompter.calls.size(), 1);
        EXPECT_EQ(s.prompter.calls[0].prompt, razon + QDir::toNativeSeparators(SettingsStore::fileFor(kApp)) +
                                                  ": disco lleno.\r\n\r\nEl archivo conserva la configuración anterior, que Velmora "
                                                  "tiene que poner al día para saber qué base de datos abrir y quién puede entrar."
                                                  "\r\n\r\nEste error es fatal. Se abandona la aplicación");
        EXPECT_EQ(s.prompter.calls[0].title, QStringLiteral("Error Fatal"));
        EXPECT_EQ(ReadWholeFile(SettingsStore::fileFor(kApp)), ajustes);
        EXPECT_EQ(ReadWholeFile(s.path("VMDB2.mdb")), base);
        EXPECT_FALSE(frmMain::isLoaded() && frmMain::instance().isVisible());
    }
}

TEST(StartupTest, MainsOwnDatabaseFailureIsFatalAndOthersAreReported) {
    struct Case {
        QStringList stack;
        qint32 number;
        bool fatal;
    } cases[] = {
        {{"Module1.Main"}, ErrNum::ProviderError, true},
        {{"Module1.Main", "Module1.EjercicioPorDefecto"}, ErrNum::ProviderError, false},
        {{"Module1.Main"}, ErrNum::TypeMismatch, false},
    };
    for (const Case& c : cases) {
        TestEnvironment env;
        ControlErrores().SetStack(c.stack);
        const VbError error(c.number, "fallo");
        ControlErrores().SetStack({});
        std::optional<int> code;
        try {
            Module1::TratarErrorArranque(error);
        } catch (const ProgramEnded& e) {
            code = e.code;
        }
        ASSERT_TRUE(code.has_value());
        EXPECT_NE(*code, 0);
        ASSERT_FALSE(env.prompter.calls.isEmpty());
        const PromptCall& first = env.prompter.calls.first();
        if (c.fatal) {
            EXPECT_EQ(env.prompter.calls.size(), 1);
            EXPECT_EQ(first.title, QStringLiteral("Error Fatal"));
            EXPECT_EQ(first.style, Vb::OKOnly | Vb::Critical);
            EXPECT_EQ(first.prompt, QStringLiteral("No se ha encontrado la base de datos: VMDB2.mdb\r\n"
                                                   "Asegurese de que se encuentra en el subdirectorio de la aplicación.\r\n"
                                                   "Si no recupera la base de datos, tendrá que reinstalar Velmora\r\n\r\n"
                                                   "Este error es fatal. Se abandona la aplicación"));
        } else {
            EXPECT_NE(first.title, QStringLiteral("Error Fatal"));
            EXPECT_TRUE(first.prompt.startsWith(QStringLiteral("Error Número: "))) << first.prompt.toStdString();
        }
    }
}

TEST(StartupTest, AFailureInAStepIsReportedAndEndsTheProgram) {
    Startup s;
    // The file refuses the new fiscal year.
    s.makeDatabase([](DbConnection& db) {
        db.ExecuteScript("CREATE TRIGGER sin_ejercicios BEFORE INSERT ON EJERCICIOS BEGIN SELECT RAISE(ABORT, 'no'); END");
    });
    const std::optional<int> code = s.runMain();
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    ASSERT_FALSE(s.prompter.calls.isEmpty());
    EXPECT_TRUE(s.prompter.calls.first().prompt.startsWith(QStringLiteral("Error Número: ")));
    EXPECT_FALSE(frmSplash::isLoaded());
    EXPECT_TRUE(s.prompter.calls.first().prompt.contains(QStringLiteral("Programa Detenido")));
}

TEST(StartupTest, AMissingDatabaseIsAskedForUntilAnEmptyPathEndsTheProgram) {
    Startup s;
    s.setShared("RegVer", "1");
    s.setUser("DESCONOCIDO", "BaseDeDatos", s.path("perdida.mdb"));
    const QString wrong = s.path("tampoco.mdb");
    QStringList shownWith;
    s.modals.then<frmRuta>([&](frmRuta* d) {
        shownWith << d->txtBaseDeDatos->text();
        d->txtBaseDeDatos->setText(wrong);
        d->CmdAceptar->click();
    });
    s.modals.then<frmRuta>([&](frmRuta* d) {
        shownWith << d->txtBaseDeDatos->text();  // the wrong path is still there
        d->txtBaseDeDatos->clear();
        d->CmdAceptar->click();
    });
    EXPECT_EQ(s.runMain(), 1);
    EXPECT_EQ(shownWith, QStringList({QString(), wrong}));
    ASSERT_EQ(s.prompter.calls.size(), 1);
    EXPECT_EQ(s.prompter.calls[0].prompt, QStringLiteral("No se ha introducido una base de datos apropiada.\r\n"
                                                         "Esto es un error fatal y se sale del programa."));
    EXPECT_FALSE(Conexion().IsOpen());
    EXPECT_FALSE(frmMain::isLoaded());
    EXPECT_FALSE(QFile::exists(s.path("VMDB2.mdb")));  // a configured file is never replaced by a new one
    frmRuta::unload();
}

// Start-up beside another program's lock on the database: the splash says at once that the
// program waits, and why, and the line goes when the wait ends; start-up then goes on.
TEST(StartupTest, WhileTheDatabaseIsLockedTheSplashSaysThatTheProgramWaits) {
    Startup s;
    s.makeDatabase();
    const QString path = s.path("VMDB2.mdb");
    struct Vistas : QtDataDialogs {
        Vistas() { DataDialogs::setInstance(this); }
        ~Vistas() override { DataDialogs::setInstance(nullptr); }
        void AvisarEspera(const QString& texto) override {
            QtDataDialogs::AvisarEspera(texto);
            const QLabel* linea = frmSplash::isLoaded() && frmSplash::instance().isVisible()
                                      ? frmSplash::instance().findChild<QLabel*>(QStringLiteral("lblEspera"))
                                      : nullptr;
            textos << (linea && linea->isVisible() ? linea->text() : QStringLiteral("<sin splash>"));
        }
        QStringList textos;
    } vistas;
    EsperaBloqueo::SetBusyTimeout(150);
    SecondConnection other(path);
    other.holdExclusiveLock();
    s.prompter.onMessage = [&](const PromptCall& c) {
        if (c.prompt != EsperaBloqueo::TextoBloqueada(path)) return 0;
        other.commit();
        return int(Vb::Retry);
    };
    const std::optional<int> code = s.runMain();
    EsperaBloqueo::SetBusyTimeout(5000);
    EXPECT_FALSE(code.has_value());
    EXPECT_EQ(vistas.textos, QStringList({EsperaBloqueo::TextoEsperando(path), QString()}));
    EXPECT_TRUE(frmMain::instance().isVisible());
}

TEST(StartupTest, TheUpdateReminderComesLastUnlessSwitchedOff) {
    struct Row {
        const char* recordatorio;  // "" for not stored
        bool reminded;
    } rows[] = {{"", true}, {"0", true}, {"1", false}, {"uno", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.recordatorio);
        Startup s;
        if (*row.recordatorio) s.setUser("DESCONOCIDO", "Recordatorio", row.recordatorio);
        s.setShared("FechaUltimoUpdate", "2024-04-01");
        s.makeDatabase([](DbConnection& db) {
            db.Execute(
                "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, NotasAPP, CuentaAPP) "
                "VALUES (?, 'TRASPASO', 'Alquiler', ?, '', 'CAJA')",
                {QDate(2024, 3, 1), QVariant::fromValue(M("-500"))});
        });
        QList<bool> mainVisible;
        s.prompter.onMessage = [&](const PromptCall&) {
            mainVisible << (frmMain::isLoaded() && frmMain::instance().isVisible());
            return 0;
        };
        s.prompter.answer(Vb::No);  // the periodic entry
        s.prompter.answer(Vb::No);  // the reminder, when it comes
        ASSERT_FALSE(s.runMain());
        const QStringList messages = s.prompter.messages();
        ASSERT_EQ(messages.size(), row.reminded ? 2 : 1);
        if (row.reminded) {
            EXPECT_TRUE(messages[1].startsWith("Hace mas de 30 días que no comprueba en Internet")) << messages[1].toStdString();
            EXPECT_EQ(mainVisible, (QList<bool>{true, true}));
        }
        EXPECT_EQ(SettingsStore::GetSetting(kApp, "Settings", "FechaUltimoUpdate"), QStringLiteral("2024-04-01"));
        EXPECT_TRUE(s.launcher.urls.isEmpty());
    }
}

TEST(StartupTest, TheFirstStartOnlyStartsTheUpdateCount) {
    Startup s;
    ASSERT_FALSE(s.runMain());
    EXPECT_EQ(s.prompter.messageCount(), 0);
    EXPECT_EQ(SettingsStore::GetSetting(kApp, "Settings", "FechaUltimoUpdate"), QStringLiteral("2024-06-15"));
}

// A backup or a restore killed last time left its work files: the next start removes them, and
// nothing else that only looks like them.
TEST(StartupTest, TheStartClearsWhatAKilledBackupOrRestoreLeftAndNothingElse) {
    Startup s;
    s.makeDatabase();
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(ended.waitForStarted(30000));
    const QString muerto = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished(30000));
    QTemporaryDir tmp, destino;
    const auto escribir = [](const QString& ruta, const QByteArray& datos) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    };
    escribir(s.path(".velmora-restaurar-" + muerto + "-a1b2c3/VMDB2.mdb"), "media base de datos");
    escribir(s.path(".velmora-restaurar-1-d4e5f6/VMDB2.mdb"), "de un proceso que sigue");
    escribir(s.path(".velmora-restaurar-notas"), "del usuario");
    escribir(tmp.filePath("velmora-copia-" + muerto + "-g7h8i9/VMDB2.mdb"), "instantánea");
    escribir(tmp.filePath("velmora-copia-" + muerto + "-g7h8i9/destino"), destino.path().toUtf8());
    escribir(destino.filePath(".velmora-copia-" + muerto + "-j1k2l3"), "archivo a medias");
    escribir(destino.filePath(".velmora-copia-" + muerto + "-j1k2l3.Zx9Yw8"), "el de libzip");
    escribir(destino.filePath("copia.bak"), "la copia de ayer");

    const QByteArray tmpAntes = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    const std::optional<int> code = s.runMain();
    if (tmpAntes.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", tmpAntes);
    ASSERT_FALSE(code);

    QStringList carpeta = QDir(s.programFolder()).entryList({".velmora*"}, QDir::AllEntries | QDir::Hidden);
    EXPECT_EQ(carpeta, QStringList({".velmora-restaurar-1-d4e5f6", ".velmora-restaurar-notas"}));
    EXPECT_EQ(QDir(tmp.path()).entryList({"velmora*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"copia.bak"});
}

// A settings file that is not a plain file of settings is told before anything reads it, instead
// of holding the start at the splash (a FIFO) or for minutes (a huge file). Without the program's
// own settings start-up stops: they hold the logins and the database's path. Without the note of
// the last close it goes on, and the database is read whole.
TEST(StartupTest, SettingsFilesThatAreNotFilesOfSettingsAreToldBeforeTheSplash) {
    struct Case {
        const char* file;
        bool fifo;
        const char* reason;
        bool starts;
    } cases[] = {
        {"Velmora.ini", true, "es una tubería con nombre (FIFO), no un archivo normal", false},
        {"Velmora.ini", false, "ocupa 3 MB y no puede pasar de 1 MB", false},
        {"Velmora Cierres.ini", true, "es una tubería con nombre (FIFO), no un archivo normal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " fifo" : " large"));
        Startup s;
        s.makeDatabase();
        QDir().mkpath(s.settingsFolder());
        const QString file = QDir(s.settingsFolder()).filePath(QString::fromUtf8(c.file));
        QFile::remove(file);  // the note the database's making left
        std::unique_ptr<FifoAt> fifo;
        if (c.fifo) {
            fifo = std::make_unique<FifoAt>(file, FifoAt::Side::Read);
            ASSERT_TRUE(fifo->made());
        } else {
            WriteLargeFile(file, 3 * 1024 * 1024, "[Settings]\nRegVer=1\n");
        }
        const QString refusal = "No se puede leer la configuración del archivo " + file + ": " + c.reason + ".";
        if (c.starts) {
            ASSERT_FALSE(s.runMain());
            EXPECT_TRUE(frmMain::isLoaded());
            ASSERT_FALSE(s.prompter.calls.isEmpty()) << SettingsStore::Refusal("Velmora Cierres").toStdString();
            EXPECT_EQ(s.prompter.calls[0].prompt,
                      refusal + "\r\n\r\nLa base de datos se leerá entera al abrirla y su cierre no se anotará.");
            EXPECT_EQ(s.prompter.calls[0].style, Vb::Exclamation);
        } else {
            EXPECT_EQ(s.runMain(), 1);
            EXPECT_FALSE(frmMain::isLoaded());
            EXPECT_FALSE(frmSplash::isLoaded());
            ASSERT_EQ(s.prompter.calls.size(), 1);
            EXPECT_EQ(s.prompter.calls[0].prompt, refusal +
                                                      "\r\n\r\nCorrija o aparte ese archivo y vuelva a iniciar Velmora.\r\n\r\n"
                                                      "Este error es fatal. Se abandona la aplicación");
            EXPECT_EQ(s.prompter.calls[0].style, Vb::Critical);
            EXPECT_EQ(s.prompter.calls[0].title, QStringLiteral("Error Fatal"));
            EXPECT_FALSE(Conexion().IsOpen());
        }
        if (fifo) {
            EXPECT_FALSE(fifo->opened()) << "the FIFO was opened";
        }
        EXPECT_TRUE(s.modals.unexpected.isEmpty());
    }
}
