// The interval trainer: rounds of work and break.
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

namespace {
const std::string COMPLETE_TEXT = "COMPLETE";
} // namespace

void MinimalistClockApp::handle_interval_toggle() {
    const double now = seams.time.monotonic();
    if (interval_phase == IntervalPhase::done) {
        interval_phase = IntervalPhase::idle;
        interval_current_round = 0;
        interval_remaining_seconds = interval_work_seconds;
        interval_running = false;
        update_sub_label();
        return;
    }
    if (interval_running) {
        // The status line keeps showing the phase and round.
        interval_remaining_seconds =
            std::max<std::int64_t>(0, whole_seconds_left(interval_end_timestamp, now));
        interval_running = false;
        return;
    }
    if (interval_phase == IntervalPhase::idle) {
        interval_phase = IntervalPhase::work;
        interval_current_round = 1;
        interval_remaining_seconds = interval_work_seconds;
        play_interval_phase_start();
    }
    interval_running = true;
    interval_end_timestamp = now + static_cast<double>(interval_remaining_seconds);
    update_sub_label();
}

void MinimalistClockApp::update_interval_state() {
    if (!interval_running)
        return;
    const double now = seams.time.monotonic();
    interval_remaining_seconds = whole_seconds_left(interval_end_timestamp, now);
    if (interval_remaining_seconds > 0)
        return;
    // At most one phase change per tick, the new phase timed from this tick.
    if (interval_phase == IntervalPhase::work && interval_break_seconds > 0) {
        interval_phase = IntervalPhase::break_;
        interval_remaining_seconds = interval_break_seconds;
        interval_end_timestamp = now + static_cast<double>(interval_remaining_seconds);
        play_interval_phase_start();
    } else if (interval_phase == IntervalPhase::work || interval_phase == IntervalPhase::break_) {
        advance_interval_round();
    }
    update_sub_label();
}

void MinimalistClockApp::advance_interval_round() {
    if (interval_current_round >= interval_rounds) {
        interval_phase = IntervalPhase::done;
        interval_running = false;
        interval_remaining_seconds = 0;
        play_interval_complete();
        return;
    }
    ++interval_current_round; // below interval_rounds, so it cannot overflow
    interval_phase = IntervalPhase::work;
    interval_remaining_seconds = interval_work_seconds;
    interval_end_timestamp =
        seams.time.monotonic() + static_cast<double>(interval_remaining_seconds);
    play_interval_phase_start();
}

void MinimalistClockApp::_tick_interval() {
    update_interval_state();
    if (interval_phase == IntervalPhase::done)
        display_time_string(COMPLETE_TEXT);
    else
        display_time_string(countdown_text(std::max<std::int64_t>(0, interval_remaining_seconds)));
}

void MinimalistClockApp::apply_interval_settings() {
    if (!iv_work_entry || !iv_break_entry || !iv_rounds_entry)
        return;
    const auto work_read = read_whole_number(iv_work_entry->text());
    const auto break_read = read_whole_number(iv_break_entry->text());
    const auto rounds = read_whole_number(iv_rounds_entry->text());
    if (!work_read || !break_read || !rounds)
        return;
    // Lengths past any sensible range read like entries that cannot be read.
    const auto work = bounded_seconds(*work_read);
    const auto brk = bounded_seconds(*break_read);
    if (!work || !brk)
        return;
    if (*work <= 0) {
        seams.dialogs.warning("Invalid Interval", "Work duration must be at least 1 second.");
        return;
    }
    if (*rounds <= 0) {
        seams.dialogs.warning("Invalid Interval", "Rounds must be at least 1.");
        return;
    }
    interval_work_seconds = *work;
    interval_break_seconds = std::max<std::int64_t>(0, *brk);
    interval_rounds = *rounds;

    interval_phase = IntervalPhase::idle;
    interval_current_round = 0;
    interval_remaining_seconds = interval_work_seconds;
    interval_running = false;
    interval_end_timestamp = 0.0;
    save_config();
    if (panel_visible)
        toggle_settings_panel();
    set_mode(Mode::interval);
    root->setFocus(Qt::OtherFocusReason);
}

void MinimalistClockApp::_build_interval_section(QGroupBox* frame, QVBoxLayout* layout) {
    struct Row {
        const char* label;
        const char* name;
        std::int64_t value;
        QPointer<QLineEdit>* field;
        int pady_top, pady_bottom;
    };
    const Row rows[] = {
        {"Work (sec):", "iv_work_entry", interval_work_seconds, &iv_work_entry, 4, 2},
        {"Break (sec):", "iv_break_entry", interval_break_seconds, &iv_break_entry, 2, 2},
        {"Rounds:", "iv_rounds_entry", interval_rounds, &iv_rounds_entry, 2, 2},
    };
    for (const Row& entry_row : rows) {
        auto* row = new QWidget(frame);
        row->setObjectName(QString(entry_row.name).replace("_entry", "_row"));
        QHBoxLayout* r = row_layout(row);
        QLabel* label = panel_label(row, entry_row.label, 9);
        label->setFixedWidth(chars_wide(label, 11));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        r->addWidget(label);
        QLineEdit* e = panel_entry(row, 6, 11, true, QString::number(entry_row.value));
        e->setObjectName(entry_row.name);
        e->setAccessibleName(label->text());
        *entry_row.field = e;
        pack_in_row(r, e, 2);
        apply_on_enter(seams.router, e, [this] { apply_interval_settings(); });
        r->addStretch(1);
        pack_in_column(layout, row, Pack::fill, 8, entry_row.pady_top, entry_row.pady_bottom);
    }

    pack_in_column(layout,
                   _section_button(frame, "Set & Reset Interval", 9, "set_reset_interval_btn",
                                   &MinimalistClockApp::apply_interval_settings),
                   Pack::centre, 0, 4, 4);

    interval_prog_var = _progress_check(frame, "interval_prog_var", show_interval_progress,
                                        &MinimalistClockApp::toggle_interval_progress);
    pack_in_column(layout, interval_prog_var, Pack::west, 8, 4, 4);
}
