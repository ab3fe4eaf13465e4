#pragma once
// Timing for the benchmarks, in seconds; the checks that a benchmark measured what it names and met
// its goals; and the processes a benchmark starts, which it ends on every road.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace BenchTiming {
// The best of `runs` runs: the figure least disturbed by other work on the machine. `prepare`, when
// given, runs before each timed run, outside the timing.
double Best(int runs, const std::function<void()>& f, const std::function<void()>& prepare = {});
// The mean of `runs` runs back to back.
double Mean(int runs, const std::function<void()>& f);

// One contender of an interleaved measurement: its label, what is timed and what runs before each
// timed run, outside the timing.
struct Task {
    std::string label;
    std::function<void()> run;
    std::function<void()> prepare = {};
};
struct Figure {
    double min = 0;
    double median = 0;
};
// Runs every task once per round, in turn, for `rounds` rounds, so that a burst of other work on a
// shared machine falls on all of them alike; the minimum and the median of each task's runs.
std::vector<Figure> Interleaved(int rounds, const std::vector<Task>& tasks);
// The machine's load averages (1, 5 and 15 minutes), as `uptime` prints them.
std::string LoadAverage();
// Prints "label: ours (min/median) against floor (min/median), ratio min/median, goal" and the
// load average; returns whether the ratio of the medians is within the goal (0: no goal).
bool PrintRatio(const char* label, const Figure& ours, const Figure& floor, double goal);
// A benchmark that did not measure what it names (no rows read, no movement kept, no page) has no
// figure to give, and one that missed its goal has failed: when `ok` is false, prints
// "<benchmark> FAILED: <reason>" and ends the process with exit code 2 (every process it started
// ended first, see Started).
void Check(bool ok, const std::string& reason);

// A process the benchmark started, until it is seen to end: whatever road the benchmark leaves by
// (its end, Check, any exit()), every process still registered is asked to end (SIGTERM: the X
// server and the program remove their lock files) and killed if it has not within a few seconds.
void Started(qint64 pid);
void Ended(qint64 pid);
// Starts `program` with `args` in `p` (set up by the caller: environment, channels) and waits up
// to `ms` milliseconds for its end. True when it ended by itself with code 0; otherwise false, the
// process ended, and `reason` says why, with what it wrote on its standard error.
bool Run(QProcess& p, const QString& program, const QStringList& args, int ms, std::string& reason);
// The same, where a failure ends the benchmark through Check.
void RunOrFail(QProcess& p, const QString& program, const QStringList& args, int ms);
}  // namespace BenchTiming
