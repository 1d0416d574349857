// The daily alarm: ring check, timeout, stop button and saving what its section holds.
#include "clock_app/clock_app.h"

#include "modes/mode_entries.h"
#include "modes/time_text.h"
#include "settings_panel/numeric_entry.h"
#include "window/main_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {
// What an alarm entry holds. Digits too many for any integer still name a number
// above every limit, so they read as the largest one and are limited like 30 or 75.
std::optional<std::int64_t> read_alarm_entry(const QLineEdit* entry) {
    const QString text = entry->text();
    if (const auto v = read_whole_number(text))
        return v;
    if (validate_numeric(text.trimmed()))
        return std::numeric_limits<std::int64_t>::max();
    return std::nullopt;
}
} // namespace

void ClockApp::alarm_steps(const LocalDateTime& reading) {
    // The ring check, once per calendar date at the alarm's minute, and the ring's
    // timeout.
    const AlarmSetting setting{_settings.alarm_active, _settings.alarm_configured,
                               _settings.alarm_hour, _settings.alarm_minute};
    switch (_daily_alarm.step(setting, reading, _seams.time.monotonic())) {
    case DailyAlarm::Event::started_ringing:
        _cues.play_alarm_melody(_daily_alarm.shared_ring());
        break;
    case DailyAlarm::Event::ring_ended:
        stop_alarm();
        break;
    case DailyAlarm::Event::none:
        break;
    }
    // The stop-alarm button follows the ringing and the mode; touched only when
    // it must change, since this runs on every tick.
    const bool wanted = is_alarm_ringing() && _mode != Mode::alarm;
    if (wanted != _stop_alarm_button.shown()) {
        if (wanted) {
            _stop_alarm_button.show();
            // Placing raises the button; an open panel stays on top of it.
            if (_settings_panel->is_open())
                _settings_panel->raise();
        } else
            _stop_alarm_button.hide();
    }
    announce_alarm_state();
}

void ClockApp::tick_alarm() {
    show_text(alarm_text(_settings.alarm_configured, _settings.alarm_hour, _settings.alarm_minute,
                         _settings.is_24hr));
}

void ClockApp::stop_alarm() {
    _daily_alarm.stop();
    _stop_alarm_button.hide();
    announce_alarm_state();
}

void ClockApp::apply_alarm_settings() {
    const AlarmSection* section = _settings_panel->alarm_section();
    if (!section || !section->hour_entry() || !section->minute_entry())
        return;
    const auto hour = read_alarm_entry(section->hour_entry());
    const auto minute = read_alarm_entry(section->minute_entry());
    if (!hour || !minute)
        return;
    if (_settings.is_24hr) {
        _settings.alarm_hour = alarm_hour_from_entry(*hour, true, "AM");
    } else {
        const QComboBox* menu = section->am_pm_menu();
        _settings.alarm_ampm = menu ? menu->currentText().toStdString() : std::string("AM");
        _settings.alarm_hour = alarm_hour_from_entry(*hour, false, _settings.alarm_ampm);
    }
    _settings.alarm_minute = alarm_minute_from_entry(*minute);
    _settings.alarm_active = true;
    _settings.alarm_configured = true;
    _daily_alarm.forget_last_date();
    if (is_alarm_ringing())
        stop_alarm();
    save_config();
    _settings_panel->close();
    set_mode(Mode::alarm);
    announce_alarm_set();
    _window->setFocus(Qt::OtherFocusReason);
}
