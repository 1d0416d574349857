// One character of the digit row. It draws its text in a colour of its own, so the
// 16 ms pulse frames change one integer and repaint, without copying a palette.
//
// Qt draws glyphs this large as outlines, hinted and filled again on every
// paint. A label therefore keeps its character's coverage, rendered once per
// character and font by that same drawing, and paints a frame by blending it with
// the colour: the same pixels, to one level per channel, for a fraction of the work,
// where the paint is at whole device pixels of an unscaled device; elsewhere the label
// draws its text as a stock label does. The labels are see-through: their row, of the
// same background colour, is painted behind them and blends every label's glyph in
// that same pass with one painter, so a pulse frame repaints the glyphs' ink once
// (RowDamage) and sets up no painter per label. The label also holds the fixed size of its
// character, so a digit replaced by another of the same width does not lay the row
// out again.
#pragma once

#include <QLabel>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QVarLengthArray>
#include <memory>

struct DigitGlyph;
class DigitRowPainter;
class QPainter;

// The areas set_colour returned for one row, repainted together: by default as the one
// rectangle around them, which the painter clips to fastest; banded, as one band of
// rectangles, the height of the tallest, each as wide as its glyph's ink, so the window
// sends the glyphs to the screen and not the gaps between them (where the pixels go
// over a socket, bytes cost more than the painter's clip).
class RowDamage {
  public:
    static void set_banded(bool banded) { _banded = banded; }
    static bool banded() { return _banded; }

    void add(const QRect& area);
    // What present repaints: empty when no area was added.
    QRegion region() const;
    // Repaints the row now, or with its next update.
    void present(QWidget* row, bool now) const;

  private:
    static inline bool _banded = false;
    QVarLengthArray<QRect, 16> _areas; // left to right, as the labels stand
};

class DigitLabel final : public QLabel {
  public:
    DigitLabel(QRgb colour, QRgb background, QWidget* parent = nullptr);
    ~DigitLabel() override;

    // Returns the area, in the parent's coordinates, that now needs repainting: empty
    // when the colour is the one shown or the label is hidden. The caller repaints
    // the row once for all its labels (RowDamage).
    QRect set_colour(QRgb colour);
    QRgb colour() const { return _colour; }
    // Sets the text and the fixed size it takes at the current font.
    void set_character(const QString& text);
    // Paints that went through the stored coverage, for tests and benchmarks.
    int blended_paints() const { return _blended_paints; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class DigitRowPainter;
    void _fit();
    QRect _ink() const;
    // Blends the glyph at origin, clipped to its ink if asked; false when the stored
    // coverage cannot serve.
    bool _blend_into(QPainter& p, QPoint origin, bool whole_pixels, bool clip_to_ink);

    QRgb _colour;
    QRgb _background;
    QString _font_key;
    std::shared_ptr<DigitGlyph> _glyph;
    bool _last_paint_blended = false;
    bool _row_painted = false; // by the row's paint just before this label's
    int _blended_paints = 0;
};
