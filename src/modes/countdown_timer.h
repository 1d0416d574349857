// The countdown timer: whole seconds left on the monotonic clock. No Qt here.
#pragma once

#include <cstdint>

// Runs towards an end instant in monotonic seconds. Stopped, it holds the whole seconds
// the next start runs; running, the seconds left as of its last step.
class CountdownTimer {
  public:
    explicit CountdownTimer(std::int64_t seconds) : _remaining(seconds) {}

    // Stopped with seconds to run: a length set, or the settings read.
    void reset(std::int64_t seconds);
    // A press: starts it when stopped with time left, pauses it when running. Stopped
    // at zero it stays so.
    void toggle(double now);
    // Runs what it holds from now. Does nothing while running or with nothing left.
    void start(double now);
    // Keeps the whole seconds left (never below zero); the fraction is dropped.
    // Does nothing while stopped.
    void pause(double now);
    // The tick's step: the whole seconds left at now, while running. With less than one
    // whole second left the run has ended: the timer stops, holding full_length again,
    // and the answer is true. Stopped, nothing changes.
    [[nodiscard]] bool advance(double now, std::int64_t full_length);
    // The step without the stop: the whole seconds left at now, while running; true once
    // less than one whole second is left. Stopped, false and nothing changes.
    [[nodiscard]] bool ran_out(double now);
    // Runs seconds from now, zero included (a sequence's next phase; a start refuses
    // zero).
    void run_for(double now, std::int64_t seconds);

    bool running() const { return _running; }
    // What the last start, pause, step or reset left; may lag a running timer.
    std::int64_t remaining_seconds() const { return _remaining; }
    // When the last started run reaches zero.
    double end_timestamp() const { return _end_timestamp; }
    // Stopped between zero and its full length, both excluded, so the display pulses.
    bool paused_part_way(std::int64_t full_length) const;

  private:
    std::int64_t _remaining;
    bool _running = false;
    double _end_timestamp = 0.0;
};
