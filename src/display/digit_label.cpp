// The digit label: its own text colour, painted from its character's stored coverage.
#include "display/digit_label.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <vector>

// One character at one font: its natural size and, once painted, its coverage.
struct DigitGlyph {
    QString text;
    QSize size;
    int dpi_x = 0, dpi_y = 0;
    bool rendered = false;
    bool blendable = false;      // the blend gives exactly the toolkit's own pixels
    QRect ink;                   // the pixels the glyph touches, in label coordinates
    std::vector<uchar> coverage; // over ink, row by row
    QImage painted;              // ink over the background in painted_colour
    QRgb painted_colour = 0, painted_background = 0;

    void render(const QFont& font, int alignment, const QRect& contents, QRgb background);
    const QImage& in_colour(QRgb colour, QRgb background);
};

namespace {

// A channel-wise x * a / 255, rounded as the raster engine rounds it.
inline QRgb byte_mul(QRgb x, uint a) {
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
inline QRgb blend(QRgb colour, QRgb background, uint cover) {
    return byte_mul(colour, cover) + byte_mul(background, 255 - cover);
}

void blend_table(QRgb colour, QRgb background, QRgb (&table)[256]) {
    for (uint c = 0; c < 256; ++c)
        table[c] = blend(colour, background, c);
}

// The toolkit's drawing of the label, into an image of the label's size and dpi.
QImage draw(const QFont& font, int alignment, const QRect& contents, const QString& text,
            QSize size, int dpi_x, int dpi_y, QRgb colour, QRgb background) {
    QImage img(size, QImage::Format_RGB32);
    img.setDotsPerMeterX(static_cast<int>(std::lround(dpi_x / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(dpi_y / 0.0254)));
    img.fill(background);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(QColor::fromRgb(colour));
    p.drawText(contents, alignment, text);
    return img;
}

// A colour with distinct channels, to prove the blend on every channel.
constexpr QRgb PROOF_COLOUR = 0xff6e6964;

// The glyphs of the font in use; a new font replaces them all. Labels keep their own
// glyph alive, so clearing never leaves one dangling.
struct GlyphCache {
    QString font_key;
    int dpi_x = 0, dpi_y = 0;
    int alignment = 0;
    QHash<QString, std::shared_ptr<DigitGlyph>> glyphs;
};

GlyphCache& glyph_cache() {
    static GlyphCache cache;
    return cache;
}

} // namespace

void DigitGlyph::render(const QFont& font, int alignment, const QRect& contents, QRgb background) {
    rendered = true;
    blendable = false;
    const QImage white =
        draw(font, alignment, contents, text, size, dpi_x, dpi_y, 0xffffffff, 0xff000000);
    if (white.logicalDpiX() != dpi_x || white.logicalDpiY() != dpi_y)
        return;
    // Grey coverage only: text drawn with sub-pixel colours does not blend this way.
    int left = size.width(), top = size.height(), right = -1, bottom = -1;
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb px = line[x];
            const uint c = qRed(px);
            if (qGreen(px) != static_cast<int>(c) || qBlue(px) != static_cast<int>(c))
                return;
            if (c) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    ink = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    coverage.resize(static_cast<std::size_t>(ink.width()) * static_cast<std::size_t>(ink.height()));
    std::size_t i = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        for (int x = ink.left(); x <= ink.right(); ++x)
            coverage[i++] = static_cast<uchar>(qRed(line[x]));
    }
    // The toolkit's own drawing in a proof colour must come out pixel for pixel.
    const QImage proof =
        draw(font, alignment, contents, text, size, dpi_x, dpi_y, PROOF_COLOUR, background);
    QRgb table[256];
    blend_table(PROOF_COLOUR, background, table);
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(proof.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool inside = ink.contains(x, y);
            const uint c = inside ? coverage[static_cast<std::size_t>(y - ink.top()) *
                                                 static_cast<std::size_t>(ink.width()) +
                                             static_cast<std::size_t>(x - ink.left())]
                                  : 0;
            if (((line[x] ^ table[c]) & 0xffffff) != 0)
                return;
        }
    }
    blendable = true;
}

