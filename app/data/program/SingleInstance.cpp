#include "SingleInstance.h"

#include "ArchivosProtegidos.h"
#include "RegularFile.h"
#include "data/base/AppInfo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace SingleInstance {

namespace {

// What a request to stop the program needs to remove a lock file: its name as the kernel takes
// it and the file it was, fixed while the lock is held, so that the signal handler only compares
// and unlinks.
struct ParaSenal {
    char ruta[4096] = {};
    dev_t dev = 0;
    ino_t ino = 0;
    std::atomic<bool> armado{false};
};

// A lock the kernel holds on an open lock file for this process, released by the kernel when the
// process ends however it ends.
class KernelLock {
public:
    enum class Result { Held, Busy, Unavailable };

    explicit KernelLock(ParaSenal& senal) : m_senal(senal) {}
    ~KernelLock() { release(); }

    bool held() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }

    Result take(const QString& path) {
        release();
        const QByteArray nativa = QFile::encodeName(path);
        // The copy that held the file may remove it between this open and the lock: a lock on a
        // file no longer under its name locks nothing, so the file is opened again.
        for (int intento = 0; intento < 20; ++intento) {
            const int banderas = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
            int fd = ::open(nativa.constData(), O_RDWR | O_CREAT | banderas, 0644);
            // Another user's lock file beside a shared database can still be locked through a
            // descriptor that only reads it.
            if (fd < 0 && errno == EACCES) fd = ::open(nativa.constData(), O_RDONLY | banderas);
            if (fd < 0) return Result::Unavailable;
            struct stat abierto {};
            if (::fstat(fd, &abierto) != 0 || !S_ISREG(abierto.st_mode)) {
                ::close(fd);
                return Result::Unavailable;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                if (error == EINTR) continue;
                return error == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
            }
            struct stat ahora {};
            if (::lstat(nativa.constData(), &ahora) != 0 || ahora.st_dev != abierto.st_dev || ahora.st_ino != abierto.st_ino) {
                ::close(fd);
                continue;
            }
            // Who holds it, for whoever looks: the process, the program and the computer, in the
            // lines Qt's own lock files use. A write that fails (a full disk) costs nothing, since
            // nothing reads it to decide.
            const QByteArray quien =
                QByteArray::number(qint64(::getpid())) + '\n' + App::Title.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t escritos = ::pwrite(fd, quien.constData(), size_t(quien.size()), 0);
            }
            m_fd = fd;
            m_path = path;
            m_dev = abierto.st_dev;
            m_ino = abierto.st_ino;
            armar(nativa);
            return Result::Held;
        }
        return Result::Unavailable;
    }

    // Removes the file while the lock still holds it, then lets the lock go: a copy that opened
    // the file meanwhile finds it gone once it has the lock, and makes a new one.
    void release() {
        if (m_fd < 0) return;
        m_senal.armado.store(false);
        const QByteArray nativa = QFile::encodeName(m_path);
        struct stat st {};
        // Only this lock's own file: one another copy made since under the name stays.
        if (::lstat(nativa.constData(), &st) == 0 && st.st_dev == m_dev && st.st_ino == m_ino) ::unlink(nativa.constData());
        ::close(m_fd);
        m_fd = -1;
        m_path.clear();
    }

private:
    void armar(const QByteArray& nativa);

    ParaSenal& m_senal;
    int m_fd = -1;
    QString m_path;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

ParaSenal g_senales[2];

// Removes the lock files this process holds, then lets the signal end the process as it would
// have (the handler was installed for one delivery only).
extern "C" void AlPedirFin(int senal) {
    const int guardado = errno;
    for (ParaSenal& s : g_senales) {
        if (!s.armado.load()) continue;
        struct stat st {};
        if (::lstat(s.ruta, &st) == 0 && st.st_dev == s.dev && st.st_ino == s.ino) ::unlink(s.ruta);
    }
    errno = guardado;
    ::raise(senal);
}

// A request to stop (the session ending, Ctrl+C in a terminal, the terminal closing) removes the
// lock files too; a signal someone else already answers is left to them.
void InstalarSenales() {
    static const bool instaladas = [] {
        for (const int senal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction actual {};
            if (::sigaction(senal, nullptr, &actual) != 0 || actual.sa_handler != SIG_DFL) continue;
            struct sigaction nueva {};
            nueva.sa_handler = AlPedirFin;
            sigemptyset(&nueva.sa_mask);
            nueva.sa_flags = SA_RESETHAND;
            ::sigaction(senal, &nueva, nullptr);
        }
        return true;
    }();
    (void)instaladas;
}

void KernelLock::armar(const QByteArray& nativa) {
    if (size_t(nativa.size()) >= sizeof m_senal.ruta) return;
    std::memcpy(m_senal.ruta, nativa.constData(), size_t(nativa.size()) + 1);
    m_senal.dev = m_dev;
    m_senal.ino = m_ino;
    m_senal.armado.store(true);
    InstalarSenales();
}

KernelLock& usuario() {
    static KernelLock lock(g_senales[0]);
    return lock;
}

KernelLock& baseDeDatos() {
    static KernelLock lock(g_senales[1]);
    return lock;
}

}  // namespace

QString LockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath() + QStringLiteral("/velmora-") + QString::number(getuid());
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + App::Title + QStringLiteral(".lock");
}

bool Acquire() {
    KernelLock& lock = usuario();
    const QString path = LockPath();
    if (lock.held() && lock.path() == path) return true;
    return lock.take(path) != KernelLock::Result::Busy;
}

void Release() { usuario().release(); }

QString TextoOtraCopia() {
    QString proceso;
    const RegularFile::Contents archivo = RegularFile::read(LockPath(), 4096);
    if (archivo.status == RegularFile::Status::Ok) {
        bool ok = false;
        const qint64 pid = archivo.bytes.split('\n').value(0).trimmed().toLongLong(&ok);
        if (ok && pid > 0) proceso = QStringLiteral(" (proceso ") + QString::number(pid) + QLatin1Char(')');
    }
    return QStringLiteral("Velmora ya está abierto en esta sesión") + proceso + QStringLiteral("; siga trabajando en esa ventana.");
}

QString DatabaseLockPath(const QString& databasePath) {
    // The database's file as a write would reach it, so that a link or another spelling of its
    // path leads to the one lock.
    const QFileInfo file(ArchivosProtegidos::RutaReal(databasePath));
    return file.absolutePath() + QStringLiteral("/.") + file.fileName() + QStringLiteral(".lock");
}

bool AcquireDatabase(const QString& databasePath) {
    // Only a regular database file, or one still to be made, gets a lock beside it: a device or a
    // folder given as the database gets no file in its folder, and its opening says what is wrong.
    const QFileInfo info(databasePath);
    if (info.exists() && !info.isFile()) {
        ReleaseDatabase();
        return true;
    }
    const QString path = DatabaseLockPath(databasePath);
    KernelLock& lock = baseDeDatos();
    if (lock.held() && lock.path() == path) return true;
    // Held by a running copy; anything else (no folder, no right to write there) is for the
    // opening of the database to tell.
    return lock.take(path) != KernelLock::Result::Busy;
}

void ReleaseDatabase() { baseDeDatos().release(); }

QString TextoEnUso(const QString& databasePath) {
    return QStringLiteral("La base de datos ") + QDir::toNativeSeparators(databasePath) +
           QStringLiteral(" está abierta en otra copia de Velmora, en este equipo o en otro. Ciérrela allí, o elija otra base de datos.");
}

}  // namespace SingleInstance
