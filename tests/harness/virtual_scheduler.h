// A scheduler on virtual time: advance() runs due callbacks in time order, moving both
// of the fake clock's clocks with them and flushing Qt's posted events as a real run would.
#pragma once

#include "seams/scheduler.h"
#include "seams/time_source.h"

#include <cstdint>
#include <vector>

class VirtualScheduler final : public Scheduler {
  public:
    explicit VirtualScheduler(FakeTimeSource& clock);

    TimerId after(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool pending(TimerId id) const override;
    void shutdown() override;

    // Runs everything due within ms milliseconds of virtual time, then leaves the
    // clock at the end of that span.
    void advance(double ms);
    // Runs callbacks until the clock reaches the wall-clock time t.
    void advance_to(double wall_seconds);
    std::size_t pending_count() const { return _entries.size(); }
    // Virtual milliseconds since construction.
    double now_ms() const { return _now_ms; }
    bool is_shut_down() const { return _down; }

    static void flush_qt_events();

  private:
    struct Entry {
        double due_ms;
        std::uint64_t seq;
        TimerId id;
        std::function<void()> fn;
    };
    void set_now(double ms);

    FakeTimeSource& _clock;
    double _base_wall;
    double _base_mono;
    double _now_ms = 0;
    std::uint64_t _seq = 0;
    TimerId _next_id = 1;
    bool _down = false;
    std::vector<Entry> _entries;
};
