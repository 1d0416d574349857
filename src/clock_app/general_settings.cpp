// What the application does with what the settings panel reports: the sections'
// buttons, the progress boxes and the general settings.
#include "clock_app/clock_app.h"

#include "window/main_window.h"

// Builds the settings panel and routes what it reports to the application's own methods. Section
// buttons go through apply_section to the method for that mode, while switches and sliders change
// _settings and save it. The handlers below write the setting first, then update the widgets, and
// save last. The panel is given the settings button's widget, so create_widgets places that button
// before calling this.
void ClockApp::create_settings_panel() {
    _settings_panel = std::make_unique<SettingsPanel>(_window, _settings_button.button(),
                                                      _seams.router, _settings, _mode);
    SettingsPanel& p = *_settings_panel;
    p.on_apply([this](Mode section) { apply_section(section); });
    p.on_progress_toggled([this](Mode section, bool on) { show_progress(section, on); });
    p.on_pomodoro_template(
        [this](const std::vector<PomodoroPhase>& phases) { set_pomodoro_sequence(phases); });
    p.on_am_pm_changed([this](const QString& text) { _screen_reader.announce(text); });
    p.on_spacing_changed([this](int v) { update_spacing(v); });
    p.on_size_changed([this](int v) { update_font_size(v); });
    p.on_24_hour_toggled([this](bool on) { set_24_hour_format(on); });
    p.on_hide_settings_button_toggled([this](bool hidden) { set_settings_button_hidden(hidden); });
    p.on_fullscreen_pressed([this] { toggle_fullscreen_and_tell(); });
}

// The stopwatch has no branch, so applying it does nothing. The interval and pomodoro methods read
// their entries from the panel themselves.
void ClockApp::apply_section(Mode section) {
    if (section == Mode::timer)
        apply_timer_settings();
    else if (section == Mode::alarm)
        apply_alarm_settings();
    else if (section == Mode::pomodoro)
        apply_custom_pomodoro();
    else if (section == Mode::interval)
        apply_interval_settings();
}

void ClockApp::toggle_settings_panel() {
    _settings_panel->toggle();
}

// The flag changes before the rebuild, so the rebuilt panel cannot be made from the old format.
void ClockApp::set_24_hour_format(bool on) {
    _settings.is_24hr = on;
    _settings_panel->rebuild();
    save_config();
}

void ClockApp::set_settings_button_hidden(bool hidden) {
    _settings.hide_btn_state = hidden;
    if (_settings.hide_btn_state) {
        _settings_button.hide();
    } else {
        _settings_button.show();
        // Placing raises the button; the open panel stays on top of it.
        if (_settings_panel->is_open())
            _settings_panel->raise();
    }
    save_config();
}
