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
#include <algorithm>

namespace {
const char* const ANNOUNCER_NAME = "announcer";
// What happens within this time is said as one message.
constexpr int ANNOUNCE_GATHER_MS = 150;
constexpr int ROW_WAIT_MS = 1500;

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
    _queue_announcement(message, false, false);
}

void MinimalistClockApp::_announce_after_render(const QString& message) {
    _queue_announcement(message, true, false);
}

void MinimalistClockApp::_queue_announcement(const QString& message, bool with_row, bool of_mode) {
    if (message.isEmpty() || !announcer)
        return;
    _a11y_parts.push_back({message, with_row, of_mode});
    // Messages of one moment go out as one: Orca drops a notification that a newer one
    // of the same object overtakes, and each one cuts the last one off.
    if (_a11y_flush_id == NO_TIMER)
        _a11y_flush_id = seams.scheduler.after(ANNOUNCE_GATHER_MS, [this] {
            _a11y_flush_id = NO_TIMER;
            _flush_announcements();
        });
}

void MinimalistClockApp::_announce_pending(const QString& row_text) {
    for (AnnouncementPart& p : _a11y_parts)
        if (p.with_row) {
            if (!row_text.isEmpty())
                p.text += QStringLiteral(", ") + row_text;
            p.with_row = false;
        }
}

void MinimalistClockApp::_flush_announcements() {
    if (_a11y_parts.empty())
        return;
    // The clock renders once a second: a part waits that long for the row's text.
    const bool waiting = std::any_of(_a11y_parts.begin(), _a11y_parts.end(),
                                     [](const AnnouncementPart& p) { return p.with_row; });
    if (waiting && ++_a11y_flush_waits * ANNOUNCE_GATHER_MS < ROW_WAIT_MS) {
        _a11y_flush_id = seams.scheduler.after(ANNOUNCE_GATHER_MS, [this] {
            _a11y_flush_id = NO_TIMER;
            _flush_announcements();
        });
        return;
    }
    _a11y_flush_waits = 0;
    QStringList texts;
    for (const AnnouncementPart& p : _a11y_parts)
        texts.append(p.text);
    _a11y_parts.clear();
    announcer->hide();
    announcer->setAccessibleName(texts.join(QStringLiteral(". ")));
    announcer->show(); // raises the object-shown event that Orca reads out
}

void MinimalistClockApp::_announce_mode_change() {
    // What a mode passed by would have said is old news.
    std::erase_if(_a11y_parts, [](const AnnouncementPart& p) { return p.of_mode; });
    const QString name = capitalised(mode);
    _queue_announcement(name, true, true);
    const QString status = sub_label->text();
    if (status.compare(name, Qt::CaseInsensitive) != 0)
        _queue_announcement(status, false, true); // after the time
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
    if (running != was_running) {
        const QString what = running ? QStringLiteral(" started") : QStringLiteral(" paused");
        // A pause is told with the time it stopped at.
        _queue_announcement(capitalised(mode) + what, !running, false);
    }
    _announce(new_status);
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
