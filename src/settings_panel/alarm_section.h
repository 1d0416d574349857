// The alarm's section of the settings panel: hour, minute, AM or PM on the 12-hour
// clock, and its button.
#pragma once

#include "settings_panel/section_widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class EventRouter;
class QGroupBox;
class QVBoxLayout;

class AlarmSection {
  public:
    // What the section starts from: the alarm's time and the clock's form.
    struct Shown {
        std::int64_t hour = 0;
        std::int64_t minute = 0;
        std::string am_pm;
        bool is_24hr = false;
    };
    // am_pm_changed: the menu took another value (a screen reader is told it).
    AlarmSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router, const Shown& shown,
                 SectionActions actions, std::function<void(const QString&)> am_pm_changed);

    // Read-only: the widgets of this build; null once they are gone. Only a 12-hour
    // build has the menu.
    QLineEdit* hour_entry() const { return _hour; }
    QLineEdit* minute_entry() const { return _minute; }
    QComboBox* am_pm_menu() const { return _am_pm; }

  private:
    QPointer<QLineEdit> _hour, _minute;
    QPointer<QComboBox> _am_pm;
};
