// The event dispatcher: widget handlers, Qt delivery, window-level, application-wide.
#include "settings_panel/event_router.h"

#include <QInputEvent>
#include <QWidget>

namespace {
// Lets handlers see events around Qt's own delivery. RoutingApplication::notify asks wants first,
// and an event nobody wants goes straight to Qt. Otherwise the receiver's own handlers run, and
// one that returns true ends the event there. Then Qt delivers it, and after that the window
// handlers and, for key presses, the key handlers run until one returns true. Handlers are copied
// before they are called, because they may change the bindings.
EventRouter* g_router = nullptr;

// The stage key of an event: a double-click is its second press.
QEvent::Type stage_type(const QEvent* e) {
    return e->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : e->type();
}
} // namespace

void EventRouter::on_widget(QObject* widget, QEvent::Type type, EventHandler handler) {
    auto& list = _widget_handlers[widget];
    // Connected when the widget's list is empty, not for each handler. Dropping the entry with the
    // widget keeps a later object at the same address from inheriting its handlers.
    if (list.empty())
        QObject::connect(widget, &QObject::destroyed,
                         [this, widget] { _widget_handlers.erase(widget); });
    list.push_back({type, std::move(handler)});
}

void EventRouter::on_window(QEvent::Type type, EventHandler handler) {
    _window_handlers[type].push_back(std::move(handler));
}

void EventRouter::on_key(EventHandler handler) {
    _key_handlers.push_back(std::move(handler));
}

void EventRouter::clear() {
    _widget_handlers.clear();
    _window_handlers.clear();
    _key_handlers.clear();
}

// A quick filter that may say yes too often: a receiver with a handler of one type passes for
// every type, and the stages compare the type again. It must not say no to an event that a stage
// would handle, so a double-click is looked up as a press here as well.
bool EventRouter::wants(QObject* receiver, QEvent::Type type) const {
    if (type == QEvent::MouseButtonDblClick)
        type = QEvent::MouseButtonPress;
    if (type == QEvent::KeyPress && !_key_handlers.empty())
        return true;
    if (_window_handlers.count(type))
        return true;
    return _widget_handlers.count(receiver) != 0;
}

bool EventRouter::belongs_to_main_window(QObject* receiver) const {
    if (!_root || !receiver->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(receiver);
    // isAncestorOf stops at window borders, so a dialog that is a child of the main window does
    // not count as part of it.
    return w == _root || _root->isAncestorOf(w);
}

bool EventRouter::run_widget_stage(QObject* receiver, QEvent* event) {
    auto it = _widget_handlers.find(receiver);
    if (it == _widget_handlers.end())
        return false;
    const QEvent::Type type = stage_type(event);
    // Copy: a handler may bind or unbind handlers of this widget.
    std::vector<EventHandler> matching;
    for (const auto& b : it->second)
        if (b.type == type)
            matching.push_back(b.handler);
    QPointer<QObject> alive(receiver);
    for (const auto& h : matching) {
        if (h(receiver, event))
            return true;
        // The handler deleted the receiver. Reporting the event as handled keeps notify from
        // delivering it to a dead object.
        if (!alive)
            return true;
    }
    return false;
}

void EventRouter::run_late_stages(QObject* receiver, QEvent* event, bool receiver_alive) {
    // While a modal dialog is open the window and key handlers stay silent; the widget handlers
    // have already run by then.
    if (QApplication::activeModalWidget())
        return;
    const QEvent::Type type = stage_type(event);
    if (receiver_alive && belongs_to_main_window(receiver)) {
        auto it = _window_handlers.find(type);
        if (it != _window_handlers.end()) {
            const std::vector<EventHandler> handlers = it->second;
            for (const auto& h : handlers)
                if (h(receiver, event))
                    return;
        }
    }
    // A receiver deleted during delivery can no longer be placed in a window, yet its key press
    // still reaches the key handlers. They get a null receiver then and must cope with it.
    if (type == QEvent::KeyPress && (!receiver_alive || belongs_to_main_window(receiver))) {
        const std::vector<EventHandler> handlers = _key_handlers;
        for (const auto& h : handlers)
            if (h(receiver, event))
                return;
    }
}

RoutingApplication::RoutingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void RoutingApplication::set_router(EventRouter* router) {
    g_router = router;
}

EventRouter* RoutingApplication::router() {
    return g_router;
}

bool RoutingApplication::notify(QObject* receiver, QEvent* event) {
    EventRouter* router = g_router;
    if (!router || !receiver || !router->wants(receiver, event->type()))
        return QApplication::notify(receiver, event);
    // On a real display the second press of a double-click comes as a press and then
    // a double-click with the same timestamp; count that physical press once. A
    // double-click on its own (as a synthetic one may come) is the press.
    static quint64 last_press_timestamp = 0;
    if (event->type() == QEvent::MouseButtonPress) {
        last_press_timestamp = static_cast<QInputEvent*>(event)->timestamp();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const quint64 ts = static_cast<QInputEvent*>(event)->timestamp();
        // After a press stamped 5000, a double-click stamped 5000 goes to Qt alone, while one
        // stamped 5400 runs the stages as a press. A zero stamp identifies no press, so it is
        // never taken for a repeat.
        if (ts == last_press_timestamp && ts != 0)
            return QApplication::notify(receiver, event);
        last_press_timestamp = ts;
    }
    if (router->run_widget_stage(receiver, event))
        return true;
    // Qt's delivery may delete the receiver, for instance when a click rebuilds the panel. The
    // late stages are told so, and they do not change the result, which stays Qt's.
    QPointer<QObject> alive(receiver);
    const bool result = QApplication::notify(receiver, event);
    router->run_late_stages(alive ? receiver : nullptr, event, !alive.isNull());
    return result;
}
