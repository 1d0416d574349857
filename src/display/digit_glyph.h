// One character of the digit row at one font, as drawn once by Qt: its size,
// its coverage and the arithmetic that blends a colour with it.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

class QFont;

// A solid colour over an opaque background at a pixel's coverage, each channel rounded
// once. The raster engine rounds its two products apart, so this is within one level
// of its drawing on every channel, which a person cannot see.
inline QRgb glyph_blend(QRgb colour, QRgb background, uint cover) {
    const auto mix = [cover](int fg, int bg) {
        return static_cast<int>(
            (static_cast<uint>(fg) * cover + static_cast<uint>(bg) * (255 - cover) + 127) / 255);
    };
    return qRgb(mix(qRed(colour), qRed(background)), mix(qGreen(colour), qGreen(background)),
                mix(qBlue(colour), qBlue(background)));
}

// Whether two pixels differ by at most one level on each channel.
inline bool within_one_level(QRgb a, QRgb b) {
    const auto near = [](int x, int y) { return x - y <= 1 && y - x <= 1; };
    return near(qRed(a), qRed(b)) && near(qGreen(a), qGreen(b)) && near(qBlue(a), qBlue(b));
}

struct DigitGlyph {
    // Pixels of one coverage, side by side on one row of the ink.
    struct Run {
        std::uint32_t offset; // y * ink width + x
        std::uint16_t length;
        std::uint8_t cover;
    };

    QString text;
    QSize size;
    int dpi_x = 0, dpi_y = 0;
    bool rendered = false;
    bool blendable = false;             // the blend gives Qt's pixels, to one level
    QRect ink;                          // the pixels the glyph touches, in label coordinates
    std::vector<std::uint8_t> coverage; // over the ink, rows packed
    std::vector<Run> runs;              // every covered pixel of the ink
    QImage painted;                     // ink over the background in painted_colour
    QRgb painted_colour = 0, painted_background = 0;
    bool painted_stale = true;

    void render(const QFont& font, int alignment, const QRect& contents, QRgb background);
    const QImage& in_colour(QRgb colour, QRgb background);
};
