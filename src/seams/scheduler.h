// One-shot timers with ids of our own: monotonic, never reused.
#pragma once

#include <cstdint>
#include <functional>

using TimerId = std::uint64_t;
constexpr TimerId NO_TIMER = 0;

class Scheduler {
  public:
    virtual ~Scheduler() = default;
    // Runs fn once, ms milliseconds from now. Returns NO_TIMER after shutdown().
    virtual TimerId after(int ms, std::function<void()> fn) = 0;
    // Cancelling an id that already fired or never existed does nothing.
    virtual void cancel(TimerId id) = 0;
    virtual bool pending(TimerId id) const = 0;
    // Cancels everything; nothing scheduled runs afterwards.
    virtual void shutdown() = 0;
};
