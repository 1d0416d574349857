// The digit label: its own text colour, painted from its character's stored coverage.
#include "display/digit_label.h"

#include "display/digit_glyph.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The blend at every coverage for one colour; a pulse frame asks for the same colour
// once per glyph, so the last table is kept.
const QRgb* blend_table(QRgb colour, QRgb background) {
    static QRgb table[256];
    static QRgb table_colour = 0, table_background = 0;
    static bool filled = false;
    if (!filled || table_colour != colour || table_background != background) {
        for (uint c = 0; c < 256; ++c)
            table[c] = glyph_blend(colour, background, c);
        table_colour = colour, table_background = background;
        filled = true;
    }
    return table;
}

// Qt's drawing of the label, into an image of the label's size and dpi.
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

// The stored coverage serves a paint at whole device pixels of a plain device.
bool whole_pixels(const QPainter& p) {
    const QTransform& to_device = p.deviceTransform();
    return to_device.type() <= QTransform::TxTranslate &&
           to_device.dx() == std::floor(to_device.dx()) &&
           to_device.dy() == std::floor(to_device.dy()) && p.device()->devicePixelRatio() == 1;
}

} // namespace

// Blends the glyphs of the digit labels in the row's own paint, with one painter.
class DigitRowPainter final : public QObject {
  public:
    explicit DigitRowPainter(QWidget* row) : QObject(row), _row(row) {
        row->installEventFilter(this);
    }

    // The row's painter, if its labels have one yet.
    static DigitRowPainter* of(QWidget* row) {
        for (QObject* child : row->children())
            if (auto* painter = dynamic_cast<DigitRowPainter*>(child))
                return painter;
        return nullptr;
    }

    void add(DigitLabel* label) { _all.push_back(label); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _row && event->type() == QEvent::Paint)
            paint(static_cast<QPaintEvent*>(event));
        else if (watched == _row && event->type() == QEvent::ChildRemoved)
            _all.erase(
                std::remove(_all.begin(), _all.end(), static_cast<QChildEvent*>(event)->child()),
                _all.end());
        return false;
    }

  private:
    // Runs after Qt has filled the row's background and before it paints the labels.
    void paint(QPaintEvent* event) {
        std::optional<QPainter> p;
        bool whole = false;
        const QRegion& region = event->region();
        // Clipped to many rectangles the painter blends pixel by pixel; clipped to the
        // one a glyph lies in, it copies rows.
        const bool many = region.rectCount() > 1;
        for (DigitLabel* label : _all) {
            label->_row_painted = false;
            if (label->isHidden() || !region.intersects(label->geometry()))
                continue;
            if (!p) {
                p.emplace(_row);
                whole = whole_pixels(*p);
            }
            label->_row_painted = label->_blend_into(*p, label->pos(), whole, many);
        }
    }

    QWidget* _row;
    std::vector<DigitLabel*> _all; // the row's labels, in the order they were made
};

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
    const int w = ink.width();
    coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(ink.height()), 0);
    std::size_t i = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        for (int x = ink.left(); x <= ink.right(); ++x)
            coverage[i++] = static_cast<uchar>(qRed(line[x]));
    }
    // Qt's own drawing in a proof colour must come out the same, to one level
    // per channel.
    const QImage proof =
        draw(font, alignment, contents, text, size, dpi_x, dpi_y, PROOF_COLOUR, background);
    const QRgb* table = blend_table(PROOF_COLOUR, background);
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(proof.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const uint c = ink.contains(x, y) ? coverage[static_cast<std::size_t>(y - ink.top()) *
                                                             static_cast<std::size_t>(w) +
                                                         static_cast<std::size_t>(x - ink.left())]
                                              : 0;
            if (!within_one_level(line[x], table[c])) {
                coverage.clear();
                return;
            }
        }
    }
    // A new colour rewrites only the covered pixels, a run of solid ones at a time.
    runs.clear();
    for (std::size_t y = 0; y < static_cast<std::size_t>(ink.height()); ++y) {
        const uchar* row = coverage.data() + y * static_cast<std::size_t>(w);
        for (int x = 0; x < w;) {
            const uchar c = row[x];
            int end = x + 1;
            while (end < w && row[end] == c && end - x < 0xffff)
                ++end;
            if (c)
                runs.push_back({static_cast<std::uint32_t>(y * static_cast<std::size_t>(w) +
                                                           static_cast<std::size_t>(x)),
                                static_cast<std::uint16_t>(end - x), c});
            x = end;
        }
    }
    runs.shrink_to_fit();
    blendable = true;
}

