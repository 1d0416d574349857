// Sound on virtual time: a fake tone generator that records every tone, and a cue
// starter that runs each cue on virtual time, so recordings are deterministic.
#pragma once

#include "harness/virtual_scheduler.h"
#include "sound/cue_threads.h"
#include "sound/tone_generator.h"

#include <mutex>
#include <vector>

struct RecordedTone {
    int hz;
    int ms;
    double start; // wall-clock seconds of the fake clock when the tone began
    bool operator==(const RecordedTone&) const = default;
};

class FakeToneGenerator final : public ToneGenerator {
  public:
    explicit FakeToneGenerator(FakeTimeSource& clock) : _clock(clock) {}
    bool play(int hz, int ms) override;
    void wait(double seconds) override;
    std::vector<RecordedTone> recorded() const;
    void clear();
    // Every play() fails from now on (the tone generator broke).
    void fail_all(bool fail) { _fail = fail; }

  private:
    friend class VirtualCueThreads;
    FakeTimeSource& _clock;
    mutable std::mutex _mutex;
    std::vector<RecordedTone> _tones;
    bool _fail = false;
};

// Runs each cue body as a virtual thread: its tones and waits take virtual time, and
// the test's scheduler.advance() moves it along with everything else.
class VirtualCueThreads final : public CueThreads {
  public:
    VirtualCueThreads(VirtualScheduler& scheduler, FakeTimeSource& clock);
    ~VirtualCueThreads() override;
    bool start(std::function<void()> body) override;
    int started() const { return _started; }
    // Threads still running their cue.
    int running() const;
    // Start refuses, as when no thread can be had.
    bool refuse = false;

  private:
    VirtualScheduler& _scheduler;
    FakeTimeSource& _clock;
    int _started = 0;
    struct Impl;
    Impl* _impl;
};
