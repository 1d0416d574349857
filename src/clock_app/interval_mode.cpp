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

IntervalLengths MinimalistClockApp::_interval_lengths() const {
    return {_settings.interval_work_seconds, _settings.interval_break_seconds, _settings.interval_rounds};
}

void MinimalistClockApp::handle_interval_toggle() {
    _on_interval_event(_interval_trainer.toggle(seams.time.monotonic(), _interval_lengths()));
}

void MinimalistClockApp::_on_interval_event(IntervalTrainer::Event event) {
    switch (event) {
    case IntervalTrainer::Event::none:
    case IntervalTrainer::Event::paused: // the status line keeps showing the phase and round
        return;
    case IntervalTrainer::Event::phase_started:
    case IntervalTrainer::Event::round_advanced:
        _play_cue(Cue::interval_phase_start);
        break;
    case IntervalTrainer::Event::complete:
        _play_cue(Cue::interval_complete);
        break;
    case IntervalTrainer::Event::reset:
    case IntervalTrainer::Event::resumed:
        break;
    }
    update_sub_label();
}

void MinimalistClockApp::_tick_interval() {
    _on_interval_event(_interval_trainer.advance(seams.time.monotonic(), _interval_lengths()));
    if (_interval_trainer.phase() == IntervalPhase::done)
        display_time_string(COMPLETE_TEXT);
    else
        display_time_string(
            countdown_text(std::max<std::int64_t>(0, _interval_trainer.remaining_seconds())));
}

void MinimalistClockApp::apply_interval_settings() {
    if (!interval_work_entry || !interval_break_entry || !interval_rounds_entry)
        return;
    const auto work_read = read_whole_number(interval_work_entry->text());
    const auto break_read = read_whole_number(interval_break_entry->text());
    const auto rounds = read_whole_number(interval_rounds_entry->text());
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
    _settings.interval_work_seconds = *work;
    _settings.interval_break_seconds = std::max<std::int64_t>(0, *brk);
    _settings.interval_rounds = *rounds;

    _interval_trainer.reset(_settings.interval_work_seconds);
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
        {"Work (sec):", "iv_work_entry", _settings.interval_work_seconds, &interval_work_entry, 4, 2},
        {"Break (sec):", "iv_break_entry", _settings.interval_break_seconds, &interval_break_entry, 2, 2},
        {"Rounds:", "iv_rounds_entry", _settings.interval_rounds, &interval_rounds_entry, 2, 2},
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

    interval_progress_box = _progress_check(frame, "interval_prog_var", _settings.show_interval_progress,
                                            &MinimalistClockApp::toggle_interval_progress);
    pack_in_column(layout, interval_progress_box, Pack::west, 8, 4, 4);
}
