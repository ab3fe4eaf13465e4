// One running copy per database file: the lock beside the database refuses any other copy that
// would open the same file, whatever its user's runtime folder and however the path is written,
// and a file another program replaced under the open database is named as such.

#include "NotAFile.h"
#include "ScriptedDataDialogs.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/DbOpening.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/SingleInstance.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

TEST(SingleCopyTest, AnotherCopyHoldingTheDatabaseIsRefusedHoweverItsPathIsWritten) {
    TestDatabase t;
    Conexion().Close();
    SingleInstance::ReleaseDatabase();
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", t.dbPath());
    ASSERT_TRUE(QFile::link(t.dbPath(), t.path("enlace.mdb")));
    const QString otraForma = t.path("sub/../VMDB2.mdb");
    ASSERT_TRUE(QDir().mkpath(t.path("sub")));

    // Another copy, started with a runtime folder of its own, holds the file.
    QLockFile other(SingleInstance::DatabaseLockPath(t.dbPath()));
    other.setStaleLockTime(0);
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(SingleInstance::DatabaseLockPath(t.path("enlace.mdb")), SingleInstance::DatabaseLockPath(t.dbPath()));
    EXPECT_EQ(QFileInfo(SingleInstance::DatabaseLockPath(t.dbPath())).fileName(), QStringLiteral(".VMDB2.mdb.lock"));

    ScriptedDataDialogs dialogs;
    dialogs.answerPath(t.path("enlace.mdb"));
    dialogs.answerPath(otraForma);
    t.prompter.answer(Vb::OK);
    EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
    EXPECT_EQ(dialogs.reasons, QStringList({SingleInstance::TextoEnUso(t.dbPath()), SingleInstance::TextoEnUso(t.path("enlace.mdb")),
                                            SingleInstance::TextoEnUso(otraForma)}));
    EXPECT_TRUE(dialogs.reasons.value(0).contains("está abierta en otra copia de Velmora"));
    EXPECT_FALSE(Conexion().IsOpen());

    // Once the other copy has gone, the file opens, and this copy holds it in turn.
    other.unlock();
    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", t.dbPath());
    ScriptedDataDialogs none;
    ModBD::AbrirConexion();
    EXPECT_TRUE(Conexion().IsOpen());
    EXPECT_TRUE(none.reasons.isEmpty());
    QLockFile third(SingleInstance::DatabaseLockPath(t.dbPath()));
    third.setStaleLockTime(0);
    EXPECT_FALSE(third.tryLock(0));
    // Opening it again in this copy (after a restore, a change of options) keeps its own lock.
    ModBD::AbrirConexion();
    EXPECT_TRUE(Conexion().IsOpen());
    SingleInstance::ReleaseDatabase();
    EXPECT_TRUE(third.tryLock(0));
}

// The engine refuses to write into a file replaced under it: the user is told that, not that the
// file is read-only.
TEST(SingleCopyTest, APostingIntoAFileReplacedUnderTheProgramNamesTheReplacement) {
    TestDatabase t;
    t.addYear(2024);
    ASSERT_TRUE(QFile::copy(t.dbPath(), t.path("restaurada.mdb")));
    ASSERT_EQ(::rename(QFile::encodeName(t.path("restaurada.mdb")).constData(), QFile::encodeName(t.dbPath()).constData()), 0);
    try {
        Conexion().Execute("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (2025)");
        ADD_FAILURE() << "written into a replaced file";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::DatabaseReadOnly);
        EXPECT_TRUE(e.description().contains("ha sido sustituida o movida por otro programa")) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains("solo lectura")) << e.description().toStdString();
    }
    Conexion().Close();
}

