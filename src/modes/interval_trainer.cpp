// The interval trainer's presses, steps and reset.
#include "modes/interval_trainer.h"

#include "modes/time_text.h"

#include <algorithm>

// Moves a run through its rounds: toggle handles presses, advance handles ticks and passes a
// finished round to _next_round. A running phase is measured against _end_timestamp, so _remaining
// is a snapshot until the run stops. Lengths come in with each call, but a phase under way keeps
// the length it began with.
void IntervalTrainer::reset(std::int64_t work_seconds) {
    _phase = IntervalPhase::idle;
    _round = 0;
    _remaining = work_seconds;
    _running = false;
    _end_timestamp = 0.0;
}

IntervalTrainer::Event IntervalTrainer::toggle(double now, const IntervalLengths& lengths) {
    if (_phase == IntervalPhase::done) {
        // The end instant stays: nothing reads it until the next start sets it.
        _phase = IntervalPhase::idle;
        _round = 0;
        _remaining = lengths.work_seconds;
        _running = false;
        return Event::reset;
    }
    if (_running) {
        // Pausing with under a second left stores 0; after a resume, the next step ends the phase.
        _remaining = std::max<std::int64_t>(0, whole_seconds_left(_end_timestamp, now));
        _running = false;
        return Event::paused;
    }
    Event event = Event::resumed;
    if (_phase == IntervalPhase::idle) {
        _phase = IntervalPhase::work;
        _round = 1;
        _remaining = lengths.work_seconds;
        event = Event::phase_started;
    }
    _running = true;
    _end_timestamp = now + static_cast<double>(_remaining);
    return event;
}

IntervalTrainer::Event IntervalTrainer::advance(double now, const IntervalLengths& lengths) {
    if (!_running)
        return Event::none;
    _remaining = whole_seconds_left(_end_timestamp, now);
    if (_remaining > 0)
        return Event::none;
    // The last round's break runs too: 2 rounds go work, break, work, break, done. With a zero
    // break, work leads straight to the next round.
    if (_phase == IntervalPhase::work && lengths.break_seconds > 0) {
        _phase = IntervalPhase::break_;
        _remaining = lengths.break_seconds;
        // Timed from this step, so a tick 3 seconds late moves the later ends by 3 seconds.
        _end_timestamp = now + static_cast<double>(_remaining);
        return Event::phase_started;
    }
    return _next_round(now, lengths);
}

IntervalTrainer::Event IntervalTrainer::_next_round(double now, const IntervalLengths& lengths) {
    // Also ends a run whose round count was lowered meanwhile: in round 5 with 3 now set, it
    // completes.
    if (_round >= lengths.rounds) {
        _phase = IntervalPhase::done;
        _running = false;
        _remaining = 0;
        return Event::complete;
    }
    ++_round; // below the number of rounds, so it cannot overflow
    _phase = IntervalPhase::work;
    _remaining = lengths.work_seconds;
    _end_timestamp = now + static_cast<double>(_remaining);
    return Event::round_advanced;
}

bool IntervalTrainer::paused_part_way() const {
    return !_running && (_phase == IntervalPhase::work || _phase == IntervalPhase::break_);
}
