// The digit size for a window and a text. No Qt here.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

inline constexpr std::int64_t MIN_DIGIT_POINTS = 12;

// Points: the smaller of the user's size and what the window fits (at least 12).
std::int64_t digit_font_size(std::int64_t window_w, std::int64_t window_h, std::string_view text,
                             std::int64_t user_font_size);

// Width in pixels of the glyphs of text at a size in points, spacing left out.
using GlyphWidth = std::function<std::int64_t(std::string_view text, std::int64_t points)>;

// Lowers size only as far as the laid-out row (its glyphs plus 2 * h_spacing per
// character) needs to be no wider than the window; never below 12, and a size of 12 or
// less (the user's own) stays. A row that fits keeps size. Measures about log2(size)
// times; assumes wider glyphs at larger sizes.
std::int64_t fit_digit_row(std::int64_t size, std::int64_t window_w, std::string_view text,
                           std::int64_t h_spacing, const GlyphWidth& glyph_width);
