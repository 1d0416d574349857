// Presses on the display closer than 0.2 s to the last accepted one are ignored. No Qt
// here: the instants are monotonic seconds.
#pragma once

class PressDebounce {
  public:
    // True, and the press is remembered, when it comes late enough to count.
    bool accept(double now);
    // The instant of the last accepted press; 0 before any.
    double last_accepted() const { return _last; }

  private:
    double _last = 0.0;
};
