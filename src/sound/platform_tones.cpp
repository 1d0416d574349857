// Picks the platform's tone generator.
#include "sound/platform_tones.h"

#if defined(_WIN32)
#include "sound/beep_tone_generator.h"
#elif defined(KELO_HAVE_ALSA)
#include "sound/alsa_tone_generator.h"
#endif

// Chooses the tone generator at compile time: Beep on Windows, else ALSA where KELO_HAVE_ALSA is
// defined, else null, for which start_cue drops the cue.
std::shared_ptr<ToneGenerator> make_platform_tone_generator() {
#if defined(_WIN32)
    return std::make_shared<BeepToneGenerator>();
#elif defined(KELO_HAVE_ALSA)
    return std::make_shared<AlsaToneGenerator>();
#else
    return nullptr;
#endif
}
