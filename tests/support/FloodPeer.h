#pragma once
// A hostile server for a test: a small Python script on 127.0.0.1, on a free port, started by the
// test and stopped by the PID it started. It plays a script on the first connection it accepts:
// it waits for what the client sends (a line, or the head of an HTTP request), sends fixed bytes,
// and at last floods: it sends one piece again and again, as fast as the connection takes them (or
// one piece every so many milliseconds: a slow drip; or nothing at all: silence), until the client
// closes the connection, or `bound` bytes or `seconds` have gone; past the bound it waits for the
// client to close the connection, within the same seconds. What the client sends meanwhile is read
// and dropped, so a client that says goodbye is not held by a full pipe.
//
// Beside it, ProcessMeter: what the test process itself takes while a call runs (the peak of the
// memory it holds, sampled on a thread of its own so a busy event loop cannot hide a peak) and the
// processor time it uses after the call (a thread left reading shows there); and what the
// processes the call started took (the largest one's peak of resident memory) and whether one of
// them outlived it.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <atomic>
#include <thread>

class FloodPeer {
public:
    struct Step {
        enum Kind { AwaitLine, AwaitHead, Send, Flood } kind;
        QByteArray bytes;  // what Send sends, the piece Flood repeats
        int everyMs = 0;   // Flood: the milliseconds between two pieces; 0, as fast as it can
    };
    static Step AwaitLine() { return {Step::AwaitLine, {}}; }
    static Step AwaitHead() { return {Step::AwaitHead, {}}; }
    static Step Send(const QByteArray& bytes) { return {Step::Send, bytes}; }
    static Step Flood(const QByteArray& piece) { return {Step::Flood, piece}; }
    static Step Drip(const QByteArray& piece, int everyMs) { return {Step::Flood, piece, everyMs}; }
    // Says nothing more, and waits for the client to close the connection.
    static Step Silence() { return Drip({}, 100); }

    explicit FloodPeer(const QList<Step>& script, qint64 bound = 256LL * 1024 * 1024, int seconds = 30);
    ~FloodPeer();
    FloodPeer(const FloodPeer&) = delete;
    FloodPeer& operator=(const FloodPeer&) = delete;

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }

    // How the flood ended, waiting up to `ms` for it: "closed" (the client closed the connection),
    // "open" (the time ran out first), or "" (not yet, or never reached).
    QString End(int ms);
    // The bytes the flood sent, once End has told how it ended.
    qint64 Sent() const { return m_sent; }
    // What the script printed, for a failure message.
    QString log() const { return m_log; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_end;
    qint64 m_sent = 0;
    QString m_log;
};

class ProcessMeter {
public:
    // Starts sampling the memory held every 2 ms, and looking for the processes this process
    // starts every 20 ms.
    ProcessMeter();
    ~ProcessMeter();
    ProcessMeter(const ProcessMeter&) = delete;
    ProcessMeter& operator=(const ProcessMeter&) = delete;

    // Ends the sampling, so that it costs no processor time in what is measured after.
    void Stop();

    // How far the memory held rose above what it was at the start, in KB.
    qint64 GrowthKB() const;
    // The peak of resident memory of the largest process this process started since the start, as
    // far as the sampling saw it, in KB (0 when none was seen).
    qint64 StartedPeakKB() const { return m_startedPeak.load(); }
    // The processes this process started since the start that are still alive.
    QList<qint64> StartedAlive() const;
    // The living processes whose parent is `pid`.
    static QList<qint64> ChildrenOf(qint64 pid);
    // The processor time of the whole process (every thread), in milliseconds.
    static qint64 CpuMs();
    // The processor time the process uses while the thread waits `ms` milliseconds, letting its
    // events run.
    static qint64 CpuMsDuring(int ms);

private:
    // The memory the process holds, in KB: its resident memory (the heap it has allocated, in the
    // sanitized build).
    static qint64 HeldKB();

    QList<qint64> m_before;  // this process's children at the start
    qint64 m_start = 0;
    std::atomic<qint64> m_startedPeak{0};
    std::atomic<qint64> m_peak{0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};

// After a call against a flood that returned after `tookMs`: the server saw the client close the
// connection within 2 s, no process the call started outlived it, the process uses under half a
// second of processor in the second after (`lingering` says what goes on otherwise) and its memory
// grew by less than 32 MB. Prints the figures, `call` naming what ended ("the check", "the send").
void ExpectTheFloodLeftNothing(const char* name, const char* call, qint64 tookMs, FloodPeer& peer, ProcessMeter& meter,
                               const char* lingering);
