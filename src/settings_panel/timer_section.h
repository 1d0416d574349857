// The timer's section of the settings panel: hours, minutes and seconds, its button
// and its progress check box.
#pragma once

#include "settings_panel/section_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <cstdint>

class EventRouter;
class QGroupBox;
class QVBoxLayout;

class TimerSection {
  public:
    // The entries show duration_seconds split up, never what a paused timer has left.
    TimerSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router,
                 std::int64_t duration_seconds, bool show_progress, SectionActions actions);

    // Read-only: the widgets of this build; null once they are gone.
    QLineEdit* hours_entry() const { return _hours; }
    QLineEdit* minutes_entry() const { return _minutes; }
    QLineEdit* seconds_entry() const { return _seconds; }
    QCheckBox* progress_box() const { return _progress; }

  private:
    QPointer<QLineEdit> _hours, _minutes, _seconds;
    QPointer<QCheckBox> _progress;
};
