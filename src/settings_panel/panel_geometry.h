// The settings panel's size in a window of a given height. No Qt here.
#pragma once

inline constexpr int PANEL_WIDTH = 410;
inline constexpr int PANEL_HEIGHT = 540;
// Room left above and below the panel in a window lower than it needs.
inline constexpr int PANEL_WINDOW_MARGIN = 20;
// Below this the panel would not even hold its title; it is cut at the window's edges.
inline constexpr int PANEL_MIN_HEIGHT = 60;

// 540 px where the window is tall enough, otherwise the window's height less 20 px,
// so the title and the credit line stay inside the window.
constexpr int panel_height_for(int window_height) {
    const int fitted = window_height - PANEL_WINDOW_MARGIN;
    if (fitted >= PANEL_HEIGHT)
        return PANEL_HEIGHT;
    return fitted > PANEL_MIN_HEIGHT ? fitted : PANEL_MIN_HEIGHT;
}

// In a window narrower than the panel, the width it loses at each side; its contents are
// laid out that far in from its edges so none of them, the scroll bar included, is cut.
constexpr int panel_side_cut(int window_width) {
    const int lost = PANEL_WIDTH - window_width;
    return lost > 0 ? (lost + 1) / 2 : 0;
}
