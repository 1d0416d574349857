// The window geometry text "WxH+X+Y": formatting and reading it.
#include "desktop/geometry_text.h"

#include <charconv>
#include <climits>

// Turns a window's size and position into one line of text and back. The formatter joins the four
// numbers without checking them. The parser walks a string view from front to back: take_int and
// take_char remove what they matched, so the next step sees just the rest, and a result is handed
// out only when nothing is left over.
std::string format_geometry(int width, int height, int x, int y) {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
           std::to_string(y);
}

namespace {
// Reads a decimal number at the front of text (a leading '-' only when allowed) and
// drops it from text.
std::optional<int> take_int(std::string_view& text, bool allow_minus) {
    if (text.empty())
        return std::nullopt;
    if (text.front() == '-' && !allow_minus)
        return std::nullopt;
    if (text.front() == '+')
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports a number beyond the range of int as an error, so "99999999999" is refused
    // here rather than cut down.
    if (ec != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool take_char(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}
} // namespace

std::optional<GeometryText> parse_geometry(std::string_view text) {
    GeometryText g;
    const auto w = take_int(text, false);
    if (!w || !take_char(text, 'x'))
        return std::nullopt;
    const auto h = take_int(text, false);
    if (!h || *w <= 0 || *h <= 0)
        return std::nullopt;
    g.width = *w;
    g.height = *h;
    if (text.empty())
        return g;
    if (!take_char(text, '+'))
        return std::nullopt;
    // With "1920x1080+-1920+0" the text is now "-1920+0": x becomes -1920 and "+0" remains for y.
    const auto x = take_int(text, true);
    if (!x || !take_char(text, '+'))
        return std::nullopt;
    const auto y = take_int(text, true);
    if (!y || !text.empty())
        return std::nullopt;
    g.has_position = true;
    g.x = *x;
    g.y = *y;
    return g;
}
