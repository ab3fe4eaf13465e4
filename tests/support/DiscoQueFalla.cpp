// The C library's write functions, redefined in the test program to refuse writes under one folder
// once a budget of bytes is spent, or one later step of a write there (fsync, close, rename).
// <unistd.h> is not included: glibc maps pwrite to pwrite64 there under large-file builds, which
// would define one of them twice.

#include "DiscoQueFalla.h"

#include "FuncionReal.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <sys/types.h>

struct iovec;

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size) noexcept;
extern "C" char* realpath(const char* path, char* resolved) noexcept;

namespace {

// What is refused: the writes once the budget is spent, or one later step.
enum class Modo { Escrituras, Sincronizar, Permisos, Cerrar, Renombrar };

std::atomic<bool> g_activo{false};
std::atomic<Modo> g_modo{Modo::Escrituras};
std::mutex g_mutex;
QByteArray g_carpeta;       // canonical, ending in '/'
long long g_restantes = 0;  // bytes still allowed under the folder
long long g_rechazos = 0;
int g_error = 0;

bool enLaCarpeta(const char* ruta, size_t n) {
    return n > size_t(g_carpeta.size()) && std::memcmp(ruta, g_carpeta.constData(), size_t(g_carpeta.size())) == 0;
}

bool bajoLaCarpeta(int fd) {
    char enlace[64];
    char destino[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(enlace, destino, sizeof destino - 1);
    return n > 0 && enLaCarpeta(destino, size_t(n));
}

// Whether a name lies under the folder: its folder is resolved (the name itself may not exist yet,
// or be a link that a rename moves).
bool nombreBajoLaCarpeta(const char* ruta) {
    if (!ruta) return false;
    const char* barra = std::strrchr(ruta, '/');
    char carpeta[4096];
    if (!barra) {
        carpeta[0] = '.';
        carpeta[1] = 0;
    } else {
        const size_t n = size_t(barra - ruta);
        if (n + 1 >= sizeof carpeta) return false;
        std::memcpy(carpeta, ruta, n);
        carpeta[n ? n : 1] = 0;
        if (!n) carpeta[0] = '/';
    }
    char real[4096];
    if (!realpath(carpeta, real)) return false;
    const size_t n = std::strlen(real);
    if (n + 1 >= sizeof real) return false;
    real[n] = '/';
    real[n + 1] = 0;
    // The folder itself counts: the name inside it does.
    return n + 1 >= size_t(g_carpeta.size()) && std::memcmp(real, g_carpeta.constData(), size_t(g_carpeta.size())) == 0;
}

// Whether the step `modo` on `fd` (or, for a rename, on one of the names) is refused now; counts it.
bool rechazarPaso(Modo modo, int fd, const char* de = nullptr, const char* a = nullptr) {
    if (!g_activo.load(std::memory_order_acquire) || g_modo.load(std::memory_order_acquire) != modo) return false;
    const int guardado = errno;
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool afectado =
        g_activo.load() && (modo == Modo::Renombrar ? nombreBajoLaCarpeta(de) || nombreBajoLaCarpeta(a) : bajoLaCarpeta(fd));
    errno = guardado;
    if (!afectado) return false;
    ++g_rechazos;
    return true;
}

// How many of `cuantos` bytes a write to `fd` may put down; -1 refuses it with the disk's errno.
ssize_t permitidos(int fd, size_t cuantos) {
    if (!g_activo.load(std::memory_order_acquire) || g_modo.load(std::memory_order_acquire) != Modo::Escrituras) return ssize_t(cuantos);
    const int guardado = errno;
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool afectado = g_activo.load() && bajoLaCarpeta(fd);
    errno = guardado;
    if (!afectado) return ssize_t(cuantos);
    if (g_restantes <= 0) {
        ++g_rechazos;
        errno = g_error;
        return -1;
    }
    const long long dados = std::min<long long>(g_restantes, (long long)cuantos);
    g_restantes -= dados;
    return ssize_t(dados);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* datos, size_t cuantos) {
    static const auto f = FuncionReal<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t n = permitidos(fd, cuantos);
    return n < 0 ? -1 : f(fd, datos, size_t(n));
}

ssize_t pwrite(int fd, const void* datos, size_t cuantos, off_t donde) {
    static const auto f = FuncionReal<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t n = permitidos(fd, cuantos);
    return n < 0 ? -1 : f(fd, datos, size_t(n), donde);
}

ssize_t pwrite64(int fd, const void* datos, size_t cuantos, off64_t donde) {
    static const auto f = FuncionReal<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t n = permitidos(fd, cuantos);
    return n < 0 ? -1 : f(fd, datos, size_t(n), donde);
}

// writev is refused whole or passed whole: splitting a vector of buffers is no disk's business.
ssize_t writev(int fd, const iovec* partes, int cuantas) {
    static const auto f = FuncionReal<ssize_t (*)(int, const iovec*, int)>("writev");
    if (permitidos(fd, 1) < 0) return -1;
    return f(fd, partes, cuantas);
}

size_t fwrite(const void* datos, size_t tamano, size_t cuantos, FILE* fichero) {
    static const auto f = FuncionReal<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    if (tamano == 0 || cuantos == 0 || !g_activo.load(std::memory_order_acquire) ||
        g_modo.load(std::memory_order_acquire) != Modo::Escrituras)
        return f(datos, tamano, cuantos, fichero);
    const ssize_t n = permitidos(fileno(fichero), tamano * cuantos);
    if (n < 0) return 0;
    if (size_t(n) == tamano * cuantos) return f(datos, tamano, cuantos, fichero);
    // A short fwrite is a failed one: the part that fitted goes down and the disk's errno is left
    // for the caller, as the C library does when the write under it fails.
    const size_t escritos = f(datos, tamano, size_t(n) / tamano, fichero);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_rechazos;
    }
    errno = g_error;
    return escritos;
}

int fsync(int fd) {
    static const auto f = FuncionReal<int (*)(int)>("fsync");
    if (!rechazarPaso(Modo::Sincronizar, fd)) return f(fd);
    errno = g_error;
    return -1;
}

int fdatasync(int fd) {
    static const auto f = FuncionReal<int (*)(int)>("fdatasync");
    if (!rechazarPaso(Modo::Sincronizar, fd)) return f(fd);
    errno = g_error;
    return -1;
}

int fchmod(int fd, mode_t modo) noexcept {
    static const auto f = FuncionReal<int (*)(int, mode_t)>("fchmod");
    if (!rechazarPaso(Modo::Permisos, fd)) return f(fd, modo);
    errno = g_error;
    return -1;
}

// As the kernel does it: the descriptor is gone whatever the close says.
int close(int fd) {
    static const auto f = FuncionReal<int (*)(int)>("close");
    const bool rechazado = rechazarPaso(Modo::Cerrar, fd);
    const int r = f(fd);
    if (!rechazado) return r;
    errno = g_error;
    return -1;
}

int rename(const char* de, const char* a) noexcept {
    static const auto f = FuncionReal<int (*)(const char*, const char*)>("rename");
    if (!rechazarPaso(Modo::Renombrar, -1, de, a)) return f(de, a);
    errno = g_error;
    return -1;
}

}  // extern "C"

