// The tick: alarm steps, the current mode's branch, the progress bar, the next tick.
#include "clock_app/clock_app.h"

#include "clock_app/time_text.h"

#include <exception>

void MinimalistClockApp::update_loop() {
    if (_closed)
        return;
    try {
        _run_tick_steps();
    } catch (const std::exception&) {
        // A failed step must not stop the clock: the next tick is armed regardless.
    }
    _tick_id = seams.scheduler.after(30, [this] { update_loop(); });
}

void MinimalistClockApp::_run_tick_steps() {
    const LocalDateTime reading = seams.time.local_now();
    _alarm_steps(reading);
    switch (_mode_index()) {
    case 0:
        _tick_clock(reading);
        break;
    case 1:
        _tick_timer();
        break;
    case 2:
        _tick_stopwatch();
        break;
    case 3:
        _tick_alarm();
        break;
    case 4:
        _tick_pomodoro();
        break;
    case 5:
        _tick_interval();
        break;
    default:
        break;
    }
    redraw_progress_bar();
}

void MinimalistClockApp::_tick_clock(const LocalDateTime& reading) {
    if (_last_clock_second && *_last_clock_second == reading.second)
        return;
    _last_clock_second = reading.second;
    display_time_string(clock_text(reading, _settings.is_24hr));
}

void MinimalistClockApp::_tick_stopwatch() {
    display_time_string(stopwatch_text(_stopwatch.elapsed_at(seams.time.monotonic())));
}
