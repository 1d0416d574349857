// The digit row's colours: the pause pulse and the ringing pulse.
#include "display/digit_row_view.h"

#include "display/pulse_colours.h"
#include "seams/time_source.h"

QRgb DigitRow::_colour_decisions(const DigitRowLook& look) {
    if (look.paused && !_pulse_active) {
        _pulse_active = true;
        _start_pulse();
    } else if (!look.paused && _pulse_active) {
        _pulse_active = false;
        stop_pulse();
        _reset_colours();
    }
    // The pause pulse takes precedence over the ringing pulse.
    if (!_pulse_active && look.ringing)
        return ringing_pulse_colour(_time.now());
    return DIGIT_WHITE;
}

void DigitRow::_start_pulse() {
    if (_pulse_frame_id != NO_TIMER && _scheduler.pending(_pulse_frame_id))
        return;
    _pulse_start_time = _time.monotonic();
    // The first frame lands within the render that started the pulse.
    _pulse_step();
}

void DigitRow::stop_pulse() {
    if (_pulse_frame_id == NO_TIMER)
        return;
    try {
        _scheduler.cancel(_pulse_frame_id);
    } catch (...) {
        // The frame may already be gone; either way no frame of ours is pending.
    }
    _pulse_frame_id = NO_TIMER;
}

void DigitRow::_pulse_step() {
    _pulse_frame_id = NO_TIMER;
    if (!_pulse_active)
        return;
    paint_pulse_frame();
    _pulse_frame_id = _scheduler.after(16, [this] { _pulse_step(); });
}

void DigitRow::paint_pulse_frame() {
    const QRgb colour = pause_pulse_colour(_time.monotonic() - _pulse_start_time);
    // Every label, shown or not, so a label shown again later already has the pulse.
    RowDamage dirty;
    for (DigitLabel* label : _labels) {
        try {
            dirty.add(label->set_colour(colour));
        } catch (...) {
            // One label failing leaves the others to be coloured.
        }
    }
    // Painted now: a frame is the only thing this timer does.
    dirty.present(_container, true);
}

void DigitRow::_reset_colours() {
    RowDamage dirty;
    for (DigitLabel* label : _labels) {
        try {
            dirty.add(label->set_colour(DIGIT_WHITE));
        } catch (...) {
        }
    }
    dirty.present(_container, false);
}
