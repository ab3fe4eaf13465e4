/*
 * Times benchmark work and tracks the child processes a benchmark starts. Best, Mean and
 * Interleaved measure in seconds with QElapsedTimer. PrintRatio reports one result against a
 * floor, and Check turns a failed condition into exit code 2. Run registers each started process
 * through Started and drops it through Ended. The first Started installs an exit handler that
 * signals every pid still in the shared set, so an exit() from Check or anywhere else also ends
 * those processes.
 */
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <signal.h>
#include <sys/wait.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>

namespace BenchTiming {

double Best(int runs, const std::function<void()>& f, const std::function<void()>& prepare) {
    // Starts at infinity so the first run always becomes the best; with runs of zero or less the
    // result stays infinity.
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

double Mean(int runs, const std::function<void()>& f) {
    QElapsedTimer t;
    // One timer spans all runs, so the figure is the total divided by runs and includes the loop's
    // own cost.
    t.start();
    for (int i = 0; i < runs; ++i) f();
    return t.nsecsElapsed() / 1e9 / runs;
}

std::vector<Figure> Interleaved(int rounds, const std::vector<Task>& tasks) {
    std::vector<std::vector<double>> times(tasks.size());
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < tasks.size(); ++i) {
            if (tasks[i].prepare) tasks[i].prepare();
            QElapsedTimer t;
            t.start();
            tasks[i].run();
            times[i].push_back(t.nsecsElapsed() / 1e9);
        }
    }
    std::vector<Figure> out;
    for (auto& v : times) {
        std::sort(v.begin(), v.end());
        Figure f;
        if (!v.empty()) {
            f.min = v.front();
            // Median of the sorted times: with 3 runs it is v[1]; with 4 runs of 1, 2, 3 and 4 s
            // it is (2 + 3) / 2 = 2.5 s. A task never run (rounds of zero) keeps both figures at
            // 0.
            f.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        }
        out.push_back(f);
    }
    return out;
}

std::string LoadAverage() {
    char buffer[128] = {};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
        std::fclose(f);
        buffer[n] = 0;
    }
    double a = 0, b = 0, c = 0;
    if (std::sscanf(buffer, "%lf %lf %lf", &a, &b, &c) != 3) return "load average: unknown";
    char out[64];
    std::snprintf(out, sizeof out, "load average: %.2f, %.2f, %.2f", a, b, c);
    return out;
}

bool PrintRatio(const char* label, const Figure& ours, const Figure& floor, double goal) {
    // A floor figure of 0 gives a ratio of 0 instead of a division. For example, ours median 0.30
    // s against a floor of 0.20 s gives 1.50, which meets a goal of 2.
    const double rMin = floor.min > 0 ? ours.min / floor.min : 0, rMedian = floor.median > 0 ? ours.median / floor.median : 0;
    const bool met = goal <= 0 || rMedian <= goal;
    std::printf("%s\n  ours %.4f / %.4f s (min / median), floor %.4f / %.4f s, ratio %.2f / %.2f", label, ours.min, ours.median, floor.min,
                floor.median, rMin, rMedian);
    if (goal > 0) std::printf(", goal within %gx: %s", goal, met ? "met" : "NOT met");
    std::printf("  [%s]\n", LoadAverage().c_str());
    std::fflush(stdout);
    return met;
}

void Check(bool ok, const std::string& reason) {
    if (ok) return;
    // Flushes standard output first so the benchmark's figures appear before the failure line.
    std::fflush(stdout);
    std::fprintf(stderr, "%s FAILED: %s\n", qPrintable(QCoreApplication::applicationName()), reason.c_str());
    std::exit(2);
}

namespace {

// Never destroyed: the exit handler that reads it runs after the static objects made later than its
// registration are gone.
std::mutex& mutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::set<qint64>& iniciados() {
    static auto* pids = new std::set<qint64>;
    return *pids;
}

bool terminado(qint64 pid) {
    int estado = 0;
    // waitpid reaps the process when it is this program's child. ECHILD means it is not a child,
    // or was already reaped, and that also counts as ended. Otherwise signal 0 only probes whether
    // the pid still exists.
    const pid_t r = ::waitpid(pid_t(pid), &estado, WNOHANG);
    if (r == pid_t(pid) || (r < 0 && errno == ECHILD)) return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// At exit: every process still registered is asked to end, and killed after a few seconds.
void TerminarIniciados() {
    std::set<qint64> pids;
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Swapping empties the shared set under the lock, so the waiting below runs without
        // holding it.
        pids.swap(iniciados());
    }
    for (qint64 pid : pids) ::kill(pid_t(pid), SIGTERM);
    QElapsedTimer espera;
    espera.start();
    // Polls every 20 ms for up to 3000 ms, removing each pid as it ends; whatever remains then
    // gets SIGKILL.
    while (!pids.empty() && espera.elapsed() < 3000) {
        for (auto it = pids.begin(); it != pids.end();) it = terminado(*it) ? pids.erase(it) : std::next(it);
        if (!pids.empty()) QThread::msleep(20);
    }
    for (qint64 pid : pids) ::kill(pid_t(pid), SIGKILL);
}

}  // namespace

void Started(qint64 pid) {
    static std::once_flag registrado;
    // The exit handler is installed on the first call, even when the pid is zero or less and so is
    // not recorded.
    std::call_once(registrado, [] { std::atexit(TerminarIniciados); });
    if (pid <= 0) return;
    std::lock_guard<std::mutex> lock(mutex());
    iniciados().insert(pid);
}

void Ended(qint64 pid) {
    std::lock_guard<std::mutex> lock(mutex());
    iniciados().erase(pid);
}

bool Run(QProcess& p, const QString& program, const QStringList& args, int ms, std::string& reason) {
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        reason = program.toStdString() + " could not be started: " + p.errorString().toStdString();
        return false;
    }
    const qint64 pid = p.processId();
    Started(pid);
    const bool fin = p.waitForFinished(ms);
    if (!fin) {
        // A process that outlived the limit is killed and waited for before Ended drops it.
        p.kill();
        p.waitForFinished(30000);
    }
    Ended(pid);
    if (fin && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    // ms / 1000 is integer division, so a limit of 90500 ms is reported as 90 s.
    if (!fin) reason = program.toStdString() + " did not end in " + std::to_string(ms / 1000) + " s, and was killed";
    else if (p.exitStatus() != QProcess::NormalExit) reason = program.toStdString() + " was killed";
    else reason = program.toStdString() + " ended with code " + std::to_string(p.exitCode());
    const std::string errores = p.readAllStandardError().trimmed().toStdString();
    if (!errores.empty()) reason += ": " + errores;
    return false;
}

void RunOrFail(QProcess& p, const QString& program, const QStringList& args, int ms) {
    std::string reason;
    Check(Run(p, program, args, ms, reason), reason);
}

}  // namespace BenchTiming
