// Cue threads on real threads, without Qt: the old melody against a new ring, threads
// that outlive their owner, generators that fail, throw or block.
#include "harness/thread_event.h"
#include "seams/time_source.h"
#include "sound/cue_sequences.h"
#include "sound/cue_threads.h"
#include "sound/ring_state.h"
#include "sound/stuck_device_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Generous: these wait for real threads, never for a measured time.
constexpr auto TIMEOUT = THREAD_TIMEOUT;

using Event = ThreadEvent;

struct Call {
    std::string kind; // "play" or "wait"
    double value;     // hz or seconds
};

// Every play() and wait() blocks until the test releases it, one call at a time, so
// the test decides exactly where each thread stands. Once let go, calls no longer
// block (the cleanup of a failed test).
class SteppedTones final : public ToneGenerator {
  public:
    explicit SteppedTones(std::shared_ptr<Event> destroyed = nullptr)
        : _destroyed(std::move(destroyed)) {}
    ~SteppedTones() override {
        if (_destroyed)
            _destroyed->set();
    }

    bool play(int hz, int) override { return step({"play", static_cast<double>(hz)}); }
    void wait(double seconds) override { step({"wait", seconds}); }
    void idle() override {
        std::lock_guard lock(_m);
        ++_idles;
    }

    // The call the cue thread is blocked in, once it is there.
    std::optional<Call> next() {
        std::unique_lock lock(_m);
        if (!_cv.wait_for(lock, TIMEOUT, [&] { return _pending.has_value() || _let_go; }))
            return std::nullopt;
        return _pending;
    }
    // Lets the pending call return (a play returns ok).
    void release(bool ok = true) {
        {
            std::lock_guard lock(_m);
            _pending.reset();
            _result = ok;
            ++_released;
        }
        _cv.notify_all();
    }
    void let_go() {
        {
            std::lock_guard lock(_m);
            _let_go = true;
        }
        _cv.notify_all();
    }
    int idles() const {
        std::lock_guard lock(_m);
        return _idles;
    }

  private:
    bool step(Call call) {
        std::unique_lock lock(_m);
        if (_let_go)
            return false;
        _pending = call;
        const int ticket = _released;
        _cv.notify_all();
        _cv.wait(lock, [&] { return _released != ticket || _let_go; });
        return _released != ticket && _result;
    }

    mutable std::mutex _m;
    std::condition_variable _cv;
    std::optional<Call> _pending;
    int _released = 0;
    bool _result = true;
    bool _let_go = false;
    int _idles = 0;
    std::shared_ptr<Event> _destroyed;
};

// Releases calls until the thread stands in a call of this kind, which stays pending.
::testing::AssertionResult run_until(SteppedTones& tones, const std::string& kind, double value) {
    for (int steps = 0; steps < 100; ++steps) {
        auto call = tones.next();
        if (!call)
            return ::testing::AssertionFailure() << "the cue thread never called again";
        if (call->kind == kind && call->value == value)
            return ::testing::AssertionSuccess();
        tones.release();
    }
    return ::testing::AssertionFailure() << "no " << kind << " " << value << " came";
}

struct Melody {
    std::shared_ptr<SteppedTones> tones = std::make_shared<SteppedTones>();
    std::shared_ptr<Event> ended = std::make_shared<Event>();
};

// Starts a melody for the ring's current token as the alarm does, on a detached thread.
bool start_melody(CueThreads& threads, const Melody& m, const std::shared_ptr<RingState>& ring,
                  const std::shared_ptr<FakeTimeSource>& time) {
    const RingState::Token token = ring->current();
    return threads.start([tones = m.tones, ended = m.ended, ring, time, token] {
        play_alarm_melody(*tones, *ring, *time, token);
        ended->set();
    });
}

class SoundThreads : public ::testing::Test {
  protected:
    ~SoundThreads() override {
        // A failed test may leave a thread blocked: let it run to its end.
        ring->clear();
        for (auto* m : {&first, &second})
            m->tones->let_go();
    }
    DetachedCueThreads threads;
    std::shared_ptr<RingState> ring = std::make_shared<RingState>();
    std::shared_ptr<FakeTimeSource> time = std::make_shared<FakeTimeSource>(1000.0);
    Melody first, second;
};

TEST_F(SoundThreads, OldMelodyEndingAfterANewRingBeganLeavesItRinging) {
    ring->begin(time->monotonic() + 600);
    ASSERT_TRUE(start_melody(threads, first, ring, time));
    // Stopped in the middle of the second note.
    ASSERT_TRUE(run_until(*first.tones, "play", 349));
    ring->clear();
    // The note ends; the old melody leaves its notes and sits in its closing pause.
    ASSERT_TRUE(run_until(*first.tones, "wait", MELODY_PASS_PAUSE));
    // Saved again within its minute: a new ring and its melody begin now.
    const RingState::Token new_ring = ring->begin(time->monotonic() + 600);
    ASSERT_TRUE(start_melody(threads, second, ring, time));
    ASSERT_TRUE(run_until(*second.tones, "play", 294));
    // The old melody's pause ends: it must finish its own ring only.
    first.tones->release();
    ASSERT_TRUE(first.ended->wait());
    ASSERT_TRUE(ring->ringing());
    ASSERT_EQ(ring->current(), new_ring);
    EXPECT_EQ(first.tones->idles(), 1);
    // The new melody plays on and is the one that ends with its ring.
    second.tones->release();
    ASSERT_TRUE(run_until(*second.tones, "play", 349));
    EXPECT_FALSE(second.ended->is_set());
    ring->clear();
    ASSERT_TRUE(run_until(*second.tones, "wait", MELODY_PASS_PAUSE));
    second.tones->release();
    ASSERT_TRUE(second.ended->wait());
    EXPECT_FALSE(ring->ringing());
}

