// The pause pulse and ringing pulse colour formulas.
#include "display/pulse_colours.h"

#include <cmath>
#include <numbers>

namespace {
// 0..1; a clock reading that is not a number holds the pulse at its middle.
double unit_swing(double angle) {
    const double s = std::sin(angle);
    if (!std::isfinite(s))
        return 0.5;
    return (s + 1.0) / 2.0;
}

// base + span * swing, truncated, kept within the channel's range.
std::uint32_t channel(int base, int span, double swing) {
    const double v = std::trunc(base + span * swing);
    if (v <= base)
        return static_cast<std::uint32_t>(base);
    if (v >= base + span)
        return static_cast<std::uint32_t>(base + span);
    return static_cast<std::uint32_t>(v);
}

std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xff000000u | r << 16 | g << 8 | b;
}
} // namespace

std::uint32_t pause_pulse_colour(double elapsed_seconds) {
    const double pulse = unit_swing(elapsed_seconds * std::numbers::pi * 2.0 / 2.5);
    const std::uint32_t v = channel(200, 55, pulse);
    return rgb(v, v, v);
}

std::uint32_t ringing_pulse_colour(double wall_seconds) {
    const double s = unit_swing(wall_seconds * std::numbers::pi * 1.5);
    return rgb(channel(110, 145, s), channel(105, 150, s), channel(100, 155, s));
}
