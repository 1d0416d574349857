// The window geometry as text, "WxH+X+Y" (or "WxH"). No Qt here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct GeometryText {
    int width = 0, height = 0;
    bool has_position = false;
    int x = 0, y = 0;
};

// "1920x1080+-1920+0": a negative position keeps its minus sign after the plus sign.
std::string format_geometry(int width, int height, int x, int y);

// Reads "WxH" or "WxH+X+Y" where X and Y may carry a minus sign after their plus sign.
// Width and height must be above 0; every number must fit an int. Anything else,
// spaces included, gives nothing.
std::optional<GeometryText> parse_geometry(std::string_view text);
