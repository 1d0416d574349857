// Keeping the display awake while the clock runs.
#include "clock_app/clock_app.h"
#include "clock_app/main_window.h"

#include "desktop/desktop.h"
#include "desktop/win32_window.h"

// Both functions try Win32 first and turn to the desktop object only when that call reports
// failure, so a request and its release take matching routes.
void MinimalistClockApp::prevent_display_sleep() {
    if (!win32::set_execution_state(seams.desktop.win32(), win32::KEEP_AWAKE_STATE))
        seams.desktop.inhibit_sleep(root);
}

void MinimalistClockApp::allow_display_sleep() {
    if (!win32::set_execution_state(seams.desktop.win32(), win32::ALLOW_SLEEP_STATE))
        seams.desktop.release_sleep();
}