TEST_F(SoundThreads, OldMelodyDoesNotPlayAlongWithANewRing) {
    ring->begin(time->monotonic() + 600);
    ASSERT_TRUE(start_melody(threads, first, ring, time));
    ASSERT_TRUE(run_until(*first.tones, "play", 294));
    // Stopped and rung again while the first note still sounds.
    ring->clear();
    ring->begin(time->monotonic() + 600);
    first.tones->release();
    // Its note's pause, then no further note: straight to the closing pause.
    auto call = first.tones->next();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->kind, "wait");
    EXPECT_EQ(call->value, MELODY_NOTE_PAUSE);
    first.tones->release();
    call = first.tones->next();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->kind, "wait");
    EXPECT_EQ(call->value, MELODY_PASS_PAUSE);
    first.tones->release();
    ASSERT_TRUE(first.ended->wait());
    EXPECT_TRUE(ring->ringing());
}

TEST_F(SoundThreads, ThreadOutlivingItsOwnerKeepsWhatItUses) {
    auto destroyed = std::make_shared<Event>();
    std::weak_ptr<RingState> weak_ring;
    std::shared_ptr<Event> ended = std::make_shared<Event>();
    std::weak_ptr<SteppedTones> weak_tones;
    {
        // The owner: the application object with its ring and generator.
        auto owner_ring = std::make_shared<RingState>();
        auto owner_tones = std::make_shared<SteppedTones>(destroyed);
        weak_ring = owner_ring;
        weak_tones = owner_tones;
        const RingState::Token token = owner_ring->begin(time->monotonic() + 600);
        ASSERT_TRUE(threads.start([tones = owner_tones, ring = owner_ring, t = time, token, ended] {
            play_alarm_melody(*tones, *ring, *t, token);
            ended->set();
        }));
        ASSERT_TRUE(run_until(*owner_tones, "play", 294));
        owner_ring->clear(); // the close stops the ringing, then the owner goes
    }
    // The thread alone keeps the ring and the generator alive, mid-note.
    ASSERT_FALSE(weak_ring.expired());
    auto tones = weak_tones.lock();
    ASSERT_TRUE(tones);
    EXPECT_FALSE(destroyed->is_set());
    tones->release();
    ASSERT_TRUE(run_until(*tones, "wait", MELODY_PASS_PAUSE));
    tones->release();
    tones.reset();
    ASSERT_TRUE(ended->wait());
    // Its last reference goes with the thread, after its work.
    ASSERT_TRUE(destroyed->wait());
}

// Every play fails; the melody stops itself after its third pass pause.
class FailingTones final : public ToneGenerator {
  public:
    explicit FailingTones(std::shared_ptr<RingState> ring) : _ring(std::move(ring)) {}
    bool play(int hz, int) override {
        std::lock_guard lock(_m);
        calls.push_back({"play", static_cast<double>(hz)});
        return false;
    }
    void wait(double seconds) override {
        std::lock_guard lock(_m);
        calls.push_back({"wait", seconds});
        if (++_waits == 3)
            _ring->clear();
    }
    std::vector<Call> recorded() {
        std::lock_guard lock(_m);
        return calls;
    }

  private:
    std::shared_ptr<RingState> _ring;
    std::mutex _m;
    std::vector<Call> calls;
    int _waits = 0;
};

TEST_F(SoundThreads, GeneratorWhoseEveryCallFails) {
    auto failing = std::make_shared<FailingTones>(ring);
    auto ended = std::make_shared<Event>();
    // A short cue: its first failing tone ends it.
    ASSERT_TRUE(threads.start([failing, ended] {
        play_tone_sequence(*failing, COMPLETE_TONES);
        ended->set();
    }));
    ASSERT_TRUE(ended->wait());
    auto calls = failing->recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "play");
    EXPECT_EQ(calls[0].value, 1047);

    // The melody: each pass is nine failed notes with no pauses, then the pass pause.
    auto melody_failing = std::make_shared<FailingTones>(ring);
    auto melody_ended = std::make_shared<Event>();
    const RingState::Token token = ring->begin(time->monotonic() + 600);
    ASSERT_TRUE(threads.start([melody_failing, r = ring, t = time, token, melody_ended] {
        play_alarm_melody(*melody_failing, *r, *t, token);
        melody_ended->set();
    }));
    ASSERT_TRUE(melody_ended->wait());
    calls = melody_failing->recorded();
    ASSERT_EQ(calls.size(), 3u * 10);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const bool pause = i % 10 == 9;
        EXPECT_EQ(calls[i].kind, pause ? "wait" : "play") << i;
        EXPECT_EQ(calls[i].value, pause ? MELODY_PASS_PAUSE : MELODY_NOTES_HZ[i % 10]) << i;
    }
    EXPECT_FALSE(ring->ringing());
}

