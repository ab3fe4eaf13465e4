/*
 * Hands out the clock a test set, else a static system clock.
 */
#include "Clock.h"

namespace {
Clock*& current() {
    static Clock* c = nullptr;
    return c;
}
}  // namespace

Clock& Clock::instance() {
    static Clock system;
    return current() ? *current() : system;
}

void Clock::setInstance(Clock* clock) { current() = clock; }
