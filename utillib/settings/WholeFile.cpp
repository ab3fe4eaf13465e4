#include "WholeFile.h"

#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>

namespace {

// Bytes gathered before they go to the disk: a PDF arrives in many small writes.
constexpr qsizetype kBloque = 64 * 1024;

mode_t Modo(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

// The file a write through `path` reaches: the end of its chain of links, when it is one.
QString Destino(const QString& path) {
    QFileInfo info(path);
    for (int i = 0; i < 40 && info.isSymLink(); ++i) info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

}  // namespace

WholeFile::WholeFile(const QString& path, QObject* parent) : QIODevice(parent), m_path(path) {}

WholeFile::~WholeFile() { cancel(); }

void WholeFile::setPermissions(QFileDevice::Permissions permissions) {
    m_permissionsSet = true;
    m_mode = Modo(permissions);
}

QString WholeFile::reason() const {
    if (!m_error) return QString();
    return m_soloLectura ? QStringLiteral("el archivo es de solo lectura; dé permiso de escritura al archivo y vuelva a intentarlo")
                         : RegularFile::writeReason(m_error);
}

bool WholeFile::fail(int error) {
    if (!m_error) m_error = error ? error : EIO;
    setErrorString(reason());
    return false;
}

bool WholeFile::open(OpenMode mode) {
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) return fail(EINVAL);
    m_error = 0;
    m_soloLectura = false;
    m_buffer.clear();
    m_final = QFile::encodeName(Destino(m_path));
    // Only a regular file is replaced: never a folder, a pipe or a device of that name.
    struct stat actual {};
    const bool existe = ::stat(m_final.constData(), &actual) == 0;
    if (existe && !S_ISREG(actual.st_mode)) return fail(S_ISDIR(actual.st_mode) ? EISDIR : ENXIO);
    // A file that may not be written (its owner made it read-only) is refused as a write into it
    // would be: renamed over, it would be replaced all the same, and come back writable.
    if (existe) {
        const int prueba = ::open(m_final.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (prueba < 0) {
            m_soloLectura = errno == EACCES || errno == EPERM;
            return fail(errno);
        }
        ::close(prueba);
    }
    QByteArray plantilla = m_final + ".XXXXXX";
    // Made readable by its owner only, whatever it will be: settings hold password hashes.
    const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    m_fd = fd;
    m_temporary = plantilla;
    if (!m_permissionsSet) {
        struct stat st {};
        if (::stat(m_final.constData(), &st) == 0) {
            m_mode = st.st_mode & 07777;
        } else {
            const mode_t mascara = ::umask(0);
            ::umask(mascara);
            m_mode = 0666 & ~mascara;
        }
    }
    return QIODevice::open(mode | Unbuffered);
}

qint64 WholeFile::readData(char*, qint64) { return -1; }

qint64 WholeFile::writeData(const char* data, qint64 size) {
    if (m_fd < 0 || m_error) return -1;
    m_buffer.append(data, qsizetype(size));
    if (m_buffer.size() >= kBloque && !flushBuffer()) return -1;
    return size;
}

bool WholeFile::flushBuffer() {
    qsizetype hecho = 0;
    while (hecho < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.constData() + hecho, size_t(m_buffer.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        hecho += qsizetype(n);
    }
    m_buffer.clear();
    return true;
}

bool WholeFile::commit() {
    if (m_fd < 0) {
        if (!m_error) fail(EBADF);
        cancel();
        return false;
    }
    bool hecho = !m_error && flushBuffer();
    if (hecho && ::fsync(m_fd) != 0) hecho = fail(errno);
    if (hecho && ::fchmod(m_fd, m_mode) != 0) hecho = fail(errno);
    if (hecho) {
        // Some file systems (network ones) say only at the close that a write did not reach the disk.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) hecho = fail(errno);
    }
    if (hecho && ::rename(m_temporary.constData(), m_final.constData()) != 0) hecho = fail(errno);
    if (!hecho) {
        dropTemporary();
        QIODevice::close();
        return false;
    }
    // The rename itself is left to the file system's own pace: lost in a power cut, it leaves the
    // older file, whole.
    m_temporary.clear();
    QIODevice::close();
    return true;
}

void WholeFile::dropTemporary() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_buffer.clear();
}

void WholeFile::cancel() {
    dropTemporary();
    if (isOpen()) QIODevice::close();
}
