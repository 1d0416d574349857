// The stopwatch's start, pause and time gathered.
#include "modes/stopwatch.h"

// Gathers time across pauses: _elapsed holds the total while stopped, and _start_time stands in
// for it while running.
void Stopwatch::toggle(double now) {
    if (_running)
        pause(now);
    else
        start(now);
}

void Stopwatch::start(double now) {
    if (_running)
        return;
    _running = true;
    // Resuming at 50.0 with 12.0 gathered sets 38.0, so at 53.0 elapsed_at gives 15.0.
    _start_time = now - _elapsed;
}

void Stopwatch::pause(double now) {
    if (!_running)
        return;
    _running = false;
    _elapsed = now - _start_time;
}

double Stopwatch::elapsed_at(double now) const {
    return _running ? now - _start_time : _elapsed;
}

bool Stopwatch::paused_part_way() const {
    return !_running && _elapsed > 0;
}
