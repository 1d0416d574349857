// The stopwatch: time gathered on the monotonic clock between presses. No Qt here.
#pragma once

// Started and paused at instants in monotonic seconds; the time gathered keeps its
// fraction. It has no reset: the time only grows while the program runs.
class Stopwatch {
  public:
    // A press: starts it when stopped, pauses it when running.
    void toggle(double now);
    // Goes on from what it held. Does nothing while running.
    void start(double now);
    // Keeps what it gathered up to now. Does nothing while stopped.
    void pause(double now);

    // The time gathered at now: what the last pause kept while stopped.
    double elapsed_at(double now) const;
    bool running() const { return _running; }
    // Stopped with some time gathered, so the display pulses.
    bool paused_part_way() const;

  private:
    double _start_time = 0.0; // the instant from which a run counts, less what it held
    double _elapsed = 0.0;    // what the last pause kept
    bool _running = false;
};
