// The digit size for a window and a text. No Qt here.
#pragma once

#include <cstdint>
#include <string_view>

// Points: the smaller of the user's size and what the window fits (at least 12).
std::int64_t digit_font_size(std::int64_t window_w, std::int64_t window_h, std::string_view text,
                             std::int64_t user_font_size);
