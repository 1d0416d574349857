// The pomodoro's section of the settings panel: the template buttons, the custom
// sequence with its button, and the progress check box.
#pragma once

#include "persistence/settings_file.h"
#include "settings_panel/section_widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <vector>

class EventRouter;
class QGroupBox;
class QVBoxLayout;

class PomodoroSection {
  public:
    using TemplatePicked = std::function<void(const std::vector<PomodoroPhase>&)>;
    // actions.apply: the custom sequence's button or Return in its entry; picked: a
    // template's button, with its work and break phases.
    PomodoroSection(QGroupBox* frame, QVBoxLayout* layout, EventRouter& router, bool show_progress,
                    SectionActions actions, TemplatePicked picked);

    // Read-only: the widgets of this build; null once they are gone.
    QLineEdit* custom_entry() const { return _custom; }
    QCheckBox* progress_box() const { return _progress; }

  private:
    QPointer<QLineEdit> _custom;
    QPointer<QCheckBox> _progress;
};
