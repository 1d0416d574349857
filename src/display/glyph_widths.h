// How wide the digit row's glyphs are on screen.
#pragma once

#include <cstdint>
#include <string_view>

// Pixels that the labels of text take side by side at a size in points ("Times New
// Roman" bold), spacing left out: each character as wide as its label's own size, a
// byte outside ASCII as the replacement character it is shown as. Widths are kept
// per size and character, so measuring a text again costs one lookup per character.
std::int64_t digit_glyphs_width(std::string_view text, std::int64_t points);
