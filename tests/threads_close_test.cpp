// The real application object with real cue threads and tone generators that block,
// fail or throw: the window never waits for a cue thread, and the object and its
// window can go while a thread still plays, since the threads co-own what they touch.
#include "harness/mode_fixture.h"
#include "harness/thread_event.h"
#include "persistence/settings_file.h"
#include "sound/cue_threads.h"
#include "sound/ring_state.h"

#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Generous: these wait for real threads to get somewhere, never for a measured time.
constexpr auto TIMEOUT = THREAD_TIMEOUT;

using Event = ThreadEvent;

struct Call {
    std::thread::id thread;
    std::string kind; // "play" or "wait"
    double value;     // hz or seconds
    int ticket;
};

// Every play() and wait() blocks until the test lets that very call go, so the test
// decides where each cue thread stands. A call left blocked longer than TIMEOUT gives
// up and is counted: a window that waited for its thread would show up there. Once
// let go for good, calls return at once.
class GateTones final : public ToneGenerator {
  public:
    explicit GateTones(std::shared_ptr<Event> destroyed) : _destroyed(std::move(destroyed)) {}
    ~GateTones() override { _destroyed->set(); }

    bool play(int hz, int) override { return pass("play", hz); }
    void wait(double seconds) override { pass("wait", seconds); }
    void idle() override {
        {
            std::lock_guard lock(_m);
            _finished.insert(std::this_thread::get_id());
        }
        _cv.notify_all();
    }

