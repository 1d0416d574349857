// The Beep tone generator of Windows.
#include "sound/beep_tone_generator.h"

#include <windows.h>

bool BeepToneGenerator::play(int hz, int ms) {
    // Beep itself refuses frequencies outside 37 to 32767 Hz.
    if (hz < 37 || hz > 32767 || ms < 0)
        return false;
    return Beep(static_cast<DWORD>(hz), static_cast<DWORD>(ms)) != 0;
}

void BeepToneGenerator::wait(double seconds) {
    if (!(seconds > 0))
        return;
    if (seconds > 86400.0)
        seconds = 86400.0;
    Sleep(static_cast<DWORD>(seconds * 1000.0 + 0.5));
}
