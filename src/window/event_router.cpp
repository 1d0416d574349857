// The event dispatcher: widget handlers, Qt delivery, window-level, application-wide.
#include "window/event_router.h"

#include <QMouseEvent>
#include <QWidget>

namespace {
EventRouter* g_router = nullptr;

// The stage key of an event: a double-click is its second press.
QEvent::Type stage_type(const QEvent* e) {
    return e->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : e->type();
}
} // namespace

void EventRouter::on_widget(QObject* widget, QEvent::Type type, EventHandler handler) {
    auto& list = _widget_handlers[widget];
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

bool EventRouter::wants(QObject* receiver, QEvent::Type type) const {
    if (type == QEvent::MouseButtonDblClick)
        type = QEvent::MouseButtonPress;
    if (type == QEvent::KeyPress && !_key_handlers.empty())
        return true;
    if (_window_handlers.count(type))
        return true;
    return _widget_handlers.count(receiver) != 0;
}

bool EventRouter::repeats_last_press(QObject* receiver, const QEvent* event) {
    const bool press = is_press_event(event);
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const PressSeen seen{receiver, mouse->timestamp(), static_cast<int>(mouse->button())};
    if (!press) {
        // The button is up: whatever comes next is a new press, whatever its timestamp.
        if (seen.button == _last_press.button)
            _last_press = {};
        return false;
    }
    // A timestamp of 0 is a made-up event: each one stands for itself.
    const bool repeat = seen.timestamp != 0 && seen.receiver == _last_press.receiver &&
                        seen.timestamp == _last_press.timestamp &&
                        seen.button == _last_press.button;
    _last_press = seen;
    return repeat;
}

bool EventRouter::belongs_to_main_window(QObject* receiver) const {
    if (!_root || !receiver->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(receiver);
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
        if (!alive)
            return true;
    }
    return false;
}

void EventRouter::run_late_stages(QObject* receiver, QEvent* event, bool inside) {
    if (QApplication::activeModalWidget() || !inside)
        return;
    const QEvent::Type type = stage_type(event);
    if (receiver && belongs_to_main_window(receiver)) {
        auto it = _window_handlers.find(type);
        if (it != _window_handlers.end()) {
            const std::vector<EventHandler> handlers = it->second;
            for (const auto& h : handlers)
                if (h(receiver, event))
                    return;
        }
    }
    if (type == QEvent::KeyPress) {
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
    // Qt's window object (QWidgetWindow) gets each input event before the widget it is
    // meant for; only the widget's copy is routed.
    if (!router || !receiver || !receiver->isWidgetType())
        return QApplication::notify(receiver, event);
    // Every physical press reaches the stages once. Qt 6 on xcb sends the second press
    // of a double-click to the widget as a double-click alone; should a platform send
    // it as a press and then a double-click, the second one is not routed again.
    if (router->repeats_last_press(receiver, event) || !router->wants(receiver, event->type()))
        return QApplication::notify(receiver, event);
    if (router->run_widget_stage(receiver, event))
        return true;
    QPointer<QObject> alive(receiver);
    const bool inside = router->belongs_to_main_window(receiver);
    const bool result = QApplication::notify(receiver, event);
    router->run_late_stages(alive ? receiver : nullptr, event, inside);
    return result;
}
