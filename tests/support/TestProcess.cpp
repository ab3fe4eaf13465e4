#include "TestProcess.h"

#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "data/program/ErrorPolicy.h"

#include <QFile>

std::unique_ptr<QTemporaryDir> PrepareTestProcess() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto scratch = std::make_unique<QTemporaryDir>();
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(scratch->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", scratch->path().toUtf8());
    }
    ProgramFolder::setOverride(scratch->path() + QStringLiteral("/home"));
    SettingsStore::setFolder(scratch->path() + QStringLiteral("/config"));
    SetEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    return scratch;
}
