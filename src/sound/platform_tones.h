// The tone generator of the platform the program runs on.
#pragma once

#include "sound/tone_generator.h"

#include <memory>

// Null where the platform has no tone generator. Returns at once: any probing of a
// device happens off the calling thread.
std::shared_ptr<ToneGenerator> make_platform_tone_generator();
