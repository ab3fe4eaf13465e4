#include "FloodPeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>

#include <malloc.h>
#include <unistd.h>

#ifdef VELMORA_SANITIZED
// The heap the sanitizer's allocator holds for the program now (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The script: its steps as JSON triples of a kind, base64 bytes and the milliseconds between two
// pieces of a flood (0: as fast as it can), then the bound in bytes and in
// seconds. It prints "PORT n" once it listens and, once the client has closed the connection or the
// time is up, "END closed|open n" with the bytes the flood sent.
const char kScript[] = R"PY(
import base64, json, select, socket, sys, time
steps = json.loads(sys.argv[1]); bound = int(sys.argv[2]); seconds = float(sys.argv[3])
srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
srv.bind(('127.0.0.1', 0)); srv.listen(1)
print('PORT', srv.getsockname()[1], flush=True)
srv.settimeout(60)
c, _ = srv.accept()
buf = b''
def await_bytes(end):
    global buf
    while end not in buf:
        r = c.recv(65536)
        if not r: raise EOFError
        buf += r
    buf = buf[buf.index(end) + len(end):]
try:
    for kind, data, every in steps:
        data = base64.b64decode(data)
        if kind == 'line': await_bytes(b'\n')
        elif kind == 'head': await_bytes(b'\r\n\r\n')
        elif kind == 'send': c.sendall(data)
        elif kind == 'flood':
            if not every: data = data * max(1, 65536 // len(data))  # as fast as the loopback takes it, not a call per piece
            c.setblocking(False)
            sent = 0; start = time.monotonic(); how = 'open'; due = start
            while sent < bound and time.monotonic() - start < seconds:
                if every:
                    r, _, _ = select.select([c], [], [], max(0.0, due - time.monotonic()))
                    w = bool(data) and time.monotonic() >= due
                    if time.monotonic() >= due: due += every / 1000
                else:
                    r, w, _ = select.select([c], [c], [], 0.5)
                try:
                    if r and not c.recv(65536): how = 'closed'; break
                    if w: sent += c.send(data)
                except (BrokenPipeError, ConnectionResetError):
                    how = 'closed'; break
                except BlockingIOError:
                    pass
            if how == 'open':
                # The bound is spent: what the client sends is read until it closes the connection.
                c.setblocking(True); c.settimeout(max(0.1, seconds - (time.monotonic() - start)))
                try:
                    while c.recv(65536): pass
                    how = 'closed'
                except socket.timeout: pass
                except OSError: how = 'closed'
            print('END %s %d' % (how, sent), flush=True)
except (EOFError, OSError) as e:
    print('END closed -1', flush=True)
)PY";

}  // namespace

FloodPeer::FloodPeer(const QList<Step>& script, qint64 bound, int seconds) {
    QJsonArray steps;
    for (const Step& s : script) {
        static const char* const kinds[] = {"line", "head", "send", "flood"};
        steps.append(QJsonArray{QString::fromLatin1(kinds[s.kind]), QString::fromLatin1(s.bytes.toBase64()), s.everyMs});
    }
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments({QStringLiteral("-c"), QString::fromLatin1(kScript),
                            QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact)), QString::number(bound),
                            QString::number(seconds)});
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_log = m_process.errorString();
        return;
    }
    QDeadlineTimer deadline(15000);
    QByteArray out;
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running && !out.contains('\n')) {
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
    }
    m_log = QString::fromUtf8(out + m_process.readAllStandardError());
    if (out.startsWith("PORT ")) m_port = quint16(out.mid(5).trimmed().toUInt());
}

FloodPeer::~FloodPeer() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();  // by the PID this object started
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FloodPeer::End(int ms) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Whole lines only: a line may come in pieces.
        while (m_end.isEmpty() && m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (!line.startsWith("END ")) continue;
            const QList<QByteArray> parts = line.split(' ');
            m_end = QString::fromLatin1(parts.value(1));
            m_sent = parts.value(2).toLongLong();
        }
        if (!m_end.isEmpty() || clock.elapsed() >= ms || m_process.state() != QProcess::Running) break;
        // The client under test may still need its events (a goodbye in flight).
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_process.waitForReadyRead(10);
    }
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_end;
}

