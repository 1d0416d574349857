// The four cues' tone tables and the sequences a cue thread plays, without Qt.
#pragma once

#include "seams/time_source.h"
#include "sound/ring_state.h"
#include "sound/tone_generator.h"

#include <array>
#include <span>

struct CueTone {
    int hz;
    int ms;
    double pause_after; // seconds of silence before the next tone; unused after the last
};

inline constexpr std::array<CueTone, 2> TIMER_BEEP_TONES{{{750, 150, 0.1}, {750, 150, 0.0}}};
inline constexpr std::array<CueTone, 2> PHASE_START_TONES{{{880, 180, 0.08}, {988, 180, 0.0}}};
inline constexpr std::array<CueTone, 3> COMPLETE_TONES{
    {{1047, 150, 0.1}, {1047, 150, 0.1}, {1319, 300, 0.0}}};

inline constexpr std::array<int, 9> MELODY_NOTES_HZ{294, 349, 392, 440, 523, 440, 392, 349, 294};
inline constexpr int MELODY_NOTE_MS = 350;
inline constexpr double MELODY_NOTE_PAUSE = 0.05;
inline constexpr double MELODY_PASS_PAUSE = 1.0;

// Plays the tones in order with their pauses; the first tone that fails ends it.
void play_tone_sequence(ToneGenerator& tones, std::span<const CueTone> sequence);

// The alarm melody of the ring whose token is given: passes while that ring is the
// current one and the clock is before its end time, the ring checked again before
// every note. A note that fails skips its pause. At the end the ring is finished
// only if it is still the same one, so a late end never stops a newer ring. A ring
// begun since makes this melody stop at its next note: only the newest ring sounds.
void play_alarm_melody(ToneGenerator& tones, RingState& ring, const TimeSource& time,
                       RingState::Token token);
