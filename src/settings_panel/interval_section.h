// The interval trainer's section of the settings panel: work, break and rounds, its
// button and its progress check box.
#pragma once

#include "settings_panel/section_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <cstdint>

class EventRouter;
class QGroupBox;
class QVBoxLayout;

class IntervalSection {
  public:
    // What the entries start from, in seconds and rounds.
    struct Shown {
        std::int64_t work_seconds = 0;
        std::int64_t break_seconds = 0;
        std::int64_t rounds = 0;
    };
    IntervalSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router, const Shown& shown,
                    bool show_progress, SectionActions actions);

    // Read-only: the widgets of this build; null once they are gone.
    QLineEdit* work_entry() const { return _work; }
    QLineEdit* break_entry() const { return _break; }
    QLineEdit* rounds_entry() const { return _rounds; }
    QCheckBox* progress_box() const { return _progress; }

  private:
    QPointer<QLineEdit> _work, _break, _rounds;
    QPointer<QCheckBox> _progress;
};
