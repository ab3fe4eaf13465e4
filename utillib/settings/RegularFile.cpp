#include "RegularFile.h"

#include "MotivoDelSistema.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace RegularFile {

namespace {

// What a file that is not a regular one is, in the words of every refusal of the program.
QString kindReason(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("es una carpeta, no un archivo");
    if (S_ISFIFO(mode)) return QStringLiteral("es una tubería con nombre (FIFO), no un archivo normal");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("es un dispositivo, no un archivo normal");
    if (S_ISSOCK(mode)) return QStringLiteral("es un socket, no un archivo normal");
    return QStringLiteral("no es un archivo normal");
}

QString readReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("no hay permiso para leerlo");
        case ELOOP:
            return QStringLiteral("es un enlace que no lleva a ningún archivo");
        default:
            // The system's words are English, its numbers mean nothing to the user.
            return QStringLiteral("no se ha podido leer (") + MotivoDelSistema::Breve(error) + QLatin1Char(')');
    }
}

QString tooLarge(qint64 size, qint64 maxBytes) {
    const QString ocupa = sizeText(size), maximo = sizeText(maxBytes);
    if (ocupa == maximo) return QStringLiteral("ocupa más de ") + maximo + QStringLiteral(", lo más que puede ocupar");
    return QStringLiteral("ocupa ") + ocupa + QStringLiteral(" y no puede pasar de ") + maximo;
}

bool missing(int error) { return error == ENOENT || error == ENOTDIR; }

// The descriptor closes with the scope unless handed on.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

}  // namespace

QString sizeText(qint64 bytes) {
    constexpr qint64 kb = 1024, mb = 1024 * 1024;
    if (bytes < kb) return QString::number(bytes) + QStringLiteral(" bytes");
    if (bytes < mb) return QString::number((bytes + kb - 1) / kb) + QStringLiteral(" KB");
    QString text = QString::number(double(bytes) / double(mb), 'f', 1);
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    return text.replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" MB");
}

namespace {

// Opens `native` for reading when it is a regular file, its kind looked at before the open (a
// device is never opened) and again on the descriptor (a file swapped in between); `st` then
// holds what the descriptor leads to. Otherwise -1, with `out` saying why.
int openRegular(const QByteArray& native, struct stat& st, Contents& out) {
    auto refuse = [&](Status status, QString reason) {
        out.status = status;
        out.reason = std::move(reason);
        return -1;
    };
    if (::stat(native.constData(), &st) != 0) {
        const int error = errno;
        return missing(error) ? refuse(Status::Missing, QString()) : refuse(Status::Failed, readReason(error));
    }
    if (!S_ISREG(st.st_mode)) return refuse(Status::NotRegular, kindReason(st.st_mode));
    // O_NONBLOCK: a FIFO put in its place since cannot hold the open.
    Fd f{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        const int error = errno;
        return missing(error) ? refuse(Status::Missing, QString()) : refuse(Status::Failed, readReason(error));
    }
    if (::fstat(f.fd, &st) != 0) return refuse(Status::Failed, readReason(errno));
    if (!S_ISREG(st.st_mode)) return refuse(Status::NotRegular, kindReason(st.st_mode));
    return f.release();
}

}  // namespace

QString notRegularReason(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return QString();
    return kindReason(st.st_mode);
}

Contents read(const QString& path, qint64 maxBytes) {
    Contents out;
    auto refuse = [&](Status status, QString reason) {
        out.status = status;
        out.reason = std::move(reason);
        return out;
    };
    struct stat st {};
    // The size is known before the open too: a file over the cap is not opened.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > maxBytes)
        return refuse(Status::TooLarge, tooLarge(st.st_size, maxBytes));
    Fd f{openRegular(QFile::encodeName(path), st, out)};
    if (f.fd < 0) return out;
    if (st.st_size > maxBytes) return refuse(Status::TooLarge, tooLarge(st.st_size, maxBytes));

    // Read to the end, but never past the cap: the file may be growing while it is read.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes) return refuse(Status::TooLarge, tooLarge(filled, maxBytes));
            bytes.resize(qsizetype(qMin(maxBytes + 1, filled * 2 + 4096)));
        }
        const ssize_t n = ::read(f.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(Status::Failed, readReason(errno));
        }
        if (n == 0) break;
        filled += n;
    }
    if (filled > maxBytes) return refuse(Status::TooLarge, tooLarge(filled, maxBytes));
    bytes.truncate(qsizetype(filled));
    out.status = Status::Ok;
    out.bytes = std::move(bytes);
    return out;
}

Contents readStart(const QString& path, qint64 bytes) {
    Contents out;
    struct stat st {};
    Fd f{openRegular(QFile::encodeName(path), st, out)};
    if (f.fd < 0) return out;
    QByteArray start(qsizetype(qMax<qint64>(0, bytes)), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < start.size()) {
        const ssize_t n = ::read(f.fd, start.data() + filled, size_t(start.size() - filled));
        if (n < 0) {
            if (errno == EINTR) continue;
            out.status = Status::Failed;
            out.reason = readReason(errno);
            return out;
        }
        if (n == 0) break;
        filled += n;
    }
    start.truncate(qsizetype(filled));
    out.status = Status::Ok;
    out.bytes = std::move(start);
    return out;
}

bool append(const QString& path, const QByteArray& bytes, QString& reason) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        reason = kindReason(st.st_mode);
        return false;
    }
    // Made here, or there already: a refused write removes only a file it made.
    const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    bool made = true;
    Fd f{::open(native.constData(), flags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR)};
    if (f.fd < 0 && errno == EEXIST) {
        made = false;
        f.fd = ::open(native.constData(), flags);
    }
    if (f.fd < 0) {
        reason = writeReason(errno);
        return false;
    }
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = kindReason(st.st_mode);
        return false;
    }
    const off_t before = st.st_size;
    // Back to blocking writes: a regular file never waits, and a short write must not pass for one.
    const int current = ::fcntl(f.fd, F_GETFL);
    if (current >= 0) ::fcntl(f.fd, F_SETFL, current & ~O_NONBLOCK);
    int error = 0;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(f.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += qsizetype(n);
    }
    if (!error && ::fdatasync(f.fd) != 0) error = errno;
    if (error) {
        if (made) ::unlink(native.constData());
        else [[maybe_unused]] const int kept = ::ftruncate(f.fd, before);
        reason = writeReason(error);
        return false;
    }
    if (::close(f.release()) != 0) {
        reason = writeReason(errno);
        return false;
    }
    return true;
}

QString writeReason(int error) { return MotivoDelSistema::Breve(error); }

}  // namespace RegularFile
