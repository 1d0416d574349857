// Tones from the system's Beep function; built on Windows only.
#pragma once

#include "sound/tone_generator.h"

class BeepToneGenerator final : public ToneGenerator {
  public:
    bool play(int hz, int ms) override;
    void wait(double seconds) override;
};
