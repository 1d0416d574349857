// Pomodoro sequences: phases, templates, the custom sequence.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "clock_app/pomodoro_sequence.h"
#include "clock_app/section_layout.h"
#include "clock_app/time_text.h"
#include "display/progress_math.h"
#include "seams/dialogs.h"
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
const std::string CREATE_POMODORO = "CREATE POMODORO";
constexpr const char* CUSTOM_PREFILL = "25, 5, 25, 5";
} // namespace

void MinimalistClockApp::_tick_pomodoro() {
    // A sequence marked configured but empty (a hand-edited file) has nothing to run.
    if (!_settings.pomodoro_configured || _settings.pomodoro_phases.empty()) {
        display_time_string(CREATE_POMODORO);
        return;
    }
    // One phase end per tick; the next phase is timed from this tick.
    if (_pomodoro_run.advance(seams.time.monotonic(), _settings.pomodoro_phases) ==
        PomodoroRun::Step::phase_changed) {
        _play_cue(Cue::timer_beep);
        update_sub_label();
    }
    display_time_string(
        countdown_text(std::max<std::int64_t>(0, _pomodoro_run.remaining_seconds())));
}

void MinimalistClockApp::set_pomodoro_sequence_inline(const std::vector<PomodoroPhase>& phases) {
    // Sequences made here always have a phase; an empty one would leave nothing to run.
    if (phases.empty())
        return;
    _settings.pomodoro_phases = phases;
    _progress_bar.sequence_changed();
    _settings.pomodoro_configured = true;
    _pomodoro_run.reset(_settings.pomodoro_phases.front().second);
    save_config();
    if (panel_visible)
        toggle_settings_panel();
    set_mode(Mode::pomodoro);
    root->setFocus(Qt::OtherFocusReason);
}

void MinimalistClockApp::apply_custom_pomodoro_inline() {
    if (!pomodoro_custom_entry)
        return;
    const auto phases = parse_pomodoro_sequence(pomodoro_custom_entry->text().toStdString());
    if (!phases) {
        seams.dialogs.error(
            "Invalid Input",
            "Please enter valid numbers separated by commas (e.g. 10, 50, 15, 30).");
        return;
    }
    set_pomodoro_sequence_inline(*phases);
}

void MinimalistClockApp::_build_pomodoro_section(QGroupBox* frame, QVBoxLayout* layout) {
    QLabel* choose = panel_label(frame, "Choose Template:", 8);
    pack_in_column(layout, choose, Pack::west, 8, 0, 0);

    auto* templates = new QWidget(frame);
    templates->setObjectName("pomo_template_row");
    QHBoxLayout* t = row_layout(templates);
    for (const PomodoroTemplate& tpl : POMODORO_TEMPLATES) {
        QPushButton* b = panel_button(templates, tpl.label, 8, 6);
        b->setObjectName(QString("pomo_template_%1").arg(tpl.label).replace('/', '_'));
        add_hover_effect(b);
        const std::vector<PomodoroPhase> phases{{"Work", tpl.work_seconds},
                                                {"Break", tpl.break_seconds}};
        QObject::connect(b, &QPushButton::clicked, b,
                         [this, phases] { set_pomodoro_sequence_inline(phases); });
        pack_in_row(t, b, 1, 1);
    }
    pack_in_column(layout, templates, Pack::fill, 5, 2, 2);

    QLabel* custom = panel_label(frame, "Custom Sequence (mins e.g. 10,50,15,30):", 8);
    pack_in_column(layout, custom, Pack::west, 8, 4, 0);

    auto* custom_row = new QWidget(frame);
    custom_row->setObjectName("pomo_custom_row");
    QHBoxLayout* c = row_layout(custom_row);
    // No digits-only rule here: anything may be typed, and applying sorts it out.
    pomodoro_custom_entry = panel_entry(custom_row, 22, 9, false, CUSTOM_PREFILL);
    pomodoro_custom_entry->setObjectName("pomo_custom_entry");
    pomodoro_custom_entry->setAccessibleName(custom->text());
    pack_in_row(c, pomodoro_custom_entry, 2);
    apply_on_enter(seams.router, pomodoro_custom_entry, [this] { apply_custom_pomodoro_inline(); });
    pack_in_row(c,
                _section_button(custom_row, "Apply", 8, "pomo_apply_btn",
                                &MinimalistClockApp::apply_custom_pomodoro_inline),
                2);
    c->addStretch(1);
    pack_in_column(layout, custom_row, Pack::fill, 8, 2, 2);

    pomodoro_progress_box = _progress_check(frame, "pomo_prog_var", _settings.show_pomo_progress,
                                            &MinimalistClockApp::toggle_pomo_progress);
    pack_in_column(layout, pomodoro_progress_box, Pack::west, 8, 4, 4);
}
