// The daily alarm's ring check, its timeout and its stop.
#include "modes/daily_alarm.h"

#include "sound/ring_state.h"

DailyAlarm::DailyAlarm() : _ring(std::make_shared<RingState>()) {}

DailyAlarm::Event DailyAlarm::step(const AlarmSetting& setting, const LocalDateTime& reading,
                                   double now) {
    if (setting.active && setting.configured && reading.hour == setting.hour &&
        reading.minute == setting.minute) {
        std::string today = date_key(reading);
        if (_last_fired_date != today) {
            _ring->begin(now + RING_SECONDS);
            _last_fired_date = std::move(today);
            return Event::started_ringing;
        }
    }
    // The ring lasts its length of time passing, whatever the wall clock does meanwhile.
    if (ringing() && now > _ring->end_monotonic()) {
        stop();
        return Event::ring_ended;
    }
    return Event::none;
}

void DailyAlarm::stop() {
    _ring->clear();
}

void DailyAlarm::forget_last_date() {
    _last_fired_date.reset();
}

bool DailyAlarm::ringing() const {
    return _ring->ringing();
}

double DailyAlarm::ring_end() const {
    return _ring->end_monotonic();
}

std::uint64_t DailyAlarm::rings_begun() const {
    return _ring->current() >> 1;
}
