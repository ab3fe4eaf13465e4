// The C library's flock, redefined in the test program to run a test's function before the first
// lock of one file.

#include "AntesDeBloquear.h"

#include "FuncionReal.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <sys/file.h>
#include <sys/types.h>

extern "C" ssize_t readlink(const char* path, char* buffer, size_t size) noexcept;

namespace {

// Set by the constructor and cleared by the first matching flock or by the destructor, so antes
// runs at most once per object.
std::atomic<bool> g_armado{false};
std::atomic<bool> g_ocurrio{false};
std::mutex g_mutex;
QByteArray g_ruta;  // the file's name, its folder resolved
std::function<void()> g_antes;

// Follows the descriptor's /proc link and compares it byte for byte with g_ruta. A failed
// readlink, or a path too long for the buffer, is no match.
bool esElArchivo(int fd) {
    char enlace[64];
    char destino[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(enlace, destino, sizeof destino - 1);
    return n > 0 && size_t(n) == size_t(g_ruta.size()) && std::memcmp(destino, g_ruta.constData(), size_t(n)) == 0;
}

}  // namespace

extern "C" int flock(int fd, int operacion) noexcept {
    static const auto f = FuncionReal<int (*)(int, int)>("flock");
    // The lock-free check keeps every unarmed flock off the mutex; the second check under the lock
    // lets only one caller claim antes.
    if (g_armado.load(std::memory_order_acquire)) {
        std::function<void()> antes;
        {
            // snprintf and readlink may change errno, and the caller must see only what the real
            // flock sets.
            const int guardado = errno;
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_armado.load() && esElArchivo(fd)) {
                g_armado.store(false);
                antes = std::move(g_antes);
            }
            errno = guardado;
        }
        // antes runs after the mutex is released. Because g_armado is already false, a flock
        // inside it goes straight to the real function.
        if (antes) {
            antes();
            g_ocurrio.store(true);
        }
    }
    return f(fd, operacion);
}

AntesDeBloquear::AntesDeBloquear(const QString& ruta, std::function<void()> antes) {
    const QFileInfo info(ruta);
    // The canonical folder plus the bare file name matches the form /proc shows, even if the file
    // itself does not exist yet.
    const QByteArray nombre = QFile::encodeName(QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName());
    std::lock_guard<std::mutex> lock(g_mutex);
    g_ruta = nombre;
    g_antes = std::move(antes);
    g_ocurrio.store(false);
    // The release store publishes g_ruta and g_antes to the acquire load in flock.
    g_armado.store(true, std::memory_order_release);
}

AntesDeBloquear::~AntesDeBloquear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_armado.store(false);
    g_antes = nullptr;
}

bool AntesDeBloquear::ocurrio() const { return g_ocurrio.load(); }
