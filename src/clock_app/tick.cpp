// The tick: alarm steps, the current mode's branch, the progress bar, the next tick.
#include "clock_app/clock_app.h"

#include "modes/time_text.h"

#include <exception>

void ClockApp::tick() {
    if (_closed)
        return;
    try {
        run_tick_steps();
    } catch (const std::exception&) {
        // A failed step must not stop the clock: the next tick is armed regardless.
    }
    _tick_id = _seams.scheduler.after(30, [this] { tick(); });
}

void ClockApp::run_tick_steps() {
    const LocalDateTime reading = _seams.time.local_now();
    alarm_steps(reading);
    switch (_mode) {
    case Mode::clock:
        tick_clock(reading);
        break;
    case Mode::timer:
        tick_timer();
        break;
    case Mode::stopwatch:
        tick_stopwatch();
        break;
    case Mode::alarm:
        tick_alarm();
        break;
    case Mode::pomodoro:
        tick_pomodoro();
        break;
    case Mode::interval:
        tick_interval();
        break;
    }
    redraw_progress_bar();
}

void ClockApp::tick_clock(const LocalDateTime& reading) {
    if (_last_clock_second && *_last_clock_second == reading.second)
        return;
    _last_clock_second = reading.second;
    show_text(clock_text(reading, _settings.is_24hr));
}

void ClockApp::tick_stopwatch() {
    show_text(stopwatch_text(_stopwatch.elapsed_at(_seams.time.monotonic())));
}
