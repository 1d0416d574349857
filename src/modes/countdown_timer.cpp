// The countdown timer's start, pause, step and reset.
#include "modes/countdown_timer.h"

#include "modes/time_text.h"

#include <algorithm>

// Keeps a stored count of seconds while stopped and an end instant while running; each step
// measures that end against now, so uneven ticks add no drift. The two share _remaining, which
// advance refreshes through ran_out before it decides to stop.
void CountdownTimer::reset(std::int64_t seconds) {
    _remaining = seconds;
    _running = false;
}

void CountdownTimer::toggle(double now) {
    if (_running)
        pause(now);
    else
        start(now);
}

void CountdownTimer::start(double now) {
    if (_running || _remaining <= 0)
        return;
    _running = true;
    _end_timestamp = now + static_cast<double>(_remaining);
}

void CountdownTimer::pause(double now) {
    if (!_running)
        return;
    _running = false;
    // A pause can come after the end but before the tick that would notice it; the floor keeps
    // that from storing a negative count.
    _remaining = std::max<std::int64_t>(0, whole_seconds_left(_end_timestamp, now));
}

bool CountdownTimer::advance(double now, std::int64_t full_length) {
    if (!ran_out(now))
        return false;
    _remaining = full_length;
    _running = false;
    return true;
}

bool CountdownTimer::ran_out(double now) {
    if (!_running)
        return false;
    _remaining = whole_seconds_left(_end_timestamp, now);
    // _running stays set here, so the caller must stop the timer or call run_for, or the next step
    // answers true again.
    return _remaining <= 0;
}

void CountdownTimer::run_for(double now, std::int64_t seconds) {
    _remaining = seconds;
    _running = true;
    _end_timestamp = now + static_cast<double>(seconds);
}

bool CountdownTimer::paused_part_way(std::int64_t full_length) const {
    return !_running && _remaining > 0 && _remaining < full_length;
}
