// The C library's open functions, redefined in the test program to refuse writing under one
// folder. <fcntl.h> is not included, so that its declarations (and any inline wrapper of them)
// cannot clash with these definitions: the flags below are Linux's own values.

#include "CarpetaSoloLectura.h"

#include "FuncionReal.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/types.h>

namespace {

// O_WRONLY, O_RDWR, O_CREAT, O_TRUNC and O_TMPFILE's own bit: what writes or makes a file.
constexpr int kEscribe = 01 | 02 | 0100 | 01000 | 020000000;
// O_CREAT and O_TMPFILE's own bit: the calls that pass a mode.
constexpr int kConModo = 0100 | 020000000;
// O_TMPFILE's own bit: a file without a name made in the folder that the path names.
constexpr int kSinNombre = 020000000;
constexpr int kDirectorioActual = -100;  // AT_FDCWD

std::atomic<bool> g_activo{false};
std::mutex g_mutex;
QByteArray g_carpeta;  // canonical, ending in '/'
long long g_rechazos = 0;
int g_error = EROFS;

// Whether `ruta` names a file under the folder: its own folder, made canonical, is below it (the
// file itself may not exist yet). A path relative to another open folder is left alone. An
// unnamed file (`sinNombre`) is made in the folder the path names.
bool bajoLaCarpeta(int base, const char* ruta, bool sinNombre) {
    if (!ruta || (ruta[0] != '/' && base != kDirectorioActual)) return false;
    const char* barra = sinNombre ? nullptr : std::strrchr(ruta, '/');
    const QByteArray carpeta = sinNombre ? QByteArray(ruta)
                               : barra   ? QByteArray(ruta, barra == ruta ? 1 : int(barra - ruta))
                                         : QByteArray(".");
    char canonica[PATH_MAX];
    if (!realpath(carpeta.constData(), canonica)) return false;
    const QByteArray dentro = QByteArray(canonica) + '/';
    return dentro.startsWith(g_carpeta);
}

// True when the opening is refused, with errno set as the system sets it: on a read-only disk
// (only what writes or makes a file), or for the stand-in's other error (every opening).
bool rechazada(int base, const char* ruta, int flags) {
    if (!g_activo.load(std::memory_order_acquire)) return false;
    const int guardado = errno;
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool afectada = g_activo.load() && ((flags & kEscribe) || g_error != EROFS) && bajoLaCarpeta(base, ruta, flags & kSinNombre);
    errno = guardado;
    if (!afectada) return false;
    ++g_rechazos;
    errno = g_error;
    return true;
}

int modo(int flags, va_list& args) { return (flags & kConModo) ? va_arg(args, int) : 0; }

}  // namespace

extern "C" {

int open(const char* ruta, int flags, ...) {
    static const auto f = FuncionReal<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const int m = modo(flags, args);
    va_end(args);
    return rechazada(kDirectorioActual, ruta, flags) ? -1 : f(ruta, flags, m);
}

int open64(const char* ruta, int flags, ...) {
    static const auto f = FuncionReal<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const int m = modo(flags, args);
    va_end(args);
    return rechazada(kDirectorioActual, ruta, flags) ? -1 : f(ruta, flags, m);
}

int openat(int base, const char* ruta, int flags, ...) {
    static const auto f = FuncionReal<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const int m = modo(flags, args);
    va_end(args);
    return rechazada(base, ruta, flags) ? -1 : f(base, ruta, flags, m);
}

int openat64(int base, const char* ruta, int flags, ...) {
    static const auto f = FuncionReal<int (*)(int, const char*, int, ...)>("openat64");
    va_list args;
    va_start(args, flags);
    const int m = modo(flags, args);
    va_end(args);
    return rechazada(base, ruta, flags) ? -1 : f(base, ruta, flags, m);
}

}  // extern "C"

CarpetaSoloLectura::CarpetaSoloLectura(const QString& carpeta, int error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_carpeta = QFile::encodeName(QFileInfo(carpeta).canonicalFilePath()) + '/';
    g_rechazos = 0;
    g_error = error;
    g_activo.store(true, std::memory_order_release);
}

CarpetaSoloLectura::~CarpetaSoloLectura() { Reparar(); }

long long CarpetaSoloLectura::rechazos() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_rechazos;
}

void CarpetaSoloLectura::Reparar() { g_activo.store(false, std::memory_order_release); }