// The database's path is checked before a lock file is made beside it: a path setting that names
// a device, a FIFO, a folder or nothing at all leaves no lock file in its folder ("/dev/null" made
// "/dev/.null.lock"), and the user is asked for the path with the reason. (A FIFO stands for the
// device here: a lock beside a link to /dev/null would be made in /dev.)
TEST(SingleCopyTest, NoLockFileBesideAPathThatIsNoDatabase) {
    TestDatabase t;
    Conexion().Close();
    SingleInstance::ReleaseDatabase();
    ASSERT_TRUE(QDir().mkpath(t.path("carpeta.mdb")));
    FifoAt fifo(t.path("fifo.mdb"), FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    // A link that leads to itself, and one that leads nowhere.
    ASSERT_TRUE(QFile::link(t.path("bucle.mdb"), t.path("bucle.mdb")));
    ASSERT_TRUE(QFile::link(t.path("nada.mdb"), t.path("roto.mdb")));
    const auto noSePuede = [&](const char* nombre, const char* motivo) {
        return QStringLiteral("No se puede usar ") + t.path(nombre) + QStringLiteral(" como base de datos: ") + QString::fromUtf8(motivo) +
               QLatin1Char('.');
    };
    struct Case {
        const char* name;
        QString reason;
    } cases[] = {
        {"carpeta.mdb", noSePuede("carpeta.mdb", "es una carpeta, no un archivo")},
        {"fifo.mdb", noSePuede("fifo.mdb", "es una tubería con nombre (FIFO), no un archivo normal")},
        {"bucle.mdb", noSePuede("bucle.mdb",
                                "es un enlace simbólico que el sistema no puede seguir (demasiados enlaces seguidos, o enlaces que "
                                "vuelven sobre sí mismos)")},
        {"roto.mdb", DbOpening::TextoFalta(t.path("roto.mdb"))},
        {"falta.mdb", DbOpening::TextoFalta(t.path("falta.mdb"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ruta = t.path(c.name);
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", ruta);
        ScriptedDataDialogs dialogs;
        dialogs.answerPath(t.dbPath());
        ModBD::AbrirConexion();
        EXPECT_TRUE(Conexion().IsOpen());
        EXPECT_EQ(dialogs.reasons, QStringList{c.reason});
        EXPECT_FALSE(QFileInfo::exists(SingleInstance::DatabaseLockPath(ruta))) << "lock file made beside it";
        // Asked of the lock alone, a path that names something else than a file takes none either
        // (a missing one does: the database is about to be made there).
        if (QFileInfo::exists(ruta)) {
            EXPECT_TRUE(SingleInstance::AcquireDatabase(ruta));
            EXPECT_FALSE(QFileInfo::exists(SingleInstance::DatabaseLockPath(ruta)));
        }
        Conexion().Close();
        SingleInstance::ReleaseDatabase();
    }
    EXPECT_FALSE(fifo.opened());
}

// A path that names an ordinary file which is no database (a document, a stale setting) gets no
// lock file left beside it: not when the user names another database in the path dialog, nor when
// the program ends there.
TEST(SingleCopyTest, NoLockStaysBesideAFileThatDidNotOpen) {
    for (const bool otraRuta : {true, false}) {
        SCOPED_TRACE(otraRuta ? "another path given" : "the program ends at the path dialog");
        TestDatabase t;
        Conexion().Close();
        SingleInstance::ReleaseDatabase();
        const QString documento = t.path("notas.txt");
        {
            QFile f(documento);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("Lista de la compra\n").repeated(20));
        }
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", documento);
        ScriptedDataDialogs dialogs;
        if (otraRuta) {
            dialogs.answerPath(t.dbPath());
            ModBD::AbrirConexion();
            EXPECT_TRUE(Conexion().IsOpen());
            EXPECT_TRUE(QFileInfo::exists(t.path(".VMDB2.mdb.lock")));
        } else {
            t.prompter.answer(Vb::OK);
            EXPECT_THROW(ModBD::AbrirConexion(), ProgramEnded);
        }
        EXPECT_EQ(dialogs.reasons.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(t.path(".notas.txt.lock")));
        Conexion().Close();
        SingleInstance::ReleaseDatabase();
    }
}
