// The pomodoro run's start, pause, step and reset.
#include "modes/pomodoro_run.h"

void PomodoroRun::reset(std::int64_t first_phase_seconds) {
    _phase_index = 0;
    _phase.reset(first_phase_seconds);
}

PomodoroRun::Step PomodoroRun::advance(double now, const std::vector<PomodoroPhase>& phases) {
    if (phases.empty() || !_phase.ran_out(now))
        return Step::none;
    // The next phase is timed from this step, not from the old end. Unlike a start, a
    // phase change runs a phase of zero seconds too: it ends at the next step.
    const auto n = static_cast<std::int64_t>(phases.size());
    _phase_index = ((_phase_index % n + n) % n + 1) % n;
    _phase.run_for(now, phases[static_cast<std::size_t>(_phase_index)].second);
    return Step::phase_changed;
}
