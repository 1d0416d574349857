// The sequences the cue threads play.
#include "sound/cue_sequences.h"

namespace {
// The ring of this token is ringing and no newer ring has begun.
bool still_ringing(const RingState& ring, RingState::Token token) {
    // A token taken after the ring was cleared is even and still equals the word, so the ringing
    // bit is tested too.
    return (token & 1) != 0 && ring.is_current(token);
}
} // namespace

void play_tone_sequence(ToneGenerator& tones, std::span<const CueTone> sequence) {
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (!tones.play(sequence[i].hz, sequence[i].ms))
            break;
        if (i + 1 < sequence.size())
            tones.wait(sequence[i].pause_after);
    }
    // Reached after a failed tone as well, so the device is let go either way.
    tones.idle();
}

void play_alarm_melody(ToneGenerator& tones, RingState& ring, const TimeSource& time,
                       RingState::Token token) {
    // The end time is read only between passes: one begun just before it still plays its nine
    // notes, about 3.6 seconds.
    while (still_ringing(ring, token) && time.monotonic() < ring.end_monotonic()) {
        for (int hz : MELODY_NOTES_HZ) {
            if (!still_ringing(ring, token))
                break;
            if (tones.play(hz, MELODY_NOTE_MS))
                tones.wait(MELODY_NOTE_PAUSE);
        }
        tones.wait(MELODY_PASS_PAUSE);
    }
    ring.finish(token);
    tones.idle();
}
