#pragma once
// Names that are not regular files, put where the program expects one of its own files: a FIFO, a
// link to a device, a file far larger than the program's own ever is.
//
// A FIFO holds whoever opens it until the other end is opened too. So that a test of a program
// that still does that fails instead of hanging, the FIFO's other end is opened from a thread of
// its own whenever someone waits at it: a reader then reads nothing, a writer writes into the pipe.

#include <QString>

#include <atomic>
#include <thread>

class FifoAt {
public:
    // Which end the code under test would open.
    enum class Side { Read, Write };

    FifoAt(const QString& path, Side side);
    ~FifoAt();
    FifoAt(const FifoAt&) = delete;
    FifoAt& operator=(const FifoAt&) = delete;

    bool made() const { return m_made; }
    // Whether anyone opened the FIFO's other end (the code under test did what it must not).
    bool opened() const { return m_opened; }

private:
    void serve(Side side);

    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

// A Unix socket bound at `path` for the object's life.
class SocketAt {
public:
    explicit SocketAt(const QString& path);
    ~SocketAt();
    SocketAt(const SocketAt&) = delete;
    SocketAt& operator=(const SocketAt&) = delete;

    bool made() const { return m_made; }

private:
    int m_fd = -1;
    bool m_made = false;
};

// A symbolic link at `path` to `target`; true when made.
bool LinkTo(const QString& path, const QString& target);

// A file of exactly `bytes` bytes: `fill` ("[S]\nk=v\n") over and over.
void WriteLargeFile(const QString& path, qint64 bytes, const QByteArray& fill);
