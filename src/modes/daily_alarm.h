// The daily alarm's run: when it rings, once per date, and the ring's end. No Qt here.
#pragma once

#include "seams/time_source.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class RingState;

// The alarm as the settings hold it.
struct AlarmSetting {
    bool active = false;
    bool configured = false;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
};

// Rings at its hour and minute of the local time, at most once per calendar date, for
// RING_SECONDS of time passing on the monotonic clock. The ringing state lives in a
// RingState that the melody thread co-owns, so a thread outliving the window touches
// nothing freed.
class DailyAlarm {
  public:
    static constexpr double RING_SECONDS = 600.0;

    // What a step did, for the owner to act on (sound, button, announcements).
    enum class Event { none, started_ringing, ring_ended };

    DailyAlarm();

    // The tick's step at a local reading and the monotonic instant now: a ring begins
    // when the reading is the set minute on a date it has not rung on yet (a minute the
    // wall clock skips never comes); a ring whose end has passed ends.
    [[nodiscard]] Event step(const AlarmSetting& setting, const LocalDateTime& reading, double now);
    // Ends the ring; harmless when none rings.
    void stop();
    // A newly saved alarm may ring today, even if one already did.
    void forget_last_date();

    bool ringing() const;
    // Monotonic seconds at which the last begun ring ends.
    double ring_end() const;
    // The date ("YYYY-MM-DD") of the last ring, none since the last save.
    const std::optional<std::string>& last_fired_date() const { return _last_fired_date; }
    // How many rings have begun.
    std::uint64_t rings_begun() const;
    // The ringing state, for the melody that plays while it rings.
    std::shared_ptr<RingState> shared_ring() { return _ring; }
    std::shared_ptr<const RingState> shared_ring() const { return _ring; }

  private:
    std::shared_ptr<RingState> _ring;
    std::optional<std::string> _last_fired_date;
};
