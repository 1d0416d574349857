// CuePlayer: starts each cue's thread with only what the thread co-owns.
#include "sound/cue_player.h"

#include "sound/cue_sequences.h"
#include "sound/cue_threads.h"
#include "sound/ring_state.h"
#include "sound/tone_generator.h"

#include <span>

namespace {
std::span<const CueTone> tones_of(Cue cue) {
    switch (cue) {
    case Cue::timer_beep:
        return TIMER_BEEP_TONES;
    case Cue::interval_phase_start:
        return PHASE_START_TONES;
    case Cue::interval_complete:
        break;
    }
    return COMPLETE_TONES;
}
} // namespace

CuePlayer::CuePlayer(CueThreads& threads, std::shared_ptr<ToneGenerator> tones,
                     const TimeSource& time)
    : _threads(threads), _tones(std::move(tones)), _time(time) {}

void CuePlayer::play(Cue cue) {
    // The thread may outlive the window and this object: it holds the generator itself.
    std::shared_ptr<ToneGenerator> tones = _tones;
    const std::span<const CueTone> sequence = tones_of(cue);
    start_cue(_threads, tones, [tones, sequence] { play_tone_sequence(*tones, sequence); });
}

void CuePlayer::play_alarm_melody(std::shared_ptr<RingState> ring) {
    std::shared_ptr<ToneGenerator> tones = _tones;
    // The ring the alarm has just begun; the time source lives as long as the process.
    const RingState::Token token = ring->current();
    const TimeSource* time = &_time;
    start_cue(_threads, tones,
              [tones, ring, time, token] { ::play_alarm_melody(*tones, *ring, *time, token); });
}