ProcessMeter::ProcessMeter() {
    // Memory freed before is given back first, so what the call takes shows as growth and is not
    // hidden by pages an earlier call left behind.
    ::malloc_trim(0);
    m_start = HeldKB();
    m_peak = m_start;
    m_before = ChildrenOf(::getpid());
    m_sampler = std::thread([this] {
        QList<qint64> started;
        for (int turn = 0; !m_stop.load(); ++turn) {
            const qint64 now = HeldKB();
            qint64 peak = m_peak.load();
            while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
            }
            if (turn % 10 == 0)
                for (const qint64 pid : ChildrenOf(::getpid()))
                    if (!m_before.contains(pid) && !started.contains(pid)) started << pid;
            // A process's own high-water mark: what it took between two looks is not missed.
            for (const qint64 pid : started) {
                QFile status(QStringLiteral("/proc/%1/status").arg(pid));
                if (!status.open(QIODevice::ReadOnly)) continue;
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("VmHWM:"))
                        m_startedPeak = std::max(m_startedPeak.load(), line.mid(6).trimmed().split(' ').value(0).toLongLong());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

ProcessMeter::~ProcessMeter() { Stop(); }

void ProcessMeter::Stop() {
    m_stop = true;
    if (m_sampler.joinable()) m_sampler.join();
}

QList<qint64> ProcessMeter::ChildrenOf(qint64 parent) {
    QList<qint64> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, the last ')' ends it.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.value(1).toLongLong() == parent && after.value(0) != "Z") out << pid;
    }
    return out;
}

QList<qint64> ProcessMeter::StartedAlive() const {
    QList<qint64> out;
    for (const qint64 pid : ChildrenOf(::getpid()))
        if (!m_before.contains(pid)) out << pid;
    return out;
}

qint64 ProcessMeter::GrowthKB() const { return std::max<qint64>(0, std::max(m_peak.load(), HeldKB()) - m_start); }

qint64 ProcessMeter::HeldKB() {
#ifdef VELMORA_SANITIZED
    // Under AddressSanitizer the resident memory keeps what was freed (held back, so that a use of
    // it is caught), the guard bytes around every block, and the shadow of both: it grows with all
    // that a call allocated, freed or not. What the call holds is the heap the sanitizer counts
    // as allocated now.
    return qint64(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
#endif
}

qint64 ProcessMeter::CpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 ProcessMeter::CpuMsDuring(int ms) {
    const qint64 before = CpuMs();
    QEventLoop loop;  // idle while nothing happens: the wait itself takes no processor time
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return CpuMs() - before;
}

void ExpectTheFloodLeftNothing(const char* name, const char* call, qint64 tookMs, FloodPeer& peer, ProcessMeter& meter,
                               const char* lingering) {
    meter.Stop();
    EXPECT_EQ(peer.End(2000), QStringLiteral("closed")) << peer.log().toStdString();
    EXPECT_EQ(meter.StartedAlive(), QList<qint64>()) << "a process the call started outlived it";
    const qint64 cpu = ProcessMeter::CpuMsDuring(1000);
    std::printf(
        "%s: %s ended after %lld ms, the server sent %lld KB, memory grew by %lld KB, %lld ms of processor in the second after; "
        "the largest process it started: %lld KB\n",
        name, call, static_cast<long long>(tookMs), static_cast<long long>(peer.Sent() / 1024), static_cast<long long>(meter.GrowthKB()),
        static_cast<long long>(cpu), static_cast<long long>(meter.StartedPeakKB()));
    EXPECT_LT(cpu, 500) << lingering;
    EXPECT_LT(meter.GrowthKB(), 32 * 1024);
}
