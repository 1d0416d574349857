// The four stages every input event passes through.
//
// 1. handlers bound to the receiving widget (may consume: Qt never sees the event);
// 2. Qt's own delivery, the widget kind's built-in behaviour;
// 3. window-level handlers, for events of the main window's widgets;
// 4. application-wide key bindings.
// Stages 3 and 4 run after normal delivery, so a space typed into an entry is
// already inserted when the Space binding runs. "Consumed" is our handlers' answer,
// never Qt's isAccepted().
#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <unordered_map>
#include <vector>

using EventHandler = std::function<bool(QObject* origin, QEvent* event)>;

class EventRouter {
  public:
    void set_main_window(QWidget* root) { _root = root; }
    QWidget* main_window() const { return _root; }

    // Stage 1. A press handler also sees the second press of a double-click.
    void on_widget(QObject* widget, QEvent::Type type, EventHandler handler);
    // Stage 3: events of the main window and of every widget inside it.
    void on_window(QEvent::Type type, EventHandler handler);
    // Stage 4: every key press of the application.
    void on_key(EventHandler handler);

    // Called by RoutingApplication::notify.
    bool run_widget_stage(QObject* receiver, QEvent* event);
    // inside: the receiver was one of the main window's widgets when the event arrived;
    // delivery may have taken it out (a click that rebuilds the panel holding it).
    void run_late_stages(QObject* receiver, QEvent* event, bool inside);
    bool belongs_to_main_window(QObject* receiver) const;
    bool wants(QObject* receiver, QEvent::Type type) const;
    // Notes the presses and releases a widget receives. True for a press or
    // double-click that repeats the last press (same widget, button and timestamp,
    // no release of that button since): one physical press, already routed.
    bool repeats_last_press(QObject* receiver, const QEvent* event);

    void clear();

  private:
    struct Bound {
        QEvent::Type type;
        EventHandler handler;
    };
    struct PressSeen {
        const QObject* receiver = nullptr; // compared, never used
        quint64 timestamp = 0;
        int button = 0;
    };

    QPointer<QWidget> _root;
    PressSeen _last_press;
    std::unordered_map<QObject*, std::vector<Bound>> _widget_handlers;
    std::unordered_map<int, std::vector<EventHandler>> _window_handlers;
    std::vector<EventHandler> _key_handlers;
};

class RoutingApplication : public QApplication {
  public:
    RoutingApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    static void set_router(EventRouter* router);
    static EventRouter* router();
};

// On xcb the second press of a double-click reaches the widget only as
// MouseButtonDblClick (the QWindow gets a press and then the double-click): it is a press.
inline bool is_press_event(const QEvent* e) {
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
}
