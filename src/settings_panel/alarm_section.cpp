// The alarm's section of the settings panel.
#include "settings_panel/alarm_section.h"

#include "modes/mode_entries.h"
#include "settings_panel/panel_style.h"
#include "settings_panel/section_layout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the alarm's controls once, from the values in shown: a row with hour, minute and, on the
// 12-hour clock, AM or PM, then the save button below it. Nothing is stored here; the fields and
// the button are handed the same apply action, and the caller reads the entries through the
// accessors. A change of clock form needs a new section, as the menu is made only in this
// constructor.
AlarmSection::AlarmSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router,
                           const Shown& shown, SectionActions actions,
                           std::function<void(const QString&)> am_pm_changed) {
    auto* row = new QWidget(frame);
    row->setObjectName("alarm_row");
    QHBoxLayout* r = row_layout(row);

    _hour = panel_entry(row, 4, 11, true,
                        QString::fromStdString(alarm_hour_prefill(shown.hour, shown.is_24hr)));
    _hour->setObjectName("a_hr_entry");
    _hour->setAccessibleName("Hour"); // no label beside it: the field's name
    // Two digits with a leading zero, so minute 5 is shown as 05. The cast makes the 64-bit value
    // match %lld wherever std::int64_t is a plain long.
    _minute = panel_entry(row, 4, 11, true,
                          QString::asprintf("%02lld", static_cast<long long>(shown.minute)));
    _minute->setObjectName("a_min_entry");
    _minute->setAccessibleName("Minute");
    pack_in_row(r, _hour, 2);
    r->addWidget(colon_label(row));
    pack_in_row(r, _minute, 2);
    for (QLineEdit* e : {_hour.data(), _minute.data()})
        apply_on_enter(router, e, actions.apply);

    // On the 24-hour clock _am_pm stays null, so callers of am_pm_menu() must check it.
    if (!shown.is_24hr) {
        // The menu gets its starting value before the signal is connected, so building the section
        // tells nothing.
        _am_pm = panel_option_menu(row, {"AM", "PM"}, QString::fromStdString(shown.am_pm), 8);
        _am_pm->setObjectName("ampm_var");
        // Orca reads a closed menu's new value on Up and Down as nothing: it is told.
        QObject::connect(_am_pm, &QComboBox::currentTextChanged, _am_pm,
                         [told = std::move(am_pm_changed)](const QString& text) { told(text); });
        pack_in_row(r, _am_pm, 4);
    }
    pack_in_column(layout, row, Pack::centre, 0, 4, 4);

    pack_in_column(layout,
                   section_button(frame, "Save & Enable Alarm", 9, "save_alarm_btn", actions.apply),
                   Pack::centre, 0, 4, 4);
}
