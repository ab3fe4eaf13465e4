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
// O_RDWR and O_CREAT: how a temporary file from a template is made.
constexpr int kCrea = 02 | 0100;
// O_TMPFILE's own bit: a file without a name made in the folder that the path names.
constexpr int kSinNombre = 020000000;
constexpr int kDirectorioActual = -100;  // AT_FDCWD

std::atomic<bool> g_activo{false};
std::mutex g_mutex;
QByteArray g_carpeta;  // canonical, ending in '/'
QByteArray g_nombre;   // the one file's name within it, when only that one is refused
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
    if (!g_nombre.isEmpty()) return !sinNombre && dentro == g_carpeta && QByteArray(barra ? barra + 1 : ruta) == g_nombre;
    return dentro.startsWith(g_carpeta);
}

// Whether the stand-in's error refuses only what writes: a read-only disk, a folder without the
// permission to write in it.
bool soloEscritura() { return g_error == EROFS || g_error == EACCES || g_error == EPERM; }

// True when the opening is refused, with errno set as the system sets it: on a read-only disk or
// without the permission (only what writes or makes a file), or for the stand-in's other error
// (every opening).
bool rechazada(int base, const char* ruta, int flags) {
    if (!g_activo.load(std::memory_order_acquire)) return false;
    const int guardado = errno;
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool afectada = g_activo.load() && ((flags & kEscribe) || !soloEscritura()) && bajoLaCarpeta(base, ruta, flags & kSinNombre);
    errno = guardado;
    if (!afectada) return false;
    ++g_rechazos;
    errno = g_error;
    return true;
}

int modo(int flags, va_list& args) { return (flags & kConModo) ? va_arg(args, int) : 0; }

// A question whether a file may be written (W_OK) is answered as the system answers it on such a
// disk; one for a file that is not there is left to the system.
constexpr int kSePuedeEscribir = 2;  // W_OK

bool preguntaRechazada(int base, const char* ruta, int pregunta) {
    if (!g_activo.load(std::memory_order_acquire) || !(pregunta & kSePuedeEscribir) || !soloEscritura()) return false;
    const int guardado = errno;
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool afectada = g_activo.load() && soloEscritura() && bajoLaCarpeta(base, ruta, false);
    errno = guardado;
    if (!afectada) return false;
    ++g_rechazos;
    errno = g_error;
    return true;
}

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

// A temporary file made from a template in the folder (the C library opens it on its own, where
// the functions above do not see it).
int mkostemp(char* plantilla, int flags) {
    static const auto f = FuncionReal<int (*)(char*, int)>("mkostemp");
    return rechazada(kDirectorioActual, plantilla, kCrea) ? -1 : f(plantilla, flags);
}

int mkstemp(char* plantilla) {
    static const auto f = FuncionReal<int (*)(char*)>("mkstemp");
    return rechazada(kDirectorioActual, plantilla, kCrea) ? -1 : f(plantilla);
}

int access(const char* ruta, int pregunta) noexcept {
    static const auto f = FuncionReal<int (*)(const char*, int)>("access");
    const int r = f(ruta, pregunta);
    return r == 0 && preguntaRechazada(kDirectorioActual, ruta, pregunta) ? -1 : r;
}

int faccessat(int base, const char* ruta, int pregunta, int flags) noexcept {
    static const auto f = FuncionReal<int (*)(int, const char*, int, int)>("faccessat");
    const int r = f(base, ruta, pregunta, flags);
    return r == 0 && preguntaRechazada(base, ruta, pregunta) ? -1 : r;
}

}  // extern "C"

CarpetaSoloLectura::CarpetaSoloLectura(const QString& carpeta, int error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_carpeta = QFile::encodeName(QFileInfo(carpeta).canonicalFilePath()) + '/';
    g_nombre.clear();
    g_rechazos = 0;
    g_error = error;
    g_activo.store(true, std::memory_order_release);
}

CarpetaSoloLectura::CarpetaSoloLectura(const SoloElArchivo& archivo, int error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const QFileInfo info(archivo.ruta);
    g_carpeta = QFile::encodeName(QFileInfo(info.absolutePath()).canonicalFilePath()) + '/';
    g_nombre = QFile::encodeName(info.fileName());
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
