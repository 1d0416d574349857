// PressDebounce: the 0.2 s between accepted presses.
#include "clock_app/press_debounce.h"

namespace {
constexpr double DEBOUNCE_SECONDS = 0.2;
// Monotonic seconds far from zero carry some rounding: a press exactly 0.2 s after the
// last one must not come out a hair short of it.
constexpr double DEBOUNCE_SLACK = 1e-5;
} // namespace

bool PressDebounce::accept(double now) {
    if (now - _last < DEBOUNCE_SECONDS - DEBOUNCE_SLACK)
        return false;
    _last = now;
    return true;
}
