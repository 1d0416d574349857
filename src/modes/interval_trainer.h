// The interval trainer: rounds of a work and a break phase on the monotonic clock. No Qt here.
#pragma once

#include "modes/interval_phase.h"

#include <cstdint>

// What the settings hold for a run: read at every press and step, so a change applies from
// the next one.
struct IntervalLengths {
    std::int64_t work_seconds;
    std::int64_t break_seconds; // 0: no break phase
    std::int64_t rounds;
};

// Idle, then work and break phases of rounds 1 to the number of rounds, then done. Phases
// run towards an end instant in monotonic seconds; stopped, the trainer holds the whole
// seconds the next start runs.
class IntervalTrainer {
  public:
    // What a press or a step did, for the caller's cues and status line.
    enum class Event {
        none,           // a step with time left, or while stopped
        reset,          // a press once done: idle again
        paused,         // a press while running
        resumed,        // a press on a paused work or break phase
        phase_started,  // round 1's work from idle, or a break after its work
        round_advanced, // the next round's work
        complete,       // the last round ended: done
    };

    // Idle, round 0, stopped, holding the work length; the end instant cleared.
    void reset(std::int64_t work_seconds);
    // A press: resets once done, pauses while running (keeping the whole seconds left,
    // never below zero), otherwise starts round 1 from idle or resumes, running what it
    // holds from now.
    Event toggle(double now, const IntervalLengths& lengths);
    // The tick's step: the whole seconds left at now, while running. With less than one
    // whole second left the phase has ended and at most one phase change follows, the new
    // phase timed from now. Stopped, nothing changes.
    [[nodiscard]] Event advance(double now, const IntervalLengths& lengths);

    IntervalPhase phase() const { return _phase; }
    // 0 while idle; the last round once done.
    std::int64_t current_round() const { return _round; }
    // What the last press, step or reset left; may lag a running phase.
    std::int64_t remaining_seconds() const { return _remaining; }
    bool running() const { return _running; }
    // When the running phase ends.
    double end_timestamp() const { return _end_timestamp; }
    // Stopped in a work or break phase, so the display pulses.
    bool paused_part_way() const;

  private:
    Event _next_round(double now, const IntervalLengths& lengths);

    IntervalPhase _phase = IntervalPhase::idle;
    std::int64_t _round = 0;
    std::int64_t _remaining = 0;
    bool _running = false;
    double _end_timestamp = 0.0;
};
