// What the application does with what the settings panel reports: the sections'
// buttons, the progress boxes and the general settings.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"

void MinimalistClockApp::_create_settings_panel() {
    _settings_panel = std::make_unique<SettingsPanel>(root, _settings_button.button(), seams.router,
                                                      _settings, _mode);
    SettingsPanel& p = *_settings_panel;
    p.on_apply([this](Mode section) { _apply_section(section); });
    p.on_progress_toggled([this](Mode section) {
        if (section == Mode::timer)
            toggle_timer_progress();
        else if (section == Mode::pomodoro)
            toggle_pomo_progress();
        else if (section == Mode::interval)
            toggle_interval_progress();
    });
    p.on_pomodoro_template(
        [this](const std::vector<PomodoroPhase>& phases) { set_pomodoro_sequence_inline(phases); });
    p.on_am_pm_changed([this](const QString& text) { _screen_reader.announce(text); });
    p.on_spacing_changed([this](int v) { update_spacing(v); });
    p.on_size_changed([this](int v) { update_font_size(v); });
    p.on_24_hour_toggled([this](bool on) { toggle_24hr_format(on); });
    p.on_hide_settings_button_toggled([this](bool hidden) { toggle_floating_visibility(hidden); });
    p.on_fullscreen_pressed([this] { _toggle_fullscreen_and_tell(); });
}

void MinimalistClockApp::_apply_section(Mode section) {
    if (section == Mode::timer)
        apply_timer_settings();
    else if (section == Mode::alarm)
        apply_alarm_settings();
    else if (section == Mode::pomodoro)
        apply_custom_pomodoro_inline();
    else if (section == Mode::interval)
        apply_interval_settings();
}

void MinimalistClockApp::toggle_settings_panel() {
    _settings_panel->toggle();
}

void MinimalistClockApp::toggle_24hr_format(bool on) {
    _settings.is_24hr = on;
    _settings_panel->rebuild();
    save_config();
}

void MinimalistClockApp::toggle_floating_visibility(bool hidden) {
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
