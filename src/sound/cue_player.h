// The program's sound cues: the three short tone tables and the alarm's melody, each
// played on a thread of its own so that the window never waits for a tone.
#pragma once

#include <memory>

class CueThreads;
class RingState;
class TimeSource;
class ToneGenerator;

enum class Cue { timer_beep, interval_phase_start, interval_complete };

class CuePlayer {
  public:
    // tones may be null: the platform has no tone generator and every cue is dropped.
    CuePlayer(CueThreads& threads, std::shared_ptr<ToneGenerator> tones, const TimeSource& time);

    void play(Cue cue);
    // Plays the melody while this ring, begun just now, goes on.
    void play_alarm_melody(std::shared_ptr<RingState> ring);

  private:
    CueThreads& _threads;
    std::shared_ptr<ToneGenerator> _tones;
    const TimeSource& _time;
};
