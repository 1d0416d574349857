// One character of the digit row. It draws its text in a colour of its own, so the
// 16 ms pulse frames change one integer and repaint, without copying a palette.
//
// The toolkit draws glyphs this large as outlines, hinted and filled again on every
// paint. A label therefore keeps its character's coverage, rendered once per
// character and font by that same drawing, and paints a frame by blending it with
// the colour: the same pixels for a fraction of the work. A colour change repaints
// only the glyph's ink. The label also holds the fixed size of its character, so a
// digit replaced by another of the same width does not lay the row out again.
#pragma once

#include <QLabel>
#include <QRgb>
#include <memory>

struct DigitGlyph;

class DigitLabel final : public QLabel {
  public:
    DigitLabel(QRgb colour, QRgb background, QWidget* parent = nullptr);
    ~DigitLabel() override;

    // Repaints only when the colour differs from the one shown.
    void set_colour(QRgb colour);
    QRgb colour() const { return _colour; }
    // Sets the text and the fixed size it takes at the current font.
    void set_character(const QString& text);
    // Paints that went through the stored coverage, for tests and benchmarks.
    int blended_paints() const { return _blended_paints; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void _fit();
    QRect _ink() const;

    QRgb _colour;
    QRgb _background;
    std::shared_ptr<DigitGlyph> _glyph;
    bool _last_paint_blended = false;
    int _blended_paints = 0;
};
