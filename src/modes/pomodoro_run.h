// The pomodoro run: the current phase of a sequence, counting down on the monotonic
// clock. No Qt here.
#pragma once

#include "modes/countdown_timer.h"
#include "persistence/settings_file.h"

#include <cstdint>
#include <vector>

// Runs a sequence's phases one after another, the first again after the last, until it
// is paused. The sequence is the caller's (it is stored with the settings): the tick's
// step is handed it. Stopped, the run holds the whole seconds the next start runs of the
// current phase; running, the seconds left as of its last step.
class PomodoroRun {
  public:
    // What a step did, for the caller's cue and status line.
    enum class Step { none, phase_changed };

    // At the first phase, stopped with its seconds to run: a new sequence, or the
    // settings read. The end of an earlier run stays until the next start sets it.
    void reset(std::int64_t first_phase_seconds);
    // A press: starts it when stopped with time left, pauses it when running. Stopped
    // at zero it stays so.
    void toggle(double now) { _phase.toggle(now); }
    // Runs what it holds from now. Does nothing while running or with nothing left.
    void start(double now) { _phase.start(now); }
    // Keeps the whole seconds left (never below zero); the fraction is dropped.
    // Does nothing while stopped.
    void pause(double now) { _phase.pause(now); }
    // The tick's step: the whole seconds left at now, while running. With less than one
    // whole second left the phase ends and the next one of phases (the first after the
    // last) runs at once from now with its full length, zero included: one phase end
    // per step, however late the step. Stopped, or with no phases, nothing changes.
    [[nodiscard]] Step advance(double now, const std::vector<PomodoroPhase>& phases);

    // The current phase's position in the sequence.
    std::int64_t phase_index() const { return _phase_index; }
    bool running() const { return _phase.running(); }
    // What the last start, pause, step or reset left; may lag a running phase.
    std::int64_t remaining_seconds() const { return _phase.remaining_seconds(); }
    // When the running phase ends: set at every start and every phase change.
    double end_timestamp() const { return _phase.end_timestamp(); }
    // Stopped with time left, a phase never started included, so the display pulses.
    bool paused() const { return !running() && remaining_seconds() > 0; }

  private:
    std::int64_t _phase_index = 0;
    // The current phase's countdown: a start, a pause and a step are the timer's.
    CountdownTimer _phase{0};
};
