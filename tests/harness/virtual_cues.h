// Sound on virtual time: a fake tone generator that records every tone, and a cue
// starter that runs each cue on virtual time, so recordings are deterministic.
#pragma once

#include "harness/virtual_scheduler.h"
#include "sound/cue_threads.h"
#include "sound/tone_generator.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct RecordedTone {
    int hz;
    int ms;
    double start; // wall-clock seconds of the fake clock when the tone began
    bool operator==(const RecordedTone&) const = default;
};

// On a thread of VirtualCueThreads, play() and wait() take virtual time: they block
// until the scheduler's advance() reaches their end. Called from any other thread
// they move the fake clock by their duration themselves and return at once.
class FakeToneGenerator final : public ToneGenerator {
  public:
    explicit FakeToneGenerator(FakeTimeSource& clock) : _clock(clock) {}
    bool play(int hz, int ms) override;
    void wait(double seconds) override;
    // The tones that played, in order.
    std::vector<RecordedTone> recorded() const;
    // The tones that were asked for while failing; they took no time.
    std::vector<RecordedTone> failed() const;
    void clear();
    // Every play() fails from now on (the tone generator broke).
    void fail_all(bool fail) { _fail = fail; }

  private:
    friend class VirtualCueThreads;
    FakeTimeSource& _clock;
    mutable std::mutex _mutex;
    std::vector<RecordedTone> _tones;
    std::vector<RecordedTone> _failed;
    std::atomic<bool> _fail = false;
};

// Runs each cue body as a virtual thread: its tones and waits take virtual time, and
// the test's scheduler.advance() moves it along with everything else. A real thread
// runs each body, in lockstep: start() and every wake-up hand control to the cue and
// wait until it blocks again or ends, so only one thread runs at a time.
// The scheduler and the clock must outlive this object; its destructor ends every
// cue still blocked (the cue's remaining steps do not run) and joins the threads.
class VirtualCueThreads final : public CueThreads {
  public:
    VirtualCueThreads(VirtualScheduler& scheduler, FakeTimeSource& clock);
    ~VirtualCueThreads() override;
    VirtualCueThreads(const VirtualCueThreads&) = delete;
    VirtualCueThreads& operator=(const VirtualCueThreads&) = delete;
    bool start(std::function<void()> body) override;
    int started() const { return _started; }
    // Threads still running their cue.
    int running() const;
    // Start refuses, as when no thread can be had.
    bool refuse = false;

    struct Impl;

  private:
    VirtualScheduler& _scheduler;
    FakeTimeSource& _clock;
    int _started = 0;
    std::shared_ptr<Impl> _impl;
};