const QImage& DigitGlyph::in_colour(QRgb colour, QRgb background) {
    if (painted.isNull() || painted_colour != colour || painted_background != background) {
        if (painted.size() != ink.size())
            painted = QImage(ink.size(), QImage::Format_RGB32);
        QRgb table[256];
        blend_table(colour, background, table);
        const uchar* cover = coverage.data();
        for (int y = 0; y < ink.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(painted.scanLine(y));
            for (int x = 0; x < ink.width(); ++x)
                line[x] = table[*cover++];
        }
        painted_colour = colour;
        painted_background = background;
    }
    return painted;
}

DigitLabel::DigitLabel(QRgb colour, QRgb background, QWidget* parent)
    : QLabel(parent), _colour(colour), _background(background) {
    // The label paints every pixel itself: nothing behind it is drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

DigitLabel::~DigitLabel() = default;

void DigitLabel::set_colour(QRgb colour) {
    if (colour == _colour)
        return;
    _colour = colour;
    update(_ink());
}

QRect DigitLabel::_ink() const {
    // Only a paint from the stored coverage is known to stay within the ink.
    if (_last_paint_blended && _glyph && _glyph->rendered && _glyph->size == size())
        return _glyph->ink;
    return rect();
}

void DigitLabel::set_character(const QString& text) {
    setText(text);
    _fit();
}

void DigitLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        _fit();
}

void DigitLabel::_fit() {
    GlyphCache& cache = glyph_cache();
    const QString key = font().key();
    const int dpi_x = logicalDpiX(), dpi_y = logicalDpiY();
    const int align = static_cast<int>(alignment());
    if (cache.font_key != key || cache.dpi_x != dpi_x || cache.dpi_y != dpi_y ||
        cache.alignment != align) {
        cache.glyphs.clear();
        cache.font_key = key;
        cache.dpi_x = dpi_x, cache.dpi_y = dpi_y;
        cache.alignment = align;
    }
    std::shared_ptr<DigitGlyph>& glyph = cache.glyphs[text()];
    if (!glyph) {
        glyph = std::make_shared<DigitGlyph>();
        glyph->text = text();
        // The size a layout gives the label; Qt never reports it below the minimum.
        if (minimumSize() != QSize(0, 0))
            setMinimumSize(0, 0);
        glyph->size = QLabel::sizeHint();
        glyph->dpi_x = dpi_x, glyph->dpi_y = dpi_y;
    }
    _glyph = glyph;
    // A fixed size keeps a text change from asking the row for a new layout; it is
    // the size the row's layout gives the label anyway.
    if (minimumSize() != glyph->size || maximumSize() != glyph->size)
        setFixedSize(glyph->size);
}

void DigitLabel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    DigitGlyph* glyph = _glyph.get();
    // The stored coverage serves a paint at whole device pixels of its own size and dpi.
    const QTransform& to_device = p.deviceTransform();
    const bool whole_pixels = to_device.type() <= QTransform::TxTranslate &&
                              to_device.dx() == std::floor(to_device.dx()) &&
                              to_device.dy() == std::floor(to_device.dy()) &&
                              p.device()->devicePixelRatio() == 1;
    if (glyph && whole_pixels && glyph->text == text() && glyph->size == size() &&
        glyph->dpi_x == logicalDpiX() && glyph->dpi_y == logicalDpiY()) {
        if (!glyph->rendered)
            glyph->render(font(), static_cast<int>(alignment()), contentsRect(), _background);
    } else {
        glyph = nullptr;
    }
    _last_paint_blended = glyph && glyph->blendable;
    if (!_last_paint_blended) {
        p.fillRect(rect(), QColor::fromRgb(_background));
        p.setPen(QColor::fromRgb(_colour));
        p.setFont(font());
        p.drawText(contentsRect(), static_cast<int>(alignment()), text());
        return;
    }
    ++_blended_paints;
    if (!glyph->ink.contains(event->rect()))
        p.fillRect(rect(), QColor::fromRgb(_background));
    if (!glyph->ink.isEmpty())
        p.drawImage(glyph->ink.topLeft(), glyph->in_colour(_colour, _background));
}
