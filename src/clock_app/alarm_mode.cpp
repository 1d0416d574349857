// The daily alarm: ring check, timeout, stop button, its section and saving it.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "clock_app/mode_entries.h"
#include "clock_app/section_layout.h"
#include "clock_app/time_text.h"
#include "settings_panel/numeric_entry.h"
#include "settings_panel/panel_style.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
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

void MinimalistClockApp::_alarm_steps(const LocalDateTime& reading) {
    // 1-2. The ring check, once per calendar date at the alarm's minute, and the ring's
    // timeout.
    const AlarmSetting setting{_settings.alarm_active, _settings.alarm_configured,
                               _settings.alarm_hour, _settings.alarm_minute};
    switch (_daily_alarm.step(setting, reading, seams.time.monotonic())) {
    case DailyAlarm::Event::started_ringing:
        _cues.play_alarm_melody(_daily_alarm.shared_ring());
        break;
    case DailyAlarm::Event::ring_ended:
        stop_alarm();
        break;
    case DailyAlarm::Event::none:
        break;
    }
    // 3. The stop-alarm button follows the ringing and the _mode; touched only when
    // it must change, since this runs on every tick.
    const bool wanted = is_alarm_ringing() && _mode != Mode::alarm;
    if (wanted != _stop_alarm_button.shown()) {
        if (wanted) {
            _stop_alarm_button.show();
            // Placing raises the button; an open panel stays on top of it.
            if (panel_visible)
                panel_frame->raise();
        } else
            _stop_alarm_button.hide();
    }
    _announce_alarm_state();
}

void MinimalistClockApp::_tick_alarm() {
    display_time_string(alarm_text(_settings.alarm_configured, _settings.alarm_hour,
                                   _settings.alarm_minute, _settings.is_24hr));
}

void MinimalistClockApp::stop_alarm() {
    _daily_alarm.stop();
    _stop_alarm_button.hide();
    _announce_alarm_state();
}

void MinimalistClockApp::apply_alarm_settings() {
    if (!alarm_hour_entry || !alarm_minute_entry)
        return;
    const auto hour = read_alarm_entry(alarm_hour_entry);
    const auto minute = read_alarm_entry(alarm_minute_entry);
    if (!hour || !minute)
        return;
    if (_settings.is_24hr) {
        _settings.alarm_hour = alarm_hour_from_entry(*hour, true, "AM");
    } else {
        _settings.alarm_ampm =
            alarm_am_pm_menu ? alarm_am_pm_menu->currentText().toStdString() : std::string("AM");
        _settings.alarm_hour = alarm_hour_from_entry(*hour, false, _settings.alarm_ampm);
    }
    _settings.alarm_minute = alarm_minute_from_entry(*minute);
    _settings.alarm_active = true;
    _settings.alarm_configured = true;
    _daily_alarm.forget_last_date();
    if (is_alarm_ringing())
        stop_alarm();
    save_config();
    if (panel_visible)
        toggle_settings_panel();
    set_mode(Mode::alarm);
    _announce_alarm_set();
    root->setFocus(Qt::OtherFocusReason);
}

void MinimalistClockApp::_build_alarm_section(QGroupBox* frame, QVBoxLayout* layout) {
    auto* row = new QWidget(frame);
    row->setObjectName("alarm_row");
    QHBoxLayout* r = row_layout(row);

    alarm_hour_entry = panel_entry(
        row, 4, 11, true,
        QString::fromStdString(alarm_hour_prefill(_settings.alarm_hour, _settings.is_24hr)));
    alarm_hour_entry->setObjectName("a_hr_entry");
    alarm_hour_entry->setAccessibleName("Hour"); // no label beside it: the field's name
    alarm_minute_entry =
        panel_entry(row, 4, 11, true,
                    QString::asprintf("%02lld", static_cast<long long>(_settings.alarm_minute)));
    alarm_minute_entry->setObjectName("a_min_entry");
    alarm_minute_entry->setAccessibleName("Minute");
    pack_in_row(r, alarm_hour_entry, 2);
    r->addWidget(colon_label(row));
    pack_in_row(r, alarm_minute_entry, 2);
    for (QLineEdit* e : {alarm_hour_entry.data(), alarm_minute_entry.data()})
        apply_on_enter(seams.router, e, [this] { apply_alarm_settings(); });

    // A previous build's menu is on its way out; only a 12-hour build has one.
    alarm_am_pm_menu = nullptr;
    if (!_settings.is_24hr) {
        alarm_am_pm_menu =
            panel_option_menu(row, {"AM", "PM"}, QString::fromStdString(_settings.alarm_ampm), 8);
        alarm_am_pm_menu->setObjectName("ampm_var");
        // Orca reads a closed menu's new value on Up and Down as nothing: it is told.
        QObject::connect(alarm_am_pm_menu, &QComboBox::currentTextChanged, alarm_am_pm_menu,
                         [this](const QString& text) { _screen_reader.announce(text); });
        pack_in_row(r, alarm_am_pm_menu, 4);
    }
    pack_in_column(layout, row, Pack::centre, 0, 4, 4);

    pack_in_column(layout,
                   _section_button(frame, "Save & Enable Alarm", 9, "save_alarm_btn",
                                   &MinimalistClockApp::apply_alarm_settings),
                   Pack::centre, 0, 4, 4);
}
