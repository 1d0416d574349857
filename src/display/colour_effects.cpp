// The digits' colours: the pause pulse and the ringing pulse.
#include "clock_app/clock_app.h"

#include "display/pulse_colours.h"

QRgb MinimalistClockApp::_colour_decisions() {
    const bool paused_now = is_paused_active();
    if (paused_now && !_bounce_active) {
        _bounce_active = true;
        _start_bounce_scheduler();
    } else if (!paused_now && _bounce_active) {
        _bounce_active = false;
        _stop_bounce_scheduler();
        _reset_digits_style();
    }
    // The pause pulse takes precedence over the ringing pulse.
    if (!_bounce_active && is_alarm_ringing() && mode == Mode::alarm)
        return ringing_pulse_colour(seams.time.now());
    return DIGIT_WHITE;
}

void MinimalistClockApp::_start_bounce_scheduler() {
    if (_bounce_scheduler_id != NO_TIMER && seams.scheduler.pending(_bounce_scheduler_id))
        return;
    _bounce_start_time = seams.time.monotonic();
    // The first frame lands within the render that started the pulse.
    _bounce_phase_step();
}

void MinimalistClockApp::_stop_bounce_scheduler() {
    if (_bounce_scheduler_id == NO_TIMER)
        return;
    try {
        seams.scheduler.cancel(_bounce_scheduler_id);
    } catch (...) {
        // The frame may already be gone; either way no frame of ours is pending.
    }
    _bounce_scheduler_id = NO_TIMER;
}

void MinimalistClockApp::_bounce_phase_step() {
    _bounce_scheduler_id = NO_TIMER;
    if (!_bounce_active)
        return;
    _apply_bounce_frame();
    _bounce_scheduler_id = seams.scheduler.after(16, [this] { _bounce_phase_step(); });
}

void MinimalistClockApp::_apply_bounce_frame() {
    const QRgb colour = pause_pulse_colour(seams.time.monotonic() - _bounce_start_time);
    // Every label, shown or not, so a label shown again later already has the pulse.
    RowDamage dirty;
    for (DigitLabel* label : digit_labels) {
        try {
            dirty.add(label->set_colour(colour));
        } catch (...) {
            // One label failing leaves the others to be coloured.
        }
    }
    // Painted now: a frame is the only thing this timer does.
    dirty.present(digits_container, true);
}

void MinimalistClockApp::_reset_digits_style() {
    RowDamage dirty;
    for (DigitLabel* label : digit_labels) {
        try {
            dirty.add(label->set_colour(DIGIT_WHITE));
        } catch (...) {
        }
    }
    dirty.present(digits_container, false);
}
