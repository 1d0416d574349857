// The pomodoro's section of the settings panel.
#include "settings_panel/pomodoro_section.h"

#include "settings_panel/panel_style.h"
#include "settings_panel/pomodoro_sequence.h"
#include "settings_panel/section_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// parse_pomodoro_sequence reads this as Work 25, Break 5, Work 25, Break 5 minutes; the spaces do
// no harm because each piece is trimmed.
constexpr const char* CUSTOM_PREFILL = "25, 5, 25, 5";
} // namespace

// Stacks the section from top to bottom, so the order of the pack calls is the order on screen.
// The widgets belong to their Qt parents, and the section keeps only guarded pointers to two of
// them. No connection made here captures this; each holds its own copy of the callback.
PomodoroSection::PomodoroSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router,
                                 bool show_progress, SectionActions actions,
                                 TemplatePicked picked) {
    QLabel* choose = panel_label(frame, "Choose Template:", 8);
    pack_in_column(layout, choose, Pack::west, 8, 0, 0);

    auto* templates = new QWidget(frame);
    templates->setObjectName("pomo_template_row");
    QHBoxLayout* t = row_layout(templates);
    for (const PomodoroTemplate& tpl : POMODORO_TEMPLATES) {
        QPushButton* b = panel_button(templates, tpl.label, 8, 6);
        // The slash becomes an underscore, so "25/5" gives the object name "pomo_template_25_5".
        b->setObjectName(QString("pomo_template_%1").arg(tpl.label).replace('/', '_'));
        const std::vector<PomodoroPhase> phases{{"Work", tpl.work_seconds},
                                                {"Break", tpl.break_seconds}};
        // Captured by value, since phases ends with this pass of the loop and picked with the
        // constructor, while a click comes later.
        QObject::connect(b, &QPushButton::clicked, b, [picked, phases] { picked(phases); });
        pack_in_row(t, b, 1, 1);
    }
    pack_in_column(layout, templates, Pack::fill, 5, 2, 2);

    QLabel* custom = panel_label(frame, "Custom Sequence (mins e.g. 10,50,15,30):", 8);
    pack_in_column(layout, custom, Pack::west, 8, 4, 0);

    auto* custom_row = new QWidget(frame);
    custom_row->setObjectName("pomo_custom_row");
    QHBoxLayout* c = row_layout(custom_row);
    // No digits-only rule here: anything may be typed, and applying sorts it out.
    _custom = panel_entry(custom_row, 22, 9, false, CUSTOM_PREFILL);
    _custom->setObjectName("pomo_custom_entry");
    // The caption is a separate label with no buddy link to the entry, so its text is also given
    // to the entry as its accessible name.
    _custom->setAccessibleName(custom->text());
    pack_in_row(c, _custom, 2);
    // The action is copied, not moved, because the Apply button below needs it too.
    apply_on_enter(router, _custom, actions.apply);
    pack_in_row(c, section_button(custom_row, "Apply", 8, "pomo_apply_btn", actions.apply), 2);
    // Takes the spare width, which keeps the entry and button together at the left.
    c->addStretch(1);
    pack_in_column(layout, custom_row, Pack::fill, 8, 2, 2);

    _progress = progress_check(frame, "pomo_prog_var", show_progress, actions.progress_toggled);
    pack_in_column(layout, _progress, Pack::west, 8, 4, 4);
}
