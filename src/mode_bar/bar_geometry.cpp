// Geometry of the mode selector bar.
#include "mode_bar/bar_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

BarGeometry bar_geometry(double width) {
    if (!std::isfinite(width) || width < 0)
        width = 0;
    BarGeometry g;
    g.span = std::max(0.0, std::min(BAR_MAX_SPAN, width - BAR_SIDE_MARGIN));
    g.start = (width - g.span) / 2;
    g.spacing = g.span / (BAR_STOP_COUNT - 1);
    return g;
}

double stop_x(const BarGeometry& g, int index) {
    return g.start + index * g.spacing;
}

double drawing_width(double laid_out_width) {
    return laid_out_width < BAR_MIN_LAID_OUT_WIDTH ? BAR_FALLBACK_WIDTH : laid_out_width;
}

double round_half_even(double v) {
    const double down = std::floor(v);
    const double frac = v - down;
    if (frac > 0.5)
        return down + 1;
    if (frac < 0.5)
        return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

int nearest_stop(const BarGeometry& g, double x, int current) {
    if (!(g.spacing > 0) || !std::isfinite(x))
        return std::clamp(current, 0, BAR_STOP_COUNT - 1);
    // Limit before rounding so far-off pointers cannot overflow the conversion.
    const double v = std::clamp((x - g.start) / g.spacing, -1.0, double(BAR_STOP_COUNT));
    const int index = static_cast<int>(round_half_even(v));
    return std::clamp(index, 0, BAR_STOP_COUNT - 1);
}

GlideStep glide_step(double current, double target) {
    const double diff = target - current;
    if (std::abs(diff) > GLIDE_ARRIVED)
        return {current + GLIDE_FRACTION * diff, true};
    return {target, false};
}

WheelStep wheel_step(int accumulated, int vertical_delta) {
    if (vertical_delta == 0)
        return {accumulated, 0};
    // A turn the other way does not have to undo what was gathered first.
    if ((accumulated > 0 && vertical_delta < 0) || (accumulated < 0 && vertical_delta > 0))
        accumulated = 0;
    // Wide enough that a run of large deltas cannot overflow.
    const long long sum = static_cast<long long>(accumulated) + vertical_delta;
    if (std::llabs(sum) < WHEEL_NOTCH)
        return {static_cast<int>(sum), 0};
    // Turned up (positive) is the previous mode.
    return {0, sum > 0 ? -1 : +1};
}
