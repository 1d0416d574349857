// The four sound cues, each on a thread of its own.
#include "clock_app/clock_app.h"

#include "sound/cue_sequences.h"
#include "sound/cue_threads.h"
#include "sound/ring_state.h"
#include "sound/tone_generator.h"

namespace {
// The thread gets only what it co-owns, so it may outlive the window and this object.
void start_sequence(const AppSeams& seams, std::span<const CueTone> sequence) {
    std::shared_ptr<ToneGenerator> tones = seams.tones;
    start_cue(seams.cue_threads, tones,
              [tones, sequence] { play_tone_sequence(*tones, sequence); });
}
} // namespace

void MinimalistClockApp::play_timer_beep() {
    _ask_for_attention();
    start_sequence(seams, TIMER_BEEP_TONES);
}

void MinimalistClockApp::play_interval_phase_start() {
    _ask_for_attention();
    start_sequence(seams, PHASE_START_TONES);
}

void MinimalistClockApp::play_interval_complete() {
    _ask_for_attention();
    start_sequence(seams, COMPLETE_TONES);
}

void MinimalistClockApp::play_japanese_flute_loop(std::shared_ptr<RingState> ring) {
    std::shared_ptr<ToneGenerator> tones = seams.tones;
    // The ring the alarm has just begun; the time source lives as long as the process.
    const RingState::Token token = ring->current();
    const TimeSource* time = &seams.time;
    start_cue(seams.cue_threads, tones,
              [tones, ring, time, token] { play_alarm_melody(*tones, *ring, *time, token); });
}
