// The four sound cues, each on a thread of its own.
#include "clock_app/clock_app.h"

void MinimalistClockApp::play_timer_beep() {}
void MinimalistClockApp::play_interval_phase_start() {}
void MinimalistClockApp::play_interval_complete() {}
void MinimalistClockApp::play_japanese_flute_loop() {}
