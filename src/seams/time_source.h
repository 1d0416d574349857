// The one source of wall-clock seconds and local date and time.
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

// Safe to read from any thread.
class TimeSource {
  public:
    virtual ~TimeSource() = default;
    virtual double now() const = 0;
    virtual LocalDateTime local_now() const = 0;
};

class SystemTimeSource final : public TimeSource {
  public:
    double now() const override;
    LocalDateTime local_now() const override;
};

// Tests move this clock; local time goes through the real zone rules.
class FakeTimeSource final : public TimeSource {
  public:
    explicit FakeTimeSource(double start = 1'700'000'000.0) : _now(start) {}
    double now() const override { return _now.load(); }
    LocalDateTime local_now() const override { return local_time_of(_now.load()); }
    void set(double t) { _now.store(t); }
    void advance(double seconds) { _now.store(_now.load() + seconds); }

  private:
    std::atomic<double> _now;
};
