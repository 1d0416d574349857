// The tone generator seam: one blocking tone, and the waits between tones.
#pragma once

class ToneGenerator {
  public:
    virtual ~ToneGenerator() = default;
    // Plays one tone and returns when it has ended; false when it failed.
    virtual bool play(int hz, int ms) = 0;
    // The silence between two tones.
    virtual void wait(double seconds) = 0;
};