namespace {
void Activar(const QString& carpeta, Modo modo, long long bytes, int error) {
    const QByteArray canonica = QFile::encodeName(QFileInfo(carpeta).canonicalFilePath()) + '/';
    std::lock_guard<std::mutex> lock(g_mutex);
    g_carpeta = canonica;
    g_restantes = bytes;
    g_rechazos = 0;
    g_error = error;
    g_modo.store(modo, std::memory_order_release);
    g_activo.store(true, std::memory_order_release);
}
}  // namespace

DiscoQueFalla::DiscoQueFalla(const QString& carpeta, long long bytes, int error) { Activar(carpeta, Modo::Escrituras, bytes, error); }

DiscoQueFalla::DiscoQueFalla(const QString& carpeta, Paso paso, int error) {
    const Modo modo = paso == Paso::Sincronizar ? Modo::Sincronizar
                      : paso == Paso::Permisos  ? Modo::Permisos
                      : paso == Paso::Cerrar    ? Modo::Cerrar
                                                : Modo::Renombrar;
    Activar(carpeta, modo, 0, error);
}

DiscoQueFalla::~DiscoQueFalla() { Reparar(); }

long long DiscoQueFalla::rechazos() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_rechazos;
}

void DiscoQueFalla::Reparar() { g_activo.store(false, std::memory_order_release); }
