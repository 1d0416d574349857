// Keeping the display awake while the clock runs.
#include "desktop/window_frame.h"

#include "desktop/desktop.h"
#include "desktop/win32_window.h"

void WindowFrame::keep_display_awake() {
    if (!win32::set_execution_state(_desktop.win32(), win32::KEEP_AWAKE_STATE))
        _desktop.inhibit_sleep(_window);
}

void WindowFrame::allow_display_sleep() {
    if (!win32::set_execution_state(_desktop.win32(), win32::ALLOW_SLEEP_STATE))
        _desktop.release_sleep();
}
