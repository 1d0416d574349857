// Measuring the digit row's glyphs, with a small cache per size.
#include "display/glyph_widths.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {
constexpr std::size_t REPLACEMENT_SLOT = 128;
constexpr std::size_t MAX_CACHED_SIZES = 32;

struct SizeWidths {
    int points = 0;
    std::array<int, REPLACEMENT_SLOT + 1> widths{}; // -1: not measured yet
};

std::vector<SizeWidths>& cache() {
    static std::vector<SizeWidths> sizes;
    return sizes;
}

SizeWidths& widths_at(int points) {
    std::vector<SizeWidths>& sizes = cache();
    for (SizeWidths& s : sizes)
        if (s.points == points)
            return s;
    // Dragging a window's edge walks through many sizes: start afresh now and then.
    if (sizes.size() >= MAX_CACHED_SIZES)
        sizes.clear();
    SizeWidths& s = sizes.emplace_back();
    s.points = points;
    s.widths.fill(-1);
    return s;
}
} // namespace

std::int64_t digit_glyphs_width(std::string_view text, std::int64_t points) {
    // The digit labels' own limits on the point size.
    const int pt = static_cast<int>(std::clamp<std::int64_t>(points, 1, 2000));
    SizeWidths& s = widths_at(pt);
    // Only plain numbers are kept: nothing of Qt's outlives the application.
    std::optional<QFontMetrics> metrics;
    std::int64_t total = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const std::size_t slot = u < REPLACEMENT_SLOT ? u : REPLACEMENT_SLOT;
        int& w = s.widths[slot];
        if (w < 0) {
            if (!metrics) {
                QFont font("Times New Roman", pt);
                font.setBold(true);
                metrics.emplace(font);
            }
            const QString ch(slot < REPLACEMENT_SLOT ? QChar(static_cast<char16_t>(slot))
                                                     : QChar(0xFFFD));
            // The rectangle a label asks for, overhanging ink included.
            w = metrics->boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, ch).width();
        }
        total += w;
    }
    return total;
}
