#include "TestProcess.h"

#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "data/program/ErrorPolicy.h"

#include <QFile>
#include <QMap>

#include <cstdio>
#include <cstring>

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

namespace {
QMap<QString, CuerpoHijo>& hijos() {
    static QMap<QString, CuerpoHijo> registro;
    return registro;
}
const char* const kHijo = "--hijo";
}  // namespace

bool RegistrarHijo(const char* nombre, CuerpoHijo cuerpo) {
    hijos().insert(QString::fromUtf8(nombre), std::move(cuerpo));
    return true;
}

std::optional<int> EjecutarHijo(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], kHijo) != 0) return std::nullopt;
    const auto cuerpo = hijos().constFind(QString::fromUtf8(argv[2]));
    if (cuerpo == hijos().constEnd()) {
        std::fprintf(stderr, "no child body named %s\n", argv[2]);
        return 2;
    }
    QStringList args;
    for (int i = 3; i < argc; ++i) args << QString::fromUtf8(argv[i]);
    return (*cuerpo)(args);
}

QStringList ArgumentosHijo(const char* nombre, const QStringList& args) {
    return QStringList{QString::fromLatin1(kHijo), QString::fromUtf8(nombre)} + args;
}
