#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace BenchTiming {

double Best(int runs, const std::function<void()>& f, const std::function<void()>& prepare) {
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
    const double rMin = floor.min > 0 ? ours.min / floor.min : 0, rMedian = floor.median > 0 ? ours.median / floor.median : 0;
    const bool met = goal <= 0 || rMedian <= goal;
    std::printf("%s\n  ours %.4f / %.4f s (min / median), floor %.4f / %.4f s, ratio %.2f / %.2f", label, ours.min, ours.median, floor.min,
                floor.median, rMin, rMedian);
    if (goal > 0) std::printf(", goal within %gx: %s", goal, met ? "met" : "NOT met");
    std::printf("  [%s]\n", LoadAverage().c_str());
    std::fflush(stdout);
    return met;
}

void Check(bool measured, const std::string& reason) {
    if (measured) return;
    std::fflush(stdout);
    std::fprintf(stderr, "%s FAILED: %s\n", qPrintable(QCoreApplication::applicationName()), reason.c_str());
    std::exit(2);
}

}  // namespace BenchTiming
