/*
 * FifoAt makes a FIFO and runs a thread that plays its opposite end until the destructor sets
 * m_stop and joins it; only then is the FIFO removed, and only if this object made it. SocketAt
 * binds a Unix socket whose descriptor is closed on destruction, while the free functions make a
 * symbolic link or a large file.
 */
#include "NotAFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>

FifoAt::FifoAt(const QString& path, Side side) : m_path(path) {
    m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // The thread starts only when mkfifo succeeded, so a name that already existed gets no thread
    // and is not removed afterwards.
    if (m_made) m_thread = std::thread([this, side] { serve(side); });
}

FifoAt::~FifoAt() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_made) QFile::remove(m_path);
}

void FifoAt::serve(Side side) {
    const QByteArray native = QFile::encodeName(m_path);
    if (side == Side::Read) {
        // A writer's non-blocking open succeeds only while a reader waits at the other end.
        while (!m_stop) {
            // Retried every 10 ms: with no reader waiting the open fails (ENXIO) and nothing is
            // recorded; once the code under test opens for reading, this open succeeds and sets
            // m_opened.
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);  // the reader reads the end of the file
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return;
    }
    // A reader is there all along, draining what comes, so that a writer's open and writes return.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[4096];
    while (!m_stop) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Only bytes actually written count; a writer that opens the FIFO and writes nothing
        // leaves m_opened false.
        if (n > 0) m_opened = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
}

bool LinkTo(const QString& path, const QString& target) { return QFile::link(target, path); }

void WriteLargeFile(const QString& path, qint64 bytes, const QByteArray& fill) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QByteArray block;
    while (block.size() < 64 * 1024) block += fill;
    // The last write is cut to what remains: 100,000 bytes with a 65,540-byte block are written as
    // 65,540 and then 34,460.
    for (qint64 written = 0; written < bytes; written += block.size())
        f.write(block.left(qsizetype(qMin<qint64>(block.size(), bytes - written))));
}

SocketAt::SocketAt(const QString& path) {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // A path that does not fit sun_path with its terminating zero leaves m_made false; the
    // descriptor stays open until destruction.
    if (size_t(native.size()) >= sizeof address.sun_path) return;
    std::copy(native.begin(), native.end(), address.sun_path);
    // The bound name stays on disk after close, since the destructor only closes the descriptor.
    m_made = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

SocketAt::~SocketAt() {
    if (m_fd >= 0) ::close(m_fd);
}