TEST_F(SoundThreads, GeneratorThatThrowsEndsOnlyItsThread) {
    class Throwing final : public ToneGenerator {
      public:
        explicit Throwing(std::shared_ptr<Event> gone) : _gone(std::move(gone)) {}
        ~Throwing() override { _gone->set(); }
        bool play(int, int) override { throw std::runtime_error("device gone"); }
        void wait(double) override {}

      private:
        std::shared_ptr<Event> _gone;
    };
    auto gone = std::make_shared<Event>();
    {
        auto tones = std::make_shared<Throwing>(gone);
        ASSERT_TRUE(threads.start([tones] { play_tone_sequence(*tones, TIMER_BEEP_TONES); }));
    }
    // The thread let go of its generator: it ended, and this process is still here.
    ASSERT_TRUE(gone->wait());
}

TEST_F(SoundThreads, GeneratorBlockingForLongNeverHoldsTheCaller) {
    ring->begin(time->monotonic() + 600);
    // start() returns while the first note has not ended, and keeps not ending.
    ASSERT_TRUE(start_melody(threads, first, ring, time));
    ASSERT_TRUE(run_until(*first.tones, "play", 294));
    EXPECT_FALSE(first.ended->is_set());
    // The user-interface side goes on: a short cue on a second generator and a stop.
    auto beep_ended = std::make_shared<Event>();
    ASSERT_TRUE(threads.start([tones = second.tones, beep_ended] {
        play_tone_sequence(*tones, TIMER_BEEP_TONES);
        beep_ended->set();
    }));
    ASSERT_TRUE(run_until(*second.tones, "play", 750));
    ring->clear();
    EXPECT_FALSE(ring->ringing());
    // Both blocked cues finish once their tones do.
    second.tones->release();
    ASSERT_TRUE(run_until(*second.tones, "play", 750));
    second.tones->release();
    ASSERT_TRUE(beep_ended->wait());
    first.tones->release();
    ASSERT_TRUE(run_until(*first.tones, "wait", MELODY_PASS_PAUSE));
    first.tones->release();
    ASSERT_TRUE(first.ended->wait());
}

// A device that stops taking data (a tone that never returns): the first cue's thread
// waits in it, and every later cue is dropped, starting no thread, until the device
// takes data again; then sound comes back.
TEST_F(SoundThreads, ABlockedDeviceHoldsOneThreadAndDropsLaterCues) {
    auto guard = std::make_shared<StuckDeviceGuard>(first.tones, *time);
    std::shared_ptr<ToneGenerator> tones = guard;
    int started = 0;
    auto beep = [&](const std::shared_ptr<Event>& ended) {
        if (start_cue(threads, tones, [tones, ended] {
                play_tone_sequence(*tones, TIMER_BEEP_TONES);
                ended->set();
            }))
            ++started;
    };
    auto stuck_cue = std::make_shared<Event>();
    beep(stuck_cue);
    ASSERT_TRUE(run_until(*first.tones, "play", 750));
    // Within its tone's length and some it is only a tone being played.
    time->advance(0.15 + StuckDeviceGuard::GRACE_SECONDS - 0.01);
    EXPECT_FALSE(guard->stuck());
    time->advance(0.02);
    EXPECT_TRUE(guard->stuck());
    auto dropped = std::make_shared<Event>();
    for (int cue = 0; cue < 9; ++cue) {
        beep(dropped);
        time->advance(0.5);
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(guard->playing(), 1);
    // A cue already running (a melody on another thread) gets no tone through either.
    EXPECT_FALSE(tones->play(294, 350));
    EXPECT_EQ(guard->playing(), 1);
    // The device takes data again: the stuck cue finishes, and the next one sounds.
    first.tones->release();
    ASSERT_TRUE(run_until(*first.tones, "play", 750));
    first.tones->release();
    ASSERT_TRUE(stuck_cue->wait());
    EXPECT_FALSE(guard->stuck());
    auto resumed = std::make_shared<Event>();
    beep(resumed);
    EXPECT_EQ(started, 2);
    ASSERT_TRUE(run_until(*first.tones, "play", 750));
    first.tones->release();
    ASSERT_TRUE(run_until(*first.tones, "play", 750));
    first.tones->release();
    ASSERT_TRUE(resumed->wait());
    EXPECT_FALSE(dropped->is_set());
}

TEST(CueThreadStarter, RunsTheBodyOnAnotherThread) {
    DetachedCueThreads threads;
    auto ran = std::make_shared<Event>();
    auto caller = std::this_thread::get_id();
    auto on = std::make_shared<std::thread::id>();
    ASSERT_TRUE(threads.start([ran, on] {
        *on = std::this_thread::get_id();
        ran->set();
    }));
    ASSERT_TRUE(ran->wait());
    EXPECT_TRUE(*on != caller);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
