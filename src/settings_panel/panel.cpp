// The settings panel: opening, closing and building it.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"

#include <QPushButton>

void MinimalistClockApp::toggle_settings_panel() {}
void MinimalistClockApp::build_settings_panel() {}
void MinimalistClockApp::toggle_24hr_format() {}
void MinimalistClockApp::toggle_floating_visibility() {}

void MinimalistClockApp::_place_toggle_btn() {
    root->place(toggle_btn, 0.97, 0.92, Anchor::south_east, 40, 40);
}