const QImage& DigitGlyph::in_colour(QRgb colour, QRgb background) {
    if (painted.isNull() || painted_background != background) {
        // Uncovered pixels are the background whatever the colour.
        painted = QImage(ink.size(), QImage::Format_RGB32);
        painted.fill(background);
        painted_background = background;
        painted_stale = true;
    }
    if (painted_stale || painted_colour != colour) {
        const QRgb* table = blend_table(colour, background);
        // Rows of RGB32 pixels are packed: bytesPerLine is 4 * width.
        auto* px = reinterpret_cast<QRgb*>(painted.bits());
        for (const Run& run : runs) {
            QRgb* to = px + run.offset;
            const QRgb value = table[run.cover];
            if (run.length == 1) // most runs are one pixel of the glyph's edge
                *to = value;
            else
                std::fill_n(to, run.length, value);
        }
        painted_colour = colour;
        painted_stale = false;
    }
    return painted;
}

DigitLabel::DigitLabel(QRgb colour, QRgb background, QWidget* parent)
    : QLabel(parent), _colour(colour), _background(background) {
    // See-through: the row's own background, the same colour, is painted behind it.
    setAutoFillBackground(false);
    _font_key = font().key();
    if (parent) {
        DigitRowPainter* painter = DigitRowPainter::of(parent);
        if (!painter)
            painter = new DigitRowPainter(parent);
        painter->add(this);
    }
}

DigitLabel::~DigitLabel() = default;

QRect DigitLabel::set_colour(QRgb colour) {
    if (colour == _colour)
        return {};
    _colour = colour;
    return isVisible() ? _ink().translated(pos()) : QRect();
}

void RowDamage::add(const QRect& area) {
    if (!area.isEmpty())
        _areas.append(area);
}

QRegion RowDamage::region() const {
    if (_areas.isEmpty())
        return {};
    if (!_banded) {
        QRect around;
        for (const QRect& a : _areas)
            around |= a;
        return QRegion(around);
    }
    int top = _areas[0].top(), bottom = _areas[0].bottom();
    for (const QRect& a : _areas)
        top = std::min(top, a.top()), bottom = std::max(bottom, a.bottom());
    // One band: sorted by left edge, with overlapping or touching spans joined, as
    // QRegion::setRects needs them (labels overlap where the spacing is negative).
    QVarLengthArray<QRect, 16> band;
    for (const QRect& a : _areas)
        band.append(QRect(QPoint(a.left(), top), QPoint(a.right(), bottom)));
    std::sort(band.begin(), band.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    qsizetype n = 0;
    for (const QRect& r : band) {
        if (n && r.left() <= band[n - 1].right() + 1)
            band[n - 1].setRight(std::max(band[n - 1].right(), r.right()));
        else
            band[n++] = r;
    }
    QRegion region;
    region.setRects(band.constData(), static_cast<int>(n));
    return region;
}

void RowDamage::present(QWidget* row, bool now) const {
    const QRegion region = this->region();
    if (region.isEmpty())
        return;
    if (now)
        row->repaint(region);
    else
        row->update(region);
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
    if (event->type() == QEvent::FontChange) {
        _font_key = font().key();
        _fit();
    }
}

void DigitLabel::_fit() {
    GlyphCache& cache = glyph_cache();
    const QString& key = _font_key;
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

bool DigitLabel::_blend_into(QPainter& p, QPoint origin, bool whole_pixels, bool clip_to_ink) {
    DigitGlyph* glyph = _glyph.get();
    if (glyph && whole_pixels && glyph->text == text() && glyph->size == size() &&
        glyph->dpi_x == logicalDpiX() && glyph->dpi_y == logicalDpiY()) {
        if (!glyph->rendered)
            glyph->render(font(), static_cast<int>(alignment()), contentsRect(), _background);
    } else {
        glyph = nullptr;
    }
    _last_paint_blended = glyph && glyph->blendable;
    if (!_last_paint_blended)
        return false;
    ++_blended_paints;
    if (!glyph->ink.isEmpty()) {
        const QRect at(origin + glyph->ink.topLeft(), glyph->ink.size());
        if (clip_to_ink) // still within the paint's own region
            p.setClipRect(at);
        p.drawImage(at.topLeft(), glyph->in_colour(_colour, _background));
    }
    return true;
}

void DigitLabel::paintEvent(QPaintEvent*) {
    if (_row_painted) {
        _row_painted = false; // the row has just drawn this label's glyph
        return;
    }
    // On its own (a grab of this label) or where the coverage cannot serve.
    QPainter p(this);
    if (_blend_into(p, QPoint(0, 0), whole_pixels(p), false))
        return;
    p.fillRect(rect(), QColor::fromRgb(_background));
    p.setPen(QColor::fromRgb(_colour));
    p.setFont(font());
    p.drawText(contentsRect(), static_cast<int>(alignment()), text());
}
