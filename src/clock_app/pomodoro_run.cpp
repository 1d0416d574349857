// The pomodoro run's start, pause, step and reset.
#include "clock_app/pomodoro_run.h"

#include "clock_app/time_text.h"

#include <algorithm>

void PomodoroRun::reset(std::int64_t first_phase_seconds) {
    _phase_index = 0;
    _remaining = first_phase_seconds;
    _running = false;
}

void PomodoroRun::toggle(double now) {
    if (_running)
        pause(now);
    else
        start(now);
}

void PomodoroRun::start(double now) {
    if (_running || _remaining <= 0)
        return;
    _running = true;
    _end_timestamp = now + static_cast<double>(_remaining);
}

void PomodoroRun::pause(double now) {
    if (!_running)
        return;
    _running = false;
    _remaining = std::max<std::int64_t>(0, whole_seconds_left(_end_timestamp, now));
}

PomodoroRun::Step PomodoroRun::advance(double now, const std::vector<PomodoroPhase>& phases) {
    if (!_running || phases.empty())
        return Step::none;
    _remaining = whole_seconds_left(_end_timestamp, now);
    if (_remaining > 0)
        return Step::none;
    // The next phase is timed from this step, not from the old end. Unlike a start, a
    // phase change runs a phase of zero seconds too: it ends at the next step.
    const auto n = static_cast<std::int64_t>(phases.size());
    _phase_index = ((_phase_index % n + n) % n + 1) % n;
    _remaining = phases[static_cast<std::size_t>(_phase_index)].second;
    _end_timestamp = now + static_cast<double>(_remaining);
    return Step::phase_changed;
}
