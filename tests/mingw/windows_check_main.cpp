// A Windows program made of the Windows-only sources, so that code which no test
// here can run still has to compile and link for Windows.
#include "desktop/win32_window.h"

int main() {
    const Win32Api api = load_win32_api();
    // Never run: linking is the check. The calls keep every table entry in use.
    win32::set_app_user_model_id(&api, u"sorvane.kelotiming.desktop");
    win32::apply_dark_title_bar(&api, nullptr, {"#121110", "#DDDDDD", "#121110"});
    win32::set_window_icons(&api, nullptr, u"icon.ico");
    win32::set_execution_state(&api, win32::KEEP_AWAKE_STATE);
    return win32::monitor_bounds(&api, nullptr) ? 0 : 1;
}
