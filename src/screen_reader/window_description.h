// The main window as a screen reader sees it: a frame, as Orca expects of a top-level
// window, whose description is what it shows now, read when asked (Orca's Where Am I),
// never announced as it changes.
#pragma once

#include <QString>
#include <functional>

class QWidget;

class WindowDescription {
  public:
    // describe is asked each time a screen reader reads the description; it is
    // forgotten with this object.
    WindowDescription(QWidget* window, std::function<QString()> describe);
    ~WindowDescription();
    WindowDescription(const WindowDescription&) = delete;
    WindowDescription& operator=(const WindowDescription&) = delete;

  private:
    QWidget* _window;
};
