// The dark title bar and the hooks that re-apply it.
#include "clock_app/clock_app.h"

void MinimalistClockApp::apply_dark_title_bar() {}
void MinimalistClockApp::_install_title_theme_hooks() {}
bool MinimalistClockApp::_on_map_apply_theme(QObject*, QEvent*) {
    return false;
}
bool MinimalistClockApp::_on_focus_apply_theme(QObject*, QEvent*) {
    return false;
}
bool MinimalistClockApp::_on_configure_apply_theme(QObject*, QEvent*) {
    return false;
}
