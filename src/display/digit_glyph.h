// One character of the digit row at one font, as drawn once by the toolkit: its size,
// its coverage and the arithmetic that blends a colour with it.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

class QFont;

// A channel-wise x * a / 255, rounded as the raster engine rounds it.
inline QRgb glyph_byte_mul(QRgb x, uint a) {
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// A solid colour over an opaque background at a pixel's coverage, the raster
// engine's sum of two rounded products.
inline QRgb glyph_blend(QRgb colour, QRgb background, uint cover) {
    return glyph_byte_mul(colour, cover) + glyph_byte_mul(background, 255 - cover);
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
    bool blendable = false;             // the blend gives exactly the toolkit's own pixels
    QRect ink;                          // the pixels the glyph touches, in label coordinates
    std::vector<std::uint8_t> coverage; // over the ink, rows packed
    std::vector<Run> runs;              // every covered pixel of the ink
    QImage painted;                     // ink over the background in painted_colour
    QRgb painted_colour = 0, painted_background = 0;
    bool painted_stale = true;

    void render(const QFont& font, int alignment, const QRect& contents, QRgb background);
    const QImage& in_colour(QRgb colour, QRgb background);
};
