// Geometry of the mode selector bar: stops, nearest stop, glide steps. No Qt here.
#pragma once

#include <cstddef>

inline constexpr int BAR_STOP_COUNT = 6;
inline constexpr double BAR_MAX_SPAN = 420.0;
inline constexpr double BAR_SIDE_MARGIN = 120.0; // both sides together
inline constexpr double BAR_FALLBACK_WIDTH = 850.0;
inline constexpr double BAR_MIN_LAID_OUT_WIDTH = 100.0;
inline constexpr double BAR_CENTRE_Y = 24.0;
inline constexpr double BAR_GRAB_DISTANCE = 30.0; // closer than this to the dot grabs it
inline constexpr double GLIDE_FRACTION = 0.25;
inline constexpr double GLIDE_ARRIVED = 0.5;
inline constexpr int GLIDE_STEP_MS = 16;
inline constexpr int WHEEL_NOTCH = 120; // angle delta units of one wheel notch

struct BarGeometry {
    double start = 0, span = 0, spacing = 0;
};

// Stops spread over min(420, width - 120) px, centred. At 120 px or less there is no
// room for a line: the span is 0 and all six stops sit on the centre (spacing 0), so
// nothing divides by zero or runs right to left. Non-finite or negative widths count
// as 0.
BarGeometry bar_geometry(double width);

// x of the stop at position index (0..5).
double stop_x(const BarGeometry& g, int index);

// The width drawing and gliding use: 850 while the canvas has not been laid out
// (narrower than 100 px).
double drawing_width(double laid_out_width);

// Position of the stop nearest to x: exact halves go to the even position; limited to
// 0..5. With a collapsed bar (spacing 0) no stop is nearer than another and
// `current` is returned.
int nearest_stop(const BarGeometry& g, double x, int current);

// Halves to even, the rounding of the press and drag.
double round_half_even(double v);

struct GlideStep {
    double x;    // the dot's new position
    bool moving; // another step is due 16 ms later
};

// One step: a quarter of the way while more than 0.5 px away, else exactly onto it.
GlideStep glide_step(double current, double target);

// The wheel: deltas add up until they make a notch; each event that completes one
// moves one mode, whatever its size, and starts a fresh count. A turn the other way
// starts the count again from that event.
struct WheelStep {
    int accumulated; // what is carried into the next event
    int direction;   // -1 previous mode, +1 next mode, 0 none yet
};
WheelStep wheel_step(int accumulated, int vertical_delta);
