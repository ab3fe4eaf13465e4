// The C library's stat and fstat, redefined in the test program to tell one file as a device.

#include "DispositivoFingido.h"

#include "FuncionReal.h"

#include <QFile>

#include <atomic>
#include <cstring>

#include <sys/stat.h>

namespace {

std::atomic<bool> g_activo{false};
std::atomic<bool> g_soloAbierto{false};
std::atomic<dev_t> g_dispositivo{0};
std::atomic<ino_t> g_nodo{0};

// The file is matched by device and inode, so any name leading to it counts; failed calls and
// other files pass unchanged.
int comoDispositivo(int resultado, struct stat* st) {
    if (resultado == 0 && st && g_activo.load(std::memory_order_acquire) && st->st_dev == g_dispositivo.load() &&
        st->st_ino == g_nodo.load()) {
        st->st_mode = (st->st_mode & ~S_IFMT) | S_IFCHR;
        st->st_size = 0;
    }
    return resultado;
}

}  // namespace

extern "C" {

int stat(const char* ruta, struct stat* st) noexcept {
    static const auto f = FuncionReal<int (*)(const char*, struct stat*)>("stat");
    const int resultado = f(ruta, st);
    // In AlAbrirlo mode a look by name sees the regular file, only fstat shows the device.
    return g_soloAbierto.load(std::memory_order_acquire) ? resultado : comoDispositivo(resultado, st);
}

int fstat(int fd, struct stat* st) noexcept {
    static const auto f = FuncionReal<int (*)(int, struct stat*)>("fstat");
    return comoDispositivo(f(fd, st), st);
}

}  // extern "C"

DispositivoFingido::DispositivoFingido(const QString& archivo, Mirada mirada) {
    // Turned off first, so the ::stat below, which reaches this program's own stat, sees the
    // file's real kind.
    g_activo.store(false);
    g_soloAbierto.store(mirada == Mirada::AlAbrirlo);
    struct stat st {};
    // A missing or non-regular file leaves it off, and hecho() false.
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    g_dispositivo.store(st.st_dev);
    g_nodo.store(st.st_ino);
    g_activo.store(true, std::memory_order_release);
    m_hecho = true;
}

DispositivoFingido::~DispositivoFingido() {
    // Only an object that turned it on turns it off.
    if (m_hecho) g_activo.store(false, std::memory_order_release);
}
