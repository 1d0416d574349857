// The settings panel: the frame over the middle of the window, opened and closed, built
// anew for the shown mode and the current settings, with its title, the mode's section,
// the general section, the shortcut hint and the credit line.
#pragma once

#include "modes/mode.h"
#include "persistence/settings_file.h"
#include "settings_panel/alarm_section.h"
#include "settings_panel/general_section.h"
#include "settings_panel/interval_section.h"
#include "settings_panel/pomodoro_section.h"
#include "settings_panel/timer_section.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class EventRouter;
class MainWindow;
class QEvent;
class QObject;
class QVBoxLayout;
class QWidget;

// The frame "panel_frame", a group to screen readers, placed in the middle of the window
// while open and fitted to its size. Every build reads the settings and the mode it was
// handed; what the user does in it is reported through the callbacks below, and the
// owner rebuilds it when what it shows has changed. Click outside, S and Escape are
// bound through the EventRouter.
class SettingsPanel {
  public:
    // opener: the button that toggles the panel, whose presses are not outside it.
    // settings and mode are read at each build; they outlive the panel.
    SettingsPanel(MainWindow* window, QWidget* opener, EventRouter& router,
                  const PersistedSettings& settings, const Mode& mode);
    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

    // Opens a fresh build with the focus on the frame, or closes it and hands the focus
    // to the window.
    void toggle();
    void open();
    void close();
    // A new build for the current mode and settings; the focus stays on the control of
    // the same name, and the old build is deleted once control is back in the event loop.
    void rebuild();
    // Screen readers find the frame as a group; once, after the window's own.
    void install_accessible();
    // The frame is raised over the window's other widgets again.
    void raise();

    // A section's button or Return in one of its entries, with the mode of the section.
    void on_apply(std::function<void(Mode)> applied);
    // A section's progress check box, with the mode of the section and its new state.
    void on_progress_toggled(std::function<void(Mode, bool)> toggled);
    void on_pomodoro_template(PomodoroSection::TemplatePicked picked);
    void on_am_pm_changed(std::function<void(const QString&)> changed);
    void on_spacing_changed(std::function<void(int)> changed);
    void on_size_changed(std::function<void(int)> changed);
    void on_24_hour_toggled(std::function<void(bool)> toggled);
    void on_hide_settings_button_toggled(std::function<void(bool)> toggled);
    void on_fullscreen_pressed(std::function<void()> pressed);

    // Read-only: the frame, whether it is open, and the sections of the latest build
    // (null when that build has none).
    QFrame* frame() const { return _frame; }
    bool is_open() const { return _open; }
    const TimerSection* timer_section() const { return _timer.get(); }
    const AlarmSection* alarm_section() const { return _alarm.get(); }
    const PomodoroSection* pomodoro_section() const { return _pomodoro.get(); }
    const IntervalSection* interval_section() const { return _interval.get(); }
    const GeneralSection& general_section() const { return *_general; }

  private:
    // Calls f with the arguments when the owner has set it.
    template <typename F, typename... Args> static void report(const F& f, Args&&... args) {
        if (f)
            f(std::forward<Args>(args)...);
    }
    void _place();
    void _build_mode_section(QWidget* body, QVBoxLayout* body_layout);
    SectionActions _section_actions(Mode section);
    GeneralSection::Actions _general_actions();
    void _bind_keys();
    bool _close_on_click_outside(QObject* origin, QEvent* event);
    bool _toggle_on_s();
    bool _close_on_escape();

    MainWindow* _window;
    QWidget* _opener;
    EventRouter& _router;
    const PersistedSettings& _settings;
    const Mode& _mode;
    QFrame* _frame = nullptr;
    bool _open = false;
    QPointer<QWidget> _content;
    std::unique_ptr<TimerSection> _timer;
    std::unique_ptr<AlarmSection> _alarm;
    std::unique_ptr<PomodoroSection> _pomodoro;
    std::unique_ptr<IntervalSection> _interval;
    std::unique_ptr<GeneralSection> _general;

    std::function<void(Mode)> _applied;
    std::function<void(Mode, bool)> _progress_toggled;
    PomodoroSection::TemplatePicked _template_picked;
    std::function<void(const QString&)> _am_pm_changed;
    std::function<void(int)> _spacing_changed, _size_changed;
    std::function<void(bool)> _clock_24_toggled, _hide_toggled;
    std::function<void()> _fullscreen_pressed;
};
