// The stuck-device guard: tones in flight and their deadlines.
#include "sound/stuck_device_guard.h"

#include <algorithm>

// Each admitted tone leaves a deadline in a shared list while the inner generator plays it, and
// its record goes when that call returns or throws. One record past its deadline makes play() and
// available() refuse until it is removed. The mutex guards the list and the ids.
StuckDeviceGuard::StuckDeviceGuard(std::shared_ptr<ToneGenerator> inner, const TimeSource& time)
    : _inner(std::move(inner)), _time(time) {}

bool StuckDeviceGuard::play(int hz, int ms) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(_mutex);
        const double now = _time.monotonic();
        if (_stuck_locked(now))
            return false;
        id = _next_id++;
        // A 150 ms tone begun at 10.0 s is overdue after 11.15 s; a negative length counts as 0.
        _playing.push_back({id, now + std::max(ms, 0) / 1000.0 + GRACE_SECONDS});
    }
    // The tone ends its bookkeeping however play() leaves.
    struct Ended {
        StuckDeviceGuard& guard;
        std::uint64_t id;
        ~Ended() { guard._ended(id); }
    } ended{*this, id};
    // Runs with the mutex released, so other threads can still check the deadlines while this call
    // blocks.
    return _inner->play(hz, ms);
}

bool StuckDeviceGuard::available() const {
    return _inner->available() && !stuck();
}

bool StuckDeviceGuard::stuck() const {
    std::lock_guard lock(_mutex);
    return _stuck_locked(_time.monotonic());
}

int StuckDeviceGuard::playing() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_playing.size());
}

bool StuckDeviceGuard::_stuck_locked(double now) const {
    return std::any_of(_playing.begin(), _playing.end(),
                       [now](const Tone& t) { return now > t.overdue_at; });
}

void StuckDeviceGuard::_ended(std::uint64_t id) {
    std::lock_guard lock(_mutex);
    // Overlapping tones may end in any order, so the record is found by id.
    std::erase_if(_playing, [id](const Tone& t) { return t.id == id; });
}
