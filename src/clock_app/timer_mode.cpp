// The countdown timer: its tick branch, its settings section and applying them.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "clock_app/mode_entries.h"
#include "clock_app/section_layout.h"
#include "clock_app/time_text.h"
#include "seams/dialogs.h"
#include "settings_panel/numeric_entry.h"
#include "settings_panel/panel_style.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

void MinimalistClockApp::_tick_timer() {
    if (_countdown_timer.advance(seams.time.monotonic(), _settings.timer_duration_seconds)) {
        _play_cue(Cue::timer_beep);
        _screen_reader.announce(QStringLiteral("Timer finished"));
    }
    display_time_string(hms_text(std::max<std::int64_t>(0, _countdown_timer.remaining_seconds())));
}

void MinimalistClockApp::apply_timer_settings() {
    if (!timer_hours_entry || !timer_minutes_entry || !timer_seconds_entry)
        return;
    const auto hours = read_whole_number(timer_hours_entry->text());
    const auto minutes = read_whole_number(timer_minutes_entry->text());
    const auto seconds = read_whole_number(timer_seconds_entry->text());
    if (!hours || !minutes || !seconds)
        return;
    // A length past any sensible range reads like an entry that cannot be read.
    const auto total = timer_total_seconds(*hours, *minutes, *seconds);
    if (!total)
        return;
    if (*total <= 0) {
        seams.dialogs.warning("Invalid Timer", "Timer must be at least 1 second.");
        return;
    }
    timer_hours_entry->setText(QString::number(*total / 3600));
    timer_minutes_entry->setText(QString::number(*total % 3600 / 60));
    timer_seconds_entry->setText(QString::number(*total % 60));

    _settings.timer_duration_seconds = *total;
    _countdown_timer.reset(*total);
    save_config();
    if (panel_visible)
        toggle_settings_panel();
    root->setFocus(Qt::OtherFocusReason);
    _screen_reader.announce_with_row(QStringLiteral("Timer set")); // with the new time
}

void MinimalistClockApp::_build_timer_section(QGroupBox* frame, QVBoxLayout* layout) {
    // The entries show the set duration, never what a paused timer has left.
    const std::int64_t d = std::max<std::int64_t>(0, _settings.timer_duration_seconds);

    auto* row = new QWidget(frame);
    row->setObjectName("timer_row");
    QHBoxLayout* r = row_layout(row);
    // No label stands beside these entries; screen readers hear the field's name.
    auto entry = [row](const char* name, const char* accessible, std::int64_t value) {
        QLineEdit* e = panel_entry(row, 4, 11, true, QString::number(value));
        e->setObjectName(name);
        e->setAccessibleName(accessible);
        return e;
    };
    timer_hours_entry = entry("t_hr_entry", "Hours", d / 3600);
    timer_minutes_entry = entry("t_min_entry", "Minutes", d / 60 % 60);
    timer_seconds_entry = entry("t_sec_entry", "Seconds", d % 60);
    pack_in_row(r, timer_hours_entry, 2);
    r->addWidget(colon_label(row));
    pack_in_row(r, timer_minutes_entry, 2);
    r->addWidget(colon_label(row));
    pack_in_row(r, timer_seconds_entry, 2);
    for (QLineEdit* e :
         {timer_hours_entry.data(), timer_minutes_entry.data(), timer_seconds_entry.data()})
        apply_on_enter(seams.router, e, [this] { apply_timer_settings(); });
    pack_in_column(layout, row, Pack::centre, 0, 4, 4);

    pack_in_column(layout,
                   _section_button(frame, "Set & Reset Timer", 9, "set_reset_timer_btn",
                                   &MinimalistClockApp::apply_timer_settings),
                   Pack::centre, 0, 4, 4);

    timer_progress_box = _progress_check(frame, "timer_prog_var", _settings.show_timer_progress,
                                         &MinimalistClockApp::toggle_timer_progress);
    pack_in_column(layout, timer_progress_box, Pack::centre, 0, 2, 2);
}
