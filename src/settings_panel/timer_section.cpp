// The timer's section of the settings panel.
#include "settings_panel/timer_section.h"

#include "settings_panel/panel_style.h"
#include "settings_panel/section_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// Builds a row of three entries, a button and a progress check box, and adds them to the given
// column from top to bottom. The duration is split across the entries once, here, so a changed
// duration shows only in a new build. Return in an entry and the button both run the same apply
// action.
TimerSection::TimerSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router,
                           std::int64_t duration_seconds, bool show_progress,
                           SectionActions actions) {
    // A negative duration shows as zeros; / and % would otherwise put minus signs in the entries.
    const std::int64_t d = std::max<std::int64_t>(0, duration_seconds);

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
    // Hours take the whole rest without wrapping into days: 3725 gives 1, 2 and 5, while 90000
    // gives 25, 0 and 0.
    _hours = entry("t_hr_entry", "Hours", d / 3600);
    _minutes = entry("t_min_entry", "Minutes", d / 60 % 60);
    _seconds = entry("t_sec_entry", "Seconds", d % 60);
    pack_in_row(r, _hours, 2);
    r->addWidget(colon_label(row));
    pack_in_row(r, _minutes, 2);
    r->addWidget(colon_label(row));
    pack_in_row(r, _seconds, 2);
    for (QLineEdit* e : {_hours.data(), _minutes.data(), _seconds.data()})
        apply_on_enter(router, e, actions.apply);
    pack_in_column(layout, row, Pack::centre, 0, 4, 4);

    pack_in_column(
        layout, section_button(frame, "Set & Reset Timer", 9, "set_reset_timer_btn", actions.apply),
        Pack::centre, 0, 4, 4);

    _progress = progress_check(frame, "timer_prog_var", show_progress, actions.progress_toggled);
    pack_in_column(layout, _progress, Pack::centre, 0, 2, 2);
}
