// The tone generator seam: one blocking tone, and the waits between tones.
#pragma once

class ToneGenerator {
  public:
    virtual ~ToneGenerator() = default;
    // Plays one tone and returns when it has ended; false when it failed.
    virtual bool play(int hz, int ms) = 0;
    // The silence between two tones.
    virtual void wait(double seconds) = 0;
    // False once the generator knows it has no device: cues then start no thread.
    // Safe to call from any thread.
    virtual bool available() const { return true; }
    // A cue has played its last tone: let go of whatever the device holds until the
    // next tone. Never fails.
    virtual void idle() {}
};
