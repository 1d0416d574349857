// What a screen reader says when the state changes, and the window asking for attention.
//
// Orca says nothing of renamed labels, nor of objects without the focus, and Qt's
// bridge sends a renamed object where a screen reader expects the new text. What Orca
// does read out, wherever the focus is, is a notification that appears: the messages
// made here go out through the ScreenReaderAnnouncer.
#include "clock_app/clock_app.h"

#include "modes/time_text.h"
#include "window/event_router.h"
#include "window/main_window.h"

#include <QApplication>

namespace {
QString capitalised(Mode mode) {
    QString name = QString::fromUtf8(mode_name(mode));
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}
} // namespace

void ClockApp::install_window_accessible() {
    _window_description =
        std::make_unique<WindowDescription>(_window, [this] { return spoken_state(); });
    _screen_reader.place_in(_window);
    // The first activation says what the display shows, after the window's own name.
    _seams.router.on_window(QEvent::WindowActivate, [this](QObject* origin, QEvent*) {
        if (origin == _window && !_greeted) {
            _greeted = true;
            announce_mode_change();
        }
        return false;
    });
}

void ClockApp::announce_mode_change() {
    _screen_reader.forget_mode_parts();
    const QString name = capitalised(_mode);
    _screen_reader.announce_of_mode(name, true);
    const QString status = _status_line.text();
    if (status.compare(name, Qt::CaseInsensitive) != 0)
        _screen_reader.announce_of_mode(status, false); // after the time
}

bool ClockApp::mode_running() const {
    if (_mode == Mode::timer)
        return _countdown_timer.running();
    if (_mode == Mode::stopwatch)
        return _stopwatch.running();
    if (_mode == Mode::pomodoro)
        return _pomodoro_run.running();
    if (_mode == Mode::interval)
        return _interval_trainer.running();
    return false;
}

void ClockApp::announce_start_pause(bool was_running, bool was_paused,
                                    const QString& status_before) {
    const bool running = mode_running();
    const QString status = _status_line.text();
    const QString new_status = status != status_before ? status : QString();
    if (running != was_running) {
        const bool resumed = running && was_paused;
        if (resumed) // told with the time it goes on from, shown now
            _screen_reader.announce(capitalised(_mode) + QStringLiteral(" resumed, ") +
                                    QString::fromStdString(_digit_row->text().value_or("")));
        else if (running)
            _screen_reader.announce(capitalised(_mode) + QStringLiteral(" started"));
        else // a pause with the time it stopped at, once the row shows it
            _screen_reader.announce_with_row(capitalised(_mode) + QStringLiteral(" paused"));
    }
    _screen_reader.announce(new_status);
    if (running != was_running) // the row's name says running or paused
        _digit_row->container()->setAccessibleName(spoken_state());
}

void ClockApp::announce_alarm_state() {
    const bool ringing = is_alarm_ringing();
    if (ringing && !_alarm_alerted)
        ask_for_attention();
    _alarm_alerted = ringing;
    // Told after the window's name, once a screen reader can follow the window.
    if (ringing == _alarm_told_ringing || !_greeted)
        return;
    _alarm_told_ringing = ringing;
    if (!ringing) {
        _screen_reader.announce(QStringLiteral("Alarm stopped"));
        return;
    }
    if (_mode == Mode::alarm)
        _screen_reader.announce(QStringLiteral("Alarm ringing. Space stops it."));
    else
        _screen_reader.announce(
            QStringLiteral("Alarm ringing. Stop Alarm stops it, reached with Tab."));
}

void ClockApp::announce_alarm_set() {
    // Said instead of the mode's greeting and its new status line: the time set,
    // without seconds.
    _screen_reader.forget_mode_parts();
    _screen_reader.forget(_status_line.text());
    QString time =
        QString::fromStdString(alarm_text(_settings.alarm_configured, _settings.alarm_hour,
                                          _settings.alarm_minute, _settings.is_24hr));
    time.remove(5, 3); // "07:51:00 AM" -> "07:51 AM"
    _screen_reader.announce_of_mode(QStringLiteral("Alarm set for ") + time, false);
}

void ClockApp::toggle_fullscreen_and_tell() {
    _window_frame.toggle_fullscreen();
    _screen_reader.announce(_window_frame.is_fullscreen() ? QStringLiteral("Full screen")
                                                          : QStringLiteral("Full screen off"));
}

QString ClockApp::spoken_state() const {
    QString text = capitalised(_mode);
    if (mode_running())
        text += QStringLiteral(", running");
    else if (is_paused_active())
        text += QStringLiteral(", paused");
    if (_digit_row && _digit_row->text() && !_digit_row->text()->empty())
        text += QStringLiteral(", ") + QString::fromStdString(*_digit_row->text());
    return text;
}

void ClockApp::play_cue(Cue cue) {
    ask_for_attention();
    _cues.play(cue);
}

void ClockApp::ask_for_attention() {
    // The urgency hint on X11, a flashing taskbar button on Windows; until the user
    // comes to the window.
    if (!_window->isActiveWindow())
        QApplication::alert(_window);
}
