// What a screen reader says when the state changes, and the window asking for attention.
//
// Orca says nothing of renamed labels, nor of objects without the focus, and Qt's
// bridge sends a renamed object where a screen reader expects the new text. What Orca
// does read out, wherever the focus is, is a notification that appears: the announcer,
// an empty pixel of the window, is named by the message and shown anew for each one.
#include "clock_app/clock_app.h"

#include "clock_app/main_window.h"
#include "settings_panel/event_router.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>

namespace {
const char* const ANNOUNCER_NAME = "announcer";

// The main window is a frame, as Orca expects of a top-level window.
QAccessibleInterface* window_factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (dynamic_cast<MainWindow*>(object))
        return new QAccessibleWidget(w, QAccessible::Window);
    if (object->objectName() == QLatin1String(ANNOUNCER_NAME))
        return new QAccessibleWidget(w, QAccessible::Notification);
    return nullptr;
}

QString capitalised(const std::string& mode) {
    QString name = QString::fromStdString(mode);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}
} // namespace

void MinimalistClockApp::_install_window_accessible() {
    static const bool installed = (QAccessible::installFactory(window_factory), true);
    (void)installed;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(root);
    if (iface && iface->role() != QAccessible::Window)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    announcer = new QWidget(root);
    announcer->setObjectName(ANNOUNCER_NAME);
    announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    announcer->setGeometry(0, 0, 1, 1);
    announcer->lower();
    announcer->hide();
    // The first activation says what the display shows, after the window's own name.
    seams.router.on_window(QEvent::WindowActivate, [this](QObject* origin, QEvent*) {
        if (origin == root && !_a11y_greeted) {
            _a11y_greeted = true;
            _announce_mode_change();
        }
        return false;
    });
}

void MinimalistClockApp::_announce(const QString& message) {
    if (message.isEmpty() || !announcer)
        return;
    // One message at a time: a second one would cut the first off. What comes while
    // one waits for the row goes after it.
    if (_a11y_pending) {
        _a11y_after_pending.append(message);
        return;
    }
    announcer->hide();
    announcer->setAccessibleName(message);
    announcer->show(); // raises the object-shown event that Orca reads out
}

void MinimalistClockApp::_announce_after_render(const QString& message) {
    _a11y_pending = message;
}

void MinimalistClockApp::_announce_pending(const QString& row_text) {
    if (!_a11y_pending)
        return;
    QStringList parts{*_a11y_pending};
    if (!row_text.isEmpty())
        parts.back() += QStringLiteral(", ") + row_text;
    parts += _a11y_after_pending;
    _a11y_pending.reset();
    _a11y_after_pending.clear();
    _announce(parts.join(QStringLiteral(". ")));
}

void MinimalistClockApp::_announce_mode_change() {
    QString message = capitalised(mode);
    const QString status = sub_label->text();
    if (status.compare(message, Qt::CaseInsensitive) != 0)
        message += QStringLiteral(", ") + status;
    _announce_after_render(message);
}

void MinimalistClockApp::_announce_status_change(const QString& status) {
    _announce(status);
}

bool MinimalistClockApp::_mode_running() const {
    if (mode == "timer")
        return timer_running;
    if (mode == "stopwatch")
        return sw_running;
    if (mode == "pomodoro")
        return pomodoro_running;
    if (mode == "interval")
        return interval_running;
    return false;
}

void MinimalistClockApp::_announce_start_pause(bool was_running, const QString& status_before) {
    const bool running = _mode_running();
    const QString status = sub_label->text();
    const QString new_status = status != status_before ? status : QString();
    if (running == was_running) {
        _announce(new_status); // a finished interval trainer back to ready
        return;
    }
    QString message =
        capitalised(mode) + (running ? QStringLiteral(" started") : QStringLiteral(" paused"));
    if (!new_status.isEmpty())
        message += QStringLiteral(", ") + new_status;
    if (running)
        _announce(message);
    else
        _announce_after_render(message); // with the time it stopped at
}

void MinimalistClockApp::_announce_alarm_state() {
    const bool ringing = is_alarm_ringing();
    if (ringing && !_alarm_alerted)
        _ask_for_attention();
    _alarm_alerted = ringing;
    // Told after the window's name, once a screen reader can follow the window.
    if (ringing == _a11y_alarm_ringing || !_a11y_greeted)
        return;
    _a11y_alarm_ringing = ringing;
    if (!ringing) {
        _announce(QStringLiteral("Alarm stopped"));
        return;
    }
    if (mode == "alarm")
        _announce(QStringLiteral("Alarm ringing. Space stops it."));
    else
        _announce(QStringLiteral("Alarm ringing. Stop Alarm stops it, reached with Tab."));
}

void MinimalistClockApp::_ask_for_attention() {
    // The urgency hint on X11, a flashing taskbar button on Windows; until the user
    // comes to the window.
    if (!root->isActiveWindow())
        QApplication::alert(root);
}
