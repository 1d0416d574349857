// The digits' colours: the pause pulse and the ringing pulse.
#include "clock_app/clock_app.h"

QRgb MinimalistClockApp::_colour_decisions() {
    return 0xffffffff;
}
void MinimalistClockApp::_start_bounce_scheduler() {}
void MinimalistClockApp::_stop_bounce_scheduler() {}
void MinimalistClockApp::_bounce_phase_step() {}
void MinimalistClockApp::_apply_bounce_frame() {}
void MinimalistClockApp::_reset_digits_style() {}
