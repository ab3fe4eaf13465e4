#pragma once
// Timing for the benchmarks, in seconds.

#include <functional>

namespace BenchTiming {
// The best of `runs` runs: the figure least disturbed by other work on the machine. `prepare`, when
// given, runs before each timed run, outside the timing.
double Best(int runs, const std::function<void()>& f, const std::function<void()>& prepare = {});
// The mean of `runs` runs back to back.
double Mean(int runs, const std::function<void()>& f);
}  // namespace BenchTiming
