// The mode selector bar: geometry, drawing, glide, press, drag, wheel.
#include "clock_app/clock_app.h"

BarMetrics MinimalistClockApp::get_bar_metrics(double) const {
    return {0, 0, 0};
}
double MinimalistClockApp::get_mode_x_position(const std::string&, double) const {
    return 0;
}
void MinimalistClockApp::start_mode_animation(const std::string&) {}
void MinimalistClockApp::animate_bottom_bar_step() {}
void MinimalistClockApp::redraw_bottom_bar() {}
bool MinimalistClockApp::on_bottom_bar_enter(QEvent*) {
    return false;
}
bool MinimalistClockApp::on_bottom_bar_leave(QEvent*) {
    return false;
}
bool MinimalistClockApp::on_bottom_bar_scroll(QEvent*) {
    return false;
}
bool MinimalistClockApp::on_bottom_bar_press(QEvent*) {
    return false;
}
bool MinimalistClockApp::on_bottom_bar_drag(QEvent*) {
    return false;
}
bool MinimalistClockApp::on_bottom_bar_release(QEvent*) {
    return false;
}
