// The main of every test program: a QApplication on the offscreen platform (also when the build
// runs the program to list its tests), and folders that keep tests away from the user's own.

#include "core/ErrorPolicy.h"
#include "ProgramFolder.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(scratch.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", scratch.path().toUtf8());
    }
    ProgramFolder::setOverride(scratch.path() + QStringLiteral("/home"));
    SettingsStore::setFolder(scratch.path() + QStringLiteral("/config"));
    SetEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QTranslator qtSpanish;
    if (qtSpanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtSpanish);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
