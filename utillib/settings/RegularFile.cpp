#include "RegularFile.h"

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

QString errnoReason(int error, bool writing) {
    switch (error) {
        case EACCES:
        case EPERM:
            return writing ? QStringLiteral("no hay permiso para escribir en él") : QStringLiteral("no hay permiso para leerlo");
        case ELOOP:
            return QStringLiteral("es un enlace que no lleva a ningún archivo");
        case EROFS:
            return QStringLiteral("está en un disco de solo lectura");
        case ENOSPC:
            return QStringLiteral("no queda espacio en el disco");
        default:
            return (writing ? QStringLiteral("no se ha podido escribir (") : QStringLiteral("no se ha podido leer (")) +
                   QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')');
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
        return missing(error) ? refuse(Status::Missing, QString()) : refuse(Status::Failed, errnoReason(error, false));
    }
    if (!S_ISREG(st.st_mode)) return refuse(Status::NotRegular, kindReason(st.st_mode));
    // O_NONBLOCK: a FIFO put in its place since cannot hold the open.
    Fd f{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        const int error = errno;
        return missing(error) ? refuse(Status::Missing, QString()) : refuse(Status::Failed, errnoReason(error, false));
    }
    if (::fstat(f.fd, &st) != 0) return refuse(Status::Failed, errnoReason(errno, false));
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
            return refuse(Status::Failed, errnoReason(errno, false));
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
            out.reason = errnoReason(errno, false);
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

bool openForAppend(QFile& file, const QString& path, QString& reason) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        reason = kindReason(st.st_mode);
        return false;
    }
    Fd f{::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR)};
    if (f.fd < 0) {
        reason = errnoReason(errno, true);
        return false;
    }
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = kindReason(st.st_mode);
        return false;
    }
    // Back to blocking writes: a regular file never waits, and a short write must not pass for one.
    const int flags = ::fcntl(f.fd, F_GETFL);
    if (flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(f.fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        return false;
    }
    f.release();
    return true;
}

}  // namespace RegularFile
