#include "BenchTiming.h"

#include <QElapsedTimer>

#include <algorithm>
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

}  // namespace BenchTiming
