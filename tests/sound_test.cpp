// The four cues on virtual time: tone tables, pauses, the melody's checks, failures.
#include "harness/app_fixture.h"
#include "sound/cue_sequences.h"
#include "sound/ring_state.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct Expected {
    int hz;
    int ms;
    double offset; // seconds after the cue began
};

// Compares recorded tones with expected ones whose starts are offsets from t0.
void expect_tones(const std::vector<RecordedTone>& got, const std::vector<Expected>& want,
                  double t0, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].hz, want[i].hz) << what << " tone " << i;
        EXPECT_EQ(got[i].ms, want[i].ms) << what << " tone " << i;
        EXPECT_NEAR(got[i].start - t0, want[i].offset, 1e-6) << what << " tone " << i;
    }
}

// The nine notes of one pass, starting at offset t, each 350 ms plus 0.05 s.
std::vector<Expected> melody_pass(double t) {
    std::vector<Expected> out;
    for (int hz : MELODY_NOTES_HZ) {
        out.push_back({hz, 350, t});
        t += 0.4;
    }
    return out;
}

std::vector<Expected> concat(std::vector<Expected> a, const std::vector<Expected>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SoundTest : public AppFixture {
  protected:
    void SetUp() override {
        use_virtual_sound();
        start();
        t0 = clock.now();
    }
    // Begins a ring of the given length and starts its melody, as the alarm does.
    void ring(double seconds) {
        _ring->begin(clock.monotonic() + seconds);
        melody();
    }
    void melody() { cues().play_alarm_melody(_ring); }
    RingState& ring_state() { return *_ring; }
    double t0 = 0;

  private:
    std::shared_ptr<RingState> _ring = std::make_shared<RingState>();
};

TEST_F(SoundTest, ShortCuesPlayTheirTablesWithThePausesBetweenStarts) {
    struct Case {
        const char* name;
        Cue cue;
        std::vector<Expected> want;
    } cases[] = {
        {"timer beep", Cue::timer_beep, {{750, 150, 0.0}, {750, 150, 0.25}}},
        {"phase start", Cue::interval_phase_start, {{880, 180, 0.0}, {988, 180, 0.26}}},
        {"complete",
         Cue::interval_complete,
         {{1047, 150, 0.0}, {1047, 150, 0.25}, {1319, 300, 0.5}}},
    };
    for (const auto& c : cases) {
        fake_tones->clear();
        const double begun = clock.now();
        const int threads_before = virtual_cues->started();
        cues().play(c.cue);
        EXPECT_EQ(virtual_cues->started(), threads_before + 1) << c.name;
        EXPECT_EQ(virtual_cues->running(), 1) << c.name; // still in its first tone
        advance(2000);
        expect_tones(fake_tones->recorded(), c.want, begun, c.name);
        EXPECT_EQ(virtual_cues->running(), 0) << c.name;
    }
}

TEST_F(SoundTest, ShortCueEndsWithItsLastTone) {
    cues().play(Cue::interval_complete);
    advance(799); // the last tone ends 0.8 s after the start
    EXPECT_EQ(virtual_cues->running(), 1);
    advance(1);
    EXPECT_EQ(virtual_cues->running(), 0);
}

TEST_F(SoundTest, CuesStartedTogetherPlayAtTheSameTime) {
    cues().play(Cue::timer_beep);
    cues().play(Cue::interval_phase_start);
    advance(1000);
    auto got = fake_tones->recorded();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(virtual_cues->started(), 2);
    // Both first tones begin at once; each cue keeps its own gaps.
    EXPECT_NEAR(got[0].start, t0, 1e-6);
    EXPECT_NEAR(got[1].start, t0, 1e-6);
}

TEST_F(SoundTest, MelodyRepeatsItsPassWhileTheRingLasts) {
    ring(600);
    advance(2 * 4600 + 100);
    auto got = fake_tones->recorded();
    got.resize(std::min<std::size_t>(got.size(), 19));
    // Two full passes, 4.6 s apart, and the third begun.
    expect_tones(got, concat(concat(melody_pass(0), melody_pass(4.6)), {{294, 350, 9.2}}), t0,
                 "melody");
    EXPECT_TRUE(ring_state().ringing());
    EXPECT_EQ(virtual_cues->running(), 1);
}

TEST_F(SoundTest, MelodyStopsAtTheNextNoteBoundaryAndEndsAfterItsPause) {
    ring(600);
    advance(500); // inside the second note (0.4 s to 0.75 s)
    ring_state().clear();
    advance(1299); // the note ends at 0.75, its wait at 0.8, the closing pause at 1.8
    EXPECT_EQ(virtual_cues->running(), 1);
    advance(1);
    EXPECT_EQ(virtual_cues->running(), 0);
    expect_tones(fake_tones->recorded(), {{294, 350, 0.0}, {349, 350, 0.4}}, t0, "stopped");
    EXPECT_FALSE(ring_state().ringing());
}

TEST(MelodySequence, EndsItsRingWhenTheEndTimeHasPassedBetweenPasses) {
    // Run on this thread: the fake moves the clock by each tone and wait itself.
    struct Case {
        double ring_seconds;
        int passes;
    } cases[] = {{4.0, 1}, {4.5, 1}, {4.7, 2}, {0.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ring_seconds);
        FakeTimeSource clock{1000.0};
        FakeToneGenerator tones{clock};
        RingState ring;
        const RingState::Token token = ring.begin(clock.monotonic() + c.ring_seconds);
        play_alarm_melody(tones, ring, clock, token);
        EXPECT_FALSE(ring.ringing());
        std::vector<Expected> want;
        for (int p = 0; p < c.passes; ++p)
            want = concat(want, melody_pass(4.6 * p));
        expect_tones(tones.recorded(), want, 1000.0, "passes");
        EXPECT_NEAR(clock.now(), 1000.0 + 4.6 * c.passes, 1e-6);
    }
}

TEST(MelodySequence, ANewerRingIsNeverEndedByAnOldMelody) {
    FakeTimeSource clock{1000.0};
    FakeToneGenerator tones{clock};
    RingState ring;
    const RingState::Token old_ring = ring.begin(clock.monotonic() + 600);
    ring.clear();
    const RingState::Token new_ring = ring.begin(clock.monotonic() + 600);
    play_alarm_melody(tones, ring, clock, old_ring);
    EXPECT_TRUE(tones.recorded().empty()); // only the newest ring sounds
    EXPECT_TRUE(ring.ringing());
    EXPECT_EQ(ring.current(), new_ring);
}

TEST_F(SoundTest, MelodyStartedWithoutARingPlaysNothing) {
    melody();
    advance(5000);
    EXPECT_TRUE(fake_tones->recorded().empty());
    EXPECT_EQ(virtual_cues->started(), 1);
    EXPECT_EQ(virtual_cues->running(), 0);
    EXPECT_FALSE(ring_state().ringing());
}

TEST_F(SoundTest, OldMelodyEndingLateLeavesTheNewRingAlone) {
    ring(600);
    advance(500);
    ring_state().clear(); // stopped inside the second note
    advance(100);
    ring(600); // rung again at 0.6 s, while the old melody still plays its note
    const RingState::Token second = ring_state().current();
    advance(3000);
    // The old melody ended at 1.8 s without touching the new ring.
    EXPECT_TRUE(ring_state().ringing());
    EXPECT_EQ(ring_state().current(), second);
    EXPECT_EQ(virtual_cues->running(), 1);
    // The old one played its two notes; the new one plays on from 0.6 s.
    auto got = fake_tones->recorded();
    auto want = concat({{294, 350, 0.0}, {349, 350, 0.4}}, melody_pass(0.6));
    want.resize(2 + 8); // 0.6 s to 3.4 s
    expect_tones(got, want, t0, "two rings");
}

TEST_F(SoundTest, FailingGeneratorEndsShortCuesAtTheirFirstTone) {
    fake_tones->fail_all(true);
    cues().play(Cue::interval_complete);
    EXPECT_EQ(virtual_cues->running(), 0); // nothing left to wait for
    advance(1000);
    EXPECT_TRUE(fake_tones->recorded().empty());
    expect_tones(fake_tones->failed(), {{1047, 150, 0.0}}, t0, "failed cue");
}

TEST_F(SoundTest, FailedMelodyNotesSkipTheirPauseAndTheMelodyGoesOn) {
    ring(600);
    advance(750); // the second note has just ended; its pause runs until 0.8 s
    fake_tones->fail_all(true);
    advance(100);
    // The remaining seven notes fail at once at 0.8 s; the pass pause follows.
    ASSERT_EQ(fake_tones->failed().size(), 7u);
    for (const auto& t : fake_tones->failed())
        EXPECT_NEAR(t.start - t0, 0.8, 1e-6);
    fake_tones->fail_all(false);
    advance(1000);
    expect_tones(fake_tones->recorded(), {{294, 350, 0.0}, {349, 350, 0.4}, {294, 350, 1.8}}, t0,
                 "after the failures");
}

TEST_F(SoundTest, EveryNoteFailingLeavesOnlyThePassPause) {
    fake_tones->fail_all(true);
    ring(2.5);
    advance(5000);
    // Passes at 0, 1 and 2 s; at 3 s the end time has passed and the ring ends.
    const auto failed = fake_tones->failed();
    ASSERT_EQ(failed.size(), 27u);
    for (std::size_t i = 0; i < failed.size(); ++i)
        EXPECT_NEAR(failed[i].start - t0, static_cast<double>(i / 9), 1e-6) << i;
    EXPECT_FALSE(ring_state().ringing());
    EXPECT_EQ(virtual_cues->running(), 0);
}

TEST_F(SoundTest, CueWhoseThreadCannotStartIsSkipped) {
    virtual_cues->refuse = true;
    ring_alarm();
    cues().play(Cue::timer_beep);
    advance(2000);
    EXPECT_TRUE(fake_tones->recorded().empty());
    EXPECT_EQ(virtual_cues->started(), 0);
    EXPECT_TRUE(a().is_alarm_ringing()); // the ring itself goes on, silently
}

TEST_F(SoundTest, ClosingWhileTheMelodyPlaysLeavesTheRingCleared) {
    ring_alarm();
    const std::shared_ptr<const RingState> melody_ring = a().daily_alarm().shared_ring();
    advance(200);
    ASSERT_EQ(virtual_cues->running(), 1);
    close_app();
    EXPECT_FALSE(melody_ring->ringing());
    // Nothing runs after the close; the fixture ends the blocked thread.
    advance(5000);
    EXPECT_EQ(fake_tones->recorded().size(), 1u);
}

// A generator that knows it has no device.
class NoDevice final : public ToneGenerator {
  public:
    bool play(int, int) override {
        ++plays;
        return false;
    }
    void wait(double) override {}
    bool available() const override { return false; }
    int plays = 0;
};

class NoSoundTest : public AppFixture {};

// Each case gets an object and a scheduler of its own: an object going away shuts its
// scheduler down, so a second object in the same test would never tick.
class NoUsableGeneratorTest : public AppFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(NoUsableGeneratorTest, NoCueStartsAThread) {
    const bool with_device = GetParam();
    auto no_device = std::make_shared<NoDevice>();
    if (with_device)
        tones = no_device;
    start();
    ring_alarm(); // the ring starts the melody
    cues().play(Cue::timer_beep);
    cues().play(Cue::interval_phase_start);
    cues().play(Cue::interval_complete);
    EXPECT_EQ(cue_threads.started, 0);
    EXPECT_TRUE(a().is_alarm_ringing());
    EXPECT_EQ(no_device->plays, 0);
}

INSTANTIATE_TEST_SUITE_P(NoSound, NoUsableGeneratorTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "NoDevice" : "NoGenerator");
});

TEST_F(NoSoundTest, UsableGeneratorGetsOneThreadPerCue) {
    tones = std::make_shared<FakeToneGenerator>(clock);
    start();
    ring_alarm(); // the ring starts the melody
    cues().play(Cue::timer_beep);
    cues().play(Cue::interval_phase_start);
    cues().play(Cue::interval_complete);
    EXPECT_EQ(cue_threads.started, 4);
}

} // namespace
