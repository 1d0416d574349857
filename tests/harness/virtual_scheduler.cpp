// Virtual time for tests.
#include "harness/virtual_scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

// Keeps callbacks in an unsorted list and runs them on clocks that advance() moves. It repeatedly
// takes the earliest entry, sets both clocks to its due time, calls it and flushes Qt's events, so
// a callback scheduled along the way still runs if it falls within the span. Equal due times go by
// order of scheduling.
VirtualScheduler::VirtualScheduler(FakeTimeSource& clock)
    : _clock(clock), _base_wall(clock.now()), _base_mono(clock.monotonic()) {}

TimerId VirtualScheduler::after(int ms, std::function<void()> fn) {
    if (_down)
        return NO_TIMER;
    const TimerId id = _next_id++;
    _entries.push_back({_now_ms + std::max(ms, 0), _seq++, id, std::move(fn)});
    return id;
}

void VirtualScheduler::cancel(TimerId id) {
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   _entries.end());
}

bool VirtualScheduler::pending(TimerId id) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [id](const Entry& e) { return e.id == id; });
}

void VirtualScheduler::shutdown() {
    _down = true;
    _entries.clear();
}

void VirtualScheduler::set_now(double ms) {
    _now_ms = ms;
    _clock.set(_base_wall + ms / 1000.0);
    _clock.set_monotonic(_base_mono + ms / 1000.0);
}

void VirtualScheduler::flush_qt_events() {
    QCoreApplication::sendPostedEvents();
    // Outside an event loop the plain call leaves deleteLater() objects alive, so their events are
    // asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void VirtualScheduler::advance(double ms) {
    // Someone may have moved either clock by hand (time passing, or a step of the wall
    // clock): follow it.
    if ((_clock.now() - _base_wall) * 1000.0 != _now_ms)
        _base_wall = _clock.now() - _now_ms / 1000.0;
    // At 1000 virtual ms over a base of 50 s, a clock moved by hand from 51 s to 56 s gives a base
    // of 55 s. Due times stay in virtual ms, so the jump itself makes no timer due.
    if ((_clock.monotonic() - _base_mono) * 1000.0 != _now_ms)
        _base_mono = _clock.monotonic() - _now_ms / 1000.0;
    const double target = _now_ms + ms;
    flush_qt_events();
    for (;;) {
        auto it =
            std::min_element(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
                return a.due_ms < b.due_ms || (a.due_ms == b.due_ms && a.seq < b.seq);
            });
        if (it == _entries.end() || it->due_ms > target)
            break;
        if (it->due_ms > _now_ms)
            set_now(it->due_ms);
        // Taken out of the list before the call: the callback may schedule or cancel, which
        // changes _entries and would invalidate the iterator.
        std::function<void()> fn = std::move(it->fn);
        _entries.erase(it);
        fn();
        flush_qt_events();
    }
    set_now(target);
    flush_qt_events();
}

void VirtualScheduler::advance_to(double wall_seconds) {
    const double ms = (wall_seconds - _clock.now()) * 1000.0;
    if (ms > 0)
        advance(ms);
}
