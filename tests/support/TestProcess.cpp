#include "TestProcess.h"

#include "data/program/ErrorPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Where a test process keeps its folders, for the processes it starts: a child makes its own inside
// its parent's, so that whatever road the child leaves by (killed by its test, ended with _Exit by
// EndProgram) the parent's removal takes them too.
const char* const kCarpetaDelPadre = "VELMORA_TEST_SCRATCH";

// This process's folder, removed at exit() too (a child body that leaves through exit() never
// returns to the main that owns it). Only by the process that made it: a fork that leaves through
// exit() must not take its parent's folder.
QString g_carpeta;
pid_t g_duena = 0;

void QuitarCarpeta() {
    if (g_duena == ::getpid() && !g_carpeta.isEmpty()) QDir(g_carpeta).removeRecursively();
}

}  // namespace

std::unique_ptr<QTemporaryDir> PrepareTestProcess() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString padre = qEnvironmentVariable(kCarpetaDelPadre);
    auto scratch = !padre.isEmpty() && QFileInfo(padre).isDir() ? std::make_unique<QTemporaryDir>(padre + QStringLiteral("/hijo-XXXXXX"))
                                                                : std::make_unique<QTemporaryDir>();
    if (!scratch->isValid()) scratch = std::make_unique<QTemporaryDir>();
    qputenv(kCarpetaDelPadre, QFile::encodeName(scratch->path()));
    g_carpeta = scratch->path();
    g_duena = ::getpid();
    static const bool registrada = std::atexit(QuitarCarpeta) == 0;
    (void)registrada;
    // Whatever the environment brought (a desktop session's runtime folder shared by every test
    // that ctest runs at once, a Velmora running on the user's database, a developer's
    // VELMORA_HOME), this process takes its single-copy lock, keeps its settings and its program
    // folder, and lets Qt and the sqlite3 tool read their own files, in folders of its own. The
    // folders are the defaults wherever a test puts none of its own, and again when it is done.
    const QString home = scratch->path() + QStringLiteral("/home");
    const QString runtime = scratch->path() + QStringLiteral("/runtime");
    const std::pair<const char*, QString> folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", runtime},
    };
    for (const auto& [variable, folder] : folders) {
        QDir().mkpath(folder);
        qputenv(variable, QFile::encodeName(folder));
    }
    // Qt takes a runtime folder only when nobody else may enter it.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qunsetenv("VELMORA_HOME");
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
