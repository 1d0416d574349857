// The digit sizing formula.
#include "display/sizing.h"

#include <algorithm>

std::int64_t digit_font_size(std::int64_t w, std::int64_t h, std::string_view text,
                             std::int64_t user_font_size) {
    const std::string_view s = text.empty() ? std::string_view("00:00:00") : text;
    const auto text_len = std::max<std::int64_t>(4, static_cast<std::int64_t>(s.size()));
    const bool long_text = text_len > 10;
    const double factor = long_text ? 1.2 : 1.6;
    const double height_share = long_text ? 0.12 : 0.18;
    const auto size_by_h = static_cast<std::int64_t>(static_cast<double>(h) * height_share);
    const auto size_by_w =
        static_cast<std::int64_t>(static_cast<double>(w) / static_cast<double>(text_len) * factor);
    const std::int64_t auto_size = std::max<std::int64_t>(12, std::min(size_by_h, size_by_w));
    return std::min(user_font_size, auto_size);
}
