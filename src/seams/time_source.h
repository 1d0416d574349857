// The one source of wall-clock seconds, monotonic seconds and local date and time.
#pragma once

#include <atomic>
#include <string>

struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "YYYY-MM-DD", the key the alarm remembers its last ring by.
std::string date_key(const LocalDateTime& t);

// Local time of a wall-clock instant under the process's zone rules (TZ).
LocalDateTime local_time_of(double wall_seconds);

// Has the C library look at the system's zone again (a changed TZ or /etc/localtime)
// at the first reading of each new wall-clock second, the reading that shows that
// second: a stat of the zone file, read again only when it changed.
class ZoneFollower {
  public:
    void follow(double wall_seconds) const;

  private:
    mutable std::atomic<long long> _last_second{-1};
};

// Safe to read from any thread. The wall clock names the time of day and may step
// (a manual change, a network correction); the monotonic clock measures durations: it
// never steps and keeps counting through suspend.
class TimeSource {
  public:
    virtual ~TimeSource() = default;
    virtual double now() const = 0;
    virtual double monotonic() const = 0;
    virtual LocalDateTime local_now() const = 0;
};

class SystemTimeSource final : public TimeSource {
  public:
    double now() const override;
    double monotonic() const override;
    LocalDateTime local_now() const override;

  private:
    ZoneFollower _zone;
};

// Seconds since an arbitrary start that never step and count through suspend.
double monotonic_seconds();

// Tests move this clock; local time goes through the real zone rules. Time passing
// moves both clocks; a step of the wall clock moves only the wall clock.
class FakeTimeSource final : public TimeSource {
  public:
    explicit FakeTimeSource(double start = 1'700'000'000.0) : _now(start) {}
    double now() const override { return _now.load(); }
    double monotonic() const override { return _mono.load(); }
    LocalDateTime local_now() const override {
        const double now = _now.load();
        _zone.follow(now);
        return local_time_of(now);
    }
    // Time passes.
    void advance(double seconds) {
        _now.store(_now.load() + seconds);
        _mono.store(_mono.load() + seconds);
    }
    // The wall clock is set to t or stepped by seconds; no time passes.
    void set(double t) { _now.store(t); }
    void step(double seconds) { _now.store(_now.load() + seconds); }
    void set_monotonic(double t) { _mono.store(t); }

  private:
    std::atomic<double> _now;
    std::atomic<double> _mono{1000.0};
    ZoneFollower _zone;
};
