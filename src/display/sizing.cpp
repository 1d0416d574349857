// The digit sizing formula and the fit of the row to the window's width.
#include "display/sizing.h"

#include <algorithm>

// For 850 by 500 and eight characters, height allows 90 and width 170, so the result is 90, or the
// user's size if smaller. The floor of 12 applies to the automatic size only.
std::int64_t digit_font_size(std::int64_t w, std::int64_t h, std::string_view text,
                             std::int64_t user_font_size) {
    const std::string_view s = text.empty() ? std::string_view("00:00:00") : text;
    // Texts under four characters are sized as four, which keeps them from growing too large.
    const auto text_len = std::max<std::int64_t>(4, static_cast<std::int64_t>(s.size()));
    const bool long_text = text_len > 10;
    const double factor = long_text ? 1.2 : 1.6;
    const double height_share = long_text ? 0.12 : 0.18;
    const auto size_by_h = static_cast<std::int64_t>(static_cast<double>(h) * height_share);
    const auto size_by_w =
        static_cast<std::int64_t>(static_cast<double>(w) / static_cast<double>(text_len) * factor);
    const std::int64_t auto_size =
        std::max<std::int64_t>(MIN_DIGIT_POINTS, std::min(size_by_h, size_by_w));
    return std::min(user_font_size, auto_size);
}

std::int64_t fit_digit_row(std::int64_t size, std::int64_t window_w, std::string_view text,
                           std::int64_t h_spacing, const GlyphWidth& glyph_width) {
    // Calling an empty std::function would throw, so without a measure the size is returned
    // unchanged.
    if (size <= MIN_DIGIT_POINTS || text.empty() || !glyph_width)
        return size;
    // In doubles: a spacing from the settings file may be huge.
    const double spacing = 2.0 * static_cast<double>(std::max<std::int64_t>(0, h_spacing)) *
                           static_cast<double>(text.size());
    const auto fits = [&](std::int64_t points) {
        return static_cast<double>(glyph_width(text, points)) + spacing <=
               static_cast<double>(window_w);
    };
    if (fits(size))
        return size;
    // The largest fitting size below it, or the floor.
    std::int64_t lo = MIN_DIGIT_POINTS, hi = size - 1;
    // Every size above hi is known not to fit, and lo either fits or is the floor.
    while (lo < hi) {
        // Rounded up so the range always shrinks: with lo 12 and hi 13, rounding down would try 12
        // forever.
        const std::int64_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // The floor is returned without being measured, so at 12 the row may still be wider than the
    // window.
    return lo;
}
