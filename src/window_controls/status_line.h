// The status line under the digits: what the mode shows there ("CLOCK", the pomodoro's
// phase, the interval's round), and which of its changes a screen reader is told of.
#pragma once

#include "modes/mode.h"
#include "window_controls/status_label.h"

#include <QString>
#include <functional>
#include <optional>

class PrecedenceLayout;
class QWidget;

class StatusLine {
  public:
    StatusLine() = default;
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Makes the label ("sub_label", showing "CLOCK") as a child of parent and adds it to
    // layout after the digits, 40 px above and below, centred across.
    void place_in(QWidget* parent, PrecedenceLayout& layout);

    // Called with a new text shown in the mode that showed the one before, unless a press
    // holds the line: a new mode is told with its time, a press tells what it did itself.
    void on_change_to_tell(std::function<void(const QString&)> tell);

    // The line shows text for mode from now on; the same text again changes nothing.
    void show(const QString& text, Mode mode);
    // While held (a press is under way), changes are shown and not told.
    void hold(bool held) { _held = held; }

    // Read-only: what the line shows now, and its label; after place_in.
    QString text() const;
    StatusLabel* label() const { return _label; }

  private:
    StatusLabel* _label = nullptr; // Qt deletes it with its parent
    std::function<void(const QString&)> _tell;
    std::optional<Mode> _shown_mode; // the mode the last new text was shown in
    bool _held = false;
};
