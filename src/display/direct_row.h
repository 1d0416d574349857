// Draws digit glyphs straight onto the window on the X server, past the toolkit's
// backing store. Each glyph's coverage is sent to the server once; a pulse frame or a
// new digit is then a few small requests, with no image sent, no reply awaited and
// no event coming back, where a repaint through the backing store costs a
// shared-memory round trip and wakes the toolkit's X reader thread.
#pragma once

#include <QRect>
#include <QRgb>
#include <memory>
#include <vector>

struct DigitGlyph;
class QWidget;

class DirectRow {
  public:
    struct Piece {
        const std::shared_ptr<DigitGlyph>* glyph; // rendered and blendable
        QRgb colour;
        QRect at;      // the label's rectangle in the window
        bool ink_only; // the same glyph is shown there already: only its ink changes
        bool changed;  // otherwise the window shows it so already
    };

    // Null unless the window is on an X server with the rendering extension.
    static std::unique_ptr<DirectRow> create(QWidget* window, QRgb background);
    virtual ~DirectRow() = default;

    // Draws every changed piece of the row, given whole in its order, or nothing and
    // returns false. span_clear: nothing lies over the row between its labels either.
    virtual bool draw(const std::vector<Piece>& pieces, bool span_clear) = 0;
};
