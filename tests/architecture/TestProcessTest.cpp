// Every test process keeps its single-copy lock, its settings and its program folder in folders of
// its own, whatever its environment names: tests that ctest runs at once in one desktop session,
// or beside a Velmora the user has open on the default database, never meet it nor each other. And
// it leaves none of those folders behind, nor do the children it starts, however they end.

#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "TestProcess.h"
#include "data/program/SingleInstance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QThread>

#include <signal.h>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kApp = QStringLiteral("Velmora");

// The child: takes the program's two locks as start-up does, writes a setting, and says where
// all of it went.
const bool dondeEstoy = RegistrarHijo("donde-estoy", [](const QStringList&) {
    const QString base = ProgramFolder::path() + QStringLiteral("VMDB2.mdb");
    SettingsStore::SaveSetting(kApp, QStringLiteral("Settings"), QStringLiteral("Prueba"), QStringLiteral("1"));
    const QStringList lines = {
        QStringLiteral("copia=") + (SingleInstance::Acquire() ? QStringLiteral("libre") : QStringLiteral("ocupada")),
        QStringLiteral("base=") + (SingleInstance::AcquireDatabase(base) ? QStringLiteral("libre") : QStringLiteral("ocupada")),
        QStringLiteral("cerrojo=") + SingleInstance::LockPath(),
        QStringLiteral("programa=") + base,
        QStringLiteral("ajustes=") + SettingsStore::fileFor(kApp),
        QStringLiteral("hogar=") + QDir::homePath(),
    };
    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    return 0;
});

// A child that leaves by _Exit, as EndProgram ends the program; one that waits to be killed.
const bool salirSinMas = RegistrarHijo("salir-sin-mas", [](const QStringList&) {
    std::printf("%s\n", qPrintable(QDir::homePath()));
    std::fflush(stdout);
    std::_Exit(0);
    return 0;
});
const bool esperarMuerte = RegistrarHijo("esperar-muerte", [](const QStringList&) {
    std::printf("%s\n", qPrintable(QDir::homePath()));
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
    return 0;
});

// A test process in small: it starts both children above (killing the second), says where its own
// folders and theirs were, and leaves through exit(), as a child body that ends that way does.
const bool padre = RegistrarHijo("padre", [](const QStringList&) {
    QProcess primero, segundo;
    primero.start(QCoreApplication::applicationFilePath(), ArgumentosHijo("salir-sin-mas"));
    segundo.start(QCoreApplication::applicationFilePath(), ArgumentosHijo("esperar-muerte"));
    if (!primero.waitForFinished(60000) || !segundo.waitForReadyRead(60000)) return 1;
    ::kill(pid_t(segundo.processId()), SIGKILL);
    segundo.waitForFinished(60000);
    std::printf("%s\n%s%s", qPrintable(QDir::homePath()), primero.readAllStandardOutput().constData(),
                segundo.readAllStandardOutput().constData());
    std::fflush(stdout);
    std::exit(0);
});

QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace

TEST(TestProcessTest, ATestKeepsApartFromTheSessionAndFromARunningVelmora) {
    struct Case {
        const char* name;
        bool velmoraHome;  // the running Velmora's database is in VELMORA_HOME, else in the user's data folder
    };
    for (const Case& c : {Case{"the default database", false}, Case{"a VELMORA_HOME", true}}) {
        SCOPED_TRACE(c.name);
        // A desktop session's runtime folder and a user's home, where a running Velmora holds the
        // user's lock and that of its database.
        QTemporaryDir session;
        const QString runtime = session.path() + QStringLiteral("/runtime");
        const QString home = session.path() + QStringLiteral("/home");
        const QString programa =
            c.velmoraHome ? session.path() + QStringLiteral("/velmora") : home + QStringLiteral("/.local/share/Velmora");
        for (const QString& folder : {runtime, programa}) ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QLockFile copia(runtime + QLatin1Char('/') + QFileInfo(SingleInstance::LockPath()).fileName());
        ASSERT_TRUE(copia.tryLock(0));
        QLockFile base(SingleInstance::DatabaseLockPath(programa + QStringLiteral("/VMDB2.mdb")));
        ASSERT_TRUE(base.tryLock(0));
        const QStringList before = FilesBelow(session.path());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "VELMORA_HOME"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("HOME"), home);
        if (c.velmoraHome) environment.insert(QStringLiteral("VELMORA_HOME"), programa);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), ArgumentosHijo("donde-estoy"));
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();

        QMap<QString, QString> said;
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            said.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        EXPECT_EQ(said.value("copia").toStdString(), "libre") << "the user's lock, in the session's runtime folder";
        EXPECT_EQ(said.value("base").toStdString(), "libre") << "the lock of the running Velmora's database";
        for (const char* where : {"cerrojo", "programa", "ajustes", "hogar"}) {
            EXPECT_FALSE(said.value(where).isEmpty()) << where;
            EXPECT_FALSE(said.value(where).startsWith(session.path())) << where << ": " << said.value(where).toStdString();
        }
        EXPECT_EQ(FilesBelow(session.path()), before) << "nothing written into the session's or the user's folders";
    }
}

// A test process and the children it starts make their folders inside the folder the process that
// started them names, and take them away however they end: the process through exit(), a child
// through _Exit (as EndProgram ends the program) or killed. Nothing of them is left.
TEST(TestProcessTest, ATestProcessAndItsChildrenLeaveNoFolderBehind) {
    QTemporaryDir zona;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_TEST_SCRATCH"), zona.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), ArgumentosHijo("padre"));
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0);
    const QStringList homes = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(homes.size(), 3);
    const QString propia = QFileInfo(homes[0]).path();
    EXPECT_TRUE(propia.startsWith(zona.path() + QLatin1Char('/'))) << propia.toStdString();
    for (const QString& hijo : homes.mid(1)) EXPECT_TRUE(hijo.startsWith(propia + QLatin1Char('/'))) << hijo.toStdString();
    for (const QString& home : homes) EXPECT_FALSE(QFileInfo::exists(home)) << home.toStdString();
    EXPECT_TRUE(QDir(zona.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}
