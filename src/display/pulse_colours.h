// The digits' pulse colours as 0xAARRGGBB, fully opaque. No Qt here.
#pragma once

#include <cstdint>

// The digits at rest.
inline constexpr std::uint32_t DIGIT_WHITE = 0xffffffffu;

// The pause pulse: a grey breathing between #c8c8c8 and #ffffff with a period of 2.5 s,
// at mid-brightness (#e3e3e3) when it starts and brightening first. elapsed_seconds
// counts from the start of the pulse.
std::uint32_t pause_pulse_colour(double elapsed_seconds);

// The ringing pulse: a swing from #6e6964 to #ffffff and back every 4/3 s, in phase
// with wall-clock seconds counted from the epoch.
std::uint32_t ringing_pulse_colour(double wall_seconds);
