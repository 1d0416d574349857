// Scheduler on Qt's timers.
#include "seams/qt_scheduler.h"

#include <QTimerEvent>

QtScheduler::QtScheduler() {
    _entries.reserve(16);
}

QtScheduler::~QtScheduler() {
    shutdown();
}

TimerId QtScheduler::after(int ms, std::function<void()> fn) {
    if (_down)
        return NO_TIMER;
    // Coarse timers may fire up to 5 % early; the tick must keep its 30 ms after the
    // previous tick's work, and a frame its 16 ms.
    const int qt_id = startTimer(ms < 0 ? 0 : ms, Qt::PreciseTimer);
    if (qt_id == 0)
        return NO_TIMER;
    const TimerId id = _next_id++;
    _entries.push_back({qt_id, id, std::move(fn)});
    return id;
}

void QtScheduler::cancel(TimerId id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->id == id) {
            killTimer(it->qt_id);
            _entries.erase(it);
            return;
        }
    }
}

bool QtScheduler::pending(TimerId id) const {
    for (const auto& e : _entries)
        if (e.id == id)
            return true;
    return false;
}

void QtScheduler::shutdown() {
    _down = true;
    for (const auto& e : _entries)
        killTimer(e.qt_id);
    _entries.clear();
}

void QtScheduler::timerEvent(QTimerEvent* event) {
    const int qt_id = event->timerId();
    killTimer(qt_id); // one-shot
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->qt_id == qt_id) {
            std::function<void()> fn = std::move(it->fn);
            _entries.erase(it);
            fn();
            return;
        }
    }
}