    // A call blocked now that satisfies the test, once there is one.
    std::optional<Call> blocked(const std::function<bool(const Call&)>& wanted) {
        std::unique_lock lock(_m);
        std::optional<Call> found;
        _cv.wait_for(lock, TIMEOUT, [&] {
            for (const Call& c : _pending)
                if (!_released.count(c.ticket) && wanted(c)) {
                    found = c;
                    return true;
                }
            return false;
        });
        return found;
    }
    // Lets one call return (a play returns ok).
    void release(int ticket) {
        {
            std::lock_guard lock(_m);
            _released.insert(ticket);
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
    bool is_blocked(int ticket) {
        std::lock_guard lock(_m);
        return !_released.count(ticket) &&
               std::any_of(_pending.begin(), _pending.end(),
                           [&](const Call& c) { return c.ticket == ticket; });
    }
    std::size_t blocked_count() {
        std::lock_guard lock(_m);
        return unreleased();
    }
    bool wait_blocked(std::size_t n) {
        std::unique_lock lock(_m);
        return _cv.wait_for(lock, TIMEOUT, [&] { return unreleased() >= n; });
    }
    // What the blocked calls are, for a failure message.
    std::string describe() {
        std::lock_guard lock(_m);
        std::string out;
        for (const Call& c : _pending)
            if (!_released.count(c.ticket))
                out += c.kind + " " + std::to_string(c.value) + "; ";
        return out;
    }
    int gave_up() {
        std::lock_guard lock(_m);
        return _gave_up;
    }
    // The thread played its cue to the end (its closing idle()).
    bool wait_finished(std::thread::id thread) {
        std::unique_lock lock(_m);
        return _cv.wait_for(lock, TIMEOUT, [&] { return _finished.count(thread) != 0; });
    }

  private:
    std::size_t unreleased() const {
        return static_cast<std::size_t>(
            std::count_if(_pending.begin(), _pending.end(),
                          [&](const Call& c) { return !_released.count(c.ticket); }));
    }
    bool pass(const char* kind, double value) {
        std::unique_lock lock(_m);
        if (_let_go)
            return false;
        const Call call{std::this_thread::get_id(), kind, value, ++_next_ticket};
        _pending.push_back(call);
        _cv.notify_all();
        const bool released = _cv.wait_for(
            lock, TIMEOUT, [&] { return _released.count(call.ticket) != 0 || _let_go; });
        _pending.erase(std::remove_if(_pending.begin(), _pending.end(),
                                      [&](const Call& c) { return c.ticket == call.ticket; }),
                       _pending.end());
        if (!released)
            ++_gave_up;
        return released && _released.count(call.ticket) != 0;
    }

    std::mutex _m;
    std::condition_variable _cv;
    std::vector<Call> _pending;
    std::set<int> _released;
    std::set<std::thread::id> _finished;
    int _next_ticket = 0;
    int _gave_up = 0;
    bool _let_go = false;
    std::shared_ptr<Event> _destroyed;
};

// A device that is gone: every tone fails, and every wait throws.
class BrokenTones final : public ToneGenerator {
  public:
    explicit BrokenTones(std::shared_ptr<Event> destroyed) : _destroyed(std::move(destroyed)) {}
    ~BrokenTones() override { _destroyed->set(); }
    bool play(int, int) override {
        std::lock_guard lock(_m);
        ++plays;
        return false;
    }
    void wait(double) override {
        waited->set();
        throw std::runtime_error("device gone");
    }
    int play_count() {
        std::lock_guard lock(_m);
        return plays;
    }
    std::shared_ptr<Event> waited = std::make_shared<Event>();

  private:
    std::mutex _m;
    int plays = 0;
    std::shared_ptr<Event> _destroyed;
};

auto play_of(double hz) {
    return [hz](const Call& c) { return c.kind == "play" && c.value == hz; };
}

// The alarm rings at 13:01:00 UTC, five seconds after the start.
constexpr double RING_AT = 1'773'493'260.0;

class ThreadsClose : public ModeFixture {
  protected:
    ~ThreadsClose() override {
        // Whatever a failed test left blocked runs to its end before the clock and the
        // rest of the fixture go: the threads read the clock.
        app.reset();
        delete window;
        window = nullptr;
        tones.reset();
        if (_gate) {
            _gate->let_go();
            _gate = nullptr;
        }
        if (_tones_destroyed)
            EXPECT_TRUE(_tones_destroyed->wait()) << "a cue thread never ended";
    }

    // The real cue threads, as main wires them; the generator is the test's.
    void start_with(std::shared_ptr<ToneGenerator> generator, const PersistedSettings& s) {
        write_config(settings_to_json(s));
        clock.set(RING_AT - 5);
        tones = std::move(generator);
        window = new MainWindow;
        window->resize(850, 500);
        app = std::make_unique<ClockApp>(
            window, AppSeams{clock, scheduler, real_threads, tones, dialogs, desktop, router});
        VirtualScheduler::flush_qt_events();
        advance(30);
    }
    GateTones& start_gated(const PersistedSettings& s = alarm_settings()) {
        _tones_destroyed = std::make_shared<Event>();
        _gate = std::make_shared<GateTones>(_tones_destroyed);
        start_with(_gate, s);
        return *_gate;
    }
    static PersistedSettings alarm_settings() {
        PersistedSettings s;
        s.is_24hr = true;
        s.alarm_hour = 13;
        s.alarm_minute = 1;
        s.alarm_active = true;
        s.alarm_configured = true;
        return s;
    }
    void ring() {
        advance(6'000);
        ASSERT_TRUE(a().is_alarm_ringing());
    }
    // The window closes and the object and the window go, all while cue threads are
    // blocked; afterwards only the threads hold the generator.
    void close_and_destroy() {
        close_app();
        EXPECT_FALSE(a().is_alarm_ringing());
        app.reset();
        delete window;
        window = nullptr;
        tones.reset();
    }
    // Releases this thread's calls until it stands in a call that satisfies wanted.
    std::optional<Call> run_until(std::thread::id thread,
                                  const std::function<bool(const Call&)>& wanted) {
        for (int steps = 0; steps < 100; ++steps) {
            auto call = _gate->blocked([&](const Call& c) { return c.thread == thread; });
            if (!call)
                return std::nullopt;
            if (wanted(*call))
                return call;
            _gate->release(call->ticket);
        }
        return std::nullopt;
    }
    // Lets every blocked and later call through, and waits until the last cue thread
    // has let go of the generator.
    void finish_threads() {
        ASSERT_TRUE(_gate);
        EXPECT_EQ(_gate->gave_up(), 0) << "a call waited for the whole timeout";
        _gate->let_go();
        _gate = nullptr;
        ASSERT_TRUE(_tones_destroyed->wait()) << "a cue thread never ended";
        _tones_destroyed = nullptr;
    }

    DetachedCueThreads real_threads;
    std::shared_ptr<Event> _tones_destroyed;
    // The test's own hold on the generator, until finish_threads().
    std::shared_ptr<GateTones> _gate;
};

TEST_F(ThreadsClose, ClosingWhileTheMelodyPlaysNeverWaitsForIt) {
    GateTones& gate = start_gated();
    ring();
    const auto note = gate.blocked(play_of(294));
    ASSERT_TRUE(note) << "the melody never began";
    std::weak_ptr<const RingState> ring_state = a().daily_alarm().shared_ring();

    close_and_destroy();
    // The close came back while the note still sounds; the thread alone keeps the ring,
    // and shares the generator with this test only.
    EXPECT_TRUE(gate.is_blocked(note->ticket));
    ASSERT_FALSE(ring_state.expired());
    EXPECT_EQ(_gate.use_count(), 2);
    EXPECT_FALSE(ring_state.lock()->ringing());

    // The note ends: the melody sees the cleared ring, takes its closing pause, ends.
    gate.release(note->ticket);
    const auto pause = run_until(note->thread, [](const Call& c) { return c.value == 1.0; });
    ASSERT_TRUE(pause);
    gate.release(pause->ticket);
    EXPECT_TRUE(gate.wait_finished(note->thread));
    finish_threads();
}

TEST_F(ThreadsClose, ClosingWhileAShortCuePlaysNeverWaitsForIt) {
    PersistedSettings s;
    s.timer_duration_seconds = 1;
    GateTones& gate = start_gated(s);
    show_mode(Mode::timer);
    press_display();
    advance(1'100);
    ASSERT_FALSE(a().countdown_timer().running());
    const auto beep = gate.blocked(play_of(750));
    ASSERT_TRUE(beep) << "the beep never began";

    close_and_destroy();
    EXPECT_TRUE(gate.is_blocked(beep->ticket));
    gate.release(beep->ticket);
    const auto second = run_until(beep->thread, play_of(750));
    ASSERT_TRUE(second);
    gate.release(second->ticket);
    EXPECT_TRUE(gate.wait_finished(beep->thread));
    finish_threads();
}

// Saved again within its minute while the stopped melody still takes its closing
// pause: the old melody ends on its own and leaves the new ring ringing.
TEST_F(ThreadsClose, SavingTheAlarmAgainWhileTheOldMelodyFinishes) {
    GateTones& gate = start_gated();
    show_mode(Mode::alarm);
    ring();
    const auto first_note = gate.blocked(play_of(294));
    ASSERT_TRUE(first_note);
    const std::thread::id old_melody = first_note->thread;
    advance(300);
    key(Qt::Key_Space);
    ASSERT_FALSE(a().is_alarm_ringing());
    const auto closing = run_until(old_melody, [](const Call& c) { return c.value == 1.0; });
    ASSERT_TRUE(closing) << "the stopped melody never reached its closing pause";

    open_panel();
    click(find<QPushButton>("save_alarm_btn"));
    advance(100);
    ASSERT_TRUE(a().is_alarm_ringing());
    const auto new_note = gate.blocked([&](const Call& c) {
        return c.thread != old_melody && c.kind == "play" && c.value == 294;
    });
    ASSERT_TRUE(new_note) << "the new ring has no melody";

    gate.release(closing->ticket);
    ASSERT_TRUE(gate.wait_finished(old_melody));
    EXPECT_TRUE(a().is_alarm_ringing());
    advance(2'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_FALSE(window->is_placed(a().stop_alarm_button().button())); // alarm mode shows no button

    // The new melody plays on, and a stop ends it.
    gate.release(new_note->ticket);
    ASSERT_TRUE(run_until(new_note->thread, play_of(349)));
    key(Qt::Key_Space);
    ASSERT_FALSE(a().is_alarm_ringing());
    close_and_destroy();
    finish_threads();
}

// Every tone fails and every wait throws: the cue threads end, the program goes on,
// and the ring, silent, still ends by its stop or its 600 s.
TEST_F(ThreadsClose, AGeneratorWhoseEveryCallFails) {
    _tones_destroyed = std::make_shared<Event>();
    auto broken = std::make_shared<BrokenTones>(_tones_destroyed);
    std::shared_ptr<Event> waited = broken->waited;
    BrokenTones* tones_seen = broken.get();
    PersistedSettings s = alarm_settings();
    s.timer_duration_seconds = 1;
    start_with(std::move(broken), s);
    show_mode(Mode::timer);
    ring();
    ASSERT_TRUE(waited->wait()) << "the melody never reached its pause";
    // Its thread is gone; the ring is not.
    advance(1'000);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_TRUE(window->is_placed(a().stop_alarm_button().button()));
    EXPECT_GE(tones_seen->play_count(), 9);

    // The timer ends with its (failing) beep, and ends again.
    for (int run = 0; run < 2; ++run) {
        advance(300);
        press_display();
        advance(1'100);
        EXPECT_FALSE(a().countdown_timer().running()) << run;
        EXPECT_EQ(digits(), "00:00:01") << run;
    }

    clock.advance(600);
    advance(30);
    EXPECT_FALSE(a().is_alarm_ringing());
    EXPECT_FALSE(window->is_placed(a().stop_alarm_button().button()));
    close_and_destroy();
    ASSERT_TRUE(_tones_destroyed->wait()) << "a cue thread never ended";
    _tones_destroyed = nullptr;
}

// A generator that blocks and does not come back: cues pile up on their threads while
// the window goes on, times the ring out, opens its panel, and closes at once.
TEST_F(ThreadsClose, AGeneratorThatBlocksForLong) {
    PersistedSettings s = alarm_settings();
    s.timer_duration_seconds = 1;
    GateTones& gate = start_gated(s);
    show_mode(Mode::timer);
    ring();
    ASSERT_TRUE(gate.blocked(play_of(294)));
    for (int run = 0; run < 3; ++run) {
        advance(300);
        press_display();
        advance(1'100);
        ASSERT_FALSE(a().countdown_timer().running()) << run;
    }
    show_mode(Mode::interval);
    press_display();
    advance(100);
    // The melody, three beeps and the phase start, each on its thread, none finished.
    ASSERT_TRUE(gate.wait_blocked(5));
    EXPECT_EQ(gate.blocked_count(), 5u) << gate.describe();

    EXPECT_EQ(digits(), "00:39");
    key(Qt::Key_S);
    EXPECT_TRUE(a().settings_panel().is_open());
    key(Qt::Key_Escape);
    EXPECT_FALSE(a().settings_panel().is_open());
    // Ten minutes on: the ring times out, and the work phase ends into its break with
    // one more cue, on one more thread.
    clock.advance(600);
    advance(30);
    EXPECT_FALSE(a().is_alarm_ringing());
    EXPECT_EQ(status(), "INTERVAL: BREAK (1/8)");
    ASSERT_TRUE(gate.wait_blocked(6));

    close_and_destroy();
    EXPECT_EQ(gate.blocked_count(), 6u) << gate.describe();
    finish_threads();
}

} // namespace
