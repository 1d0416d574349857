// The interval trainer's section of the settings panel.
#include "settings_panel/interval_section.h"

#include "settings_panel/panel_style.h"
#include "settings_panel/section_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds three labelled number entries from one table, then the apply button and the progress
// check box, top to bottom into the given layout. Enter in an entry and a click on the button
// share one action, actions.apply. The widgets go into guarded pointers, which turn null when a
// later build deletes them.
IntervalSection::IntervalSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router,
                                 const Shown& shown, bool show_progress, SectionActions actions) {
    struct Row {
        const char* label;
        const char* name;
        std::int64_t value;
        // Points at the member that receives this row's entry, so one loop can fill all three.
        QPointer<QLineEdit>* field;
        int pady_top, pady_bottom;
    };
    const Row rows[] = {
        {"Work (sec):", "iv_work_entry", shown.work_seconds, &_work, 4, 2},
        {"Break (sec):", "iv_break_entry", shown.break_seconds, &_break, 2, 2},
        {"Rounds:", "iv_rounds_entry", shown.rounds, &_rounds, 2, 2},
    };
    for (const Row& entry_row : rows) {
        auto* row = new QWidget(frame);
        // "iv_work_entry" gives "iv_work_row". The names must differ: a rebuild restores the focus
        // by looking up the entry's object name.
        row->setObjectName(QString(entry_row.name).replace("_entry", "_row"));
        QHBoxLayout* r = row_layout(row);
        QLabel* label = panel_label(row, entry_row.label, 9);
        // One width for all three labels lines the entries up.
        label->setFixedWidth(chars_wide(label, 11));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        r->addWidget(label);
        QLineEdit* e = panel_entry(row, 6, 11, true, QString::number(entry_row.value));
        e->setObjectName(entry_row.name);
        e->setAccessibleName(label->text());
        *entry_row.field = e;
        pack_in_row(r, e, 2);
        apply_on_enter(router, e, actions.apply);
        r->addStretch(1);
        pack_in_column(layout, row, Pack::fill, 8, entry_row.pady_top, entry_row.pady_bottom);
    }

    pack_in_column(
        layout,
        section_button(frame, "Set & Reset Interval", 9, "set_reset_interval_btn", actions.apply),
        Pack::centre, 0, 4, 4);

    _progress = progress_check(frame, "interval_prog_var", show_progress, actions.progress_toggled);
    pack_in_column(layout, _progress, Pack::west, 8, 4, 4);
}
