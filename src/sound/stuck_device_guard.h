// Keeps a sound device that stops taking data from gathering one stuck thread per cue.
#pragma once

#include "seams/time_source.h"
#include "sound/tone_generator.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// A tone generator in front of another. A tone still playing well past its length means
// the device has stopped taking data: while it is so, no tone begins (play fails at
// once) and the generator reads as unavailable, so cues start no thread. Once the
// stuck tone returns, tones go through again. Safe to call from any thread.
class StuckDeviceGuard final : public ToneGenerator {
  public:
    static constexpr double GRACE_SECONDS = 1.0; // past a tone's length

    // time must outlive every thread that plays through this generator.
    StuckDeviceGuard(std::shared_ptr<ToneGenerator> inner, const TimeSource& time);

    bool play(int hz, int ms) override;
    void wait(double seconds) override { _inner->wait(seconds); }
    bool available() const override;
    void idle() override { _inner->idle(); }

    bool stuck() const;
    // Tones that have begun and not yet returned.
    int playing() const;

  private:
    struct Tone {
        std::uint64_t id;
        double overdue_at; // monotonic seconds
    };
    bool _stuck_locked(double now) const;
    void _ended(std::uint64_t id);

    std::shared_ptr<ToneGenerator> _inner;
    const TimeSource& _time;
    mutable std::mutex _mutex;
    std::vector<Tone> _playing;
    std::uint64_t _next_id = 0;
};
