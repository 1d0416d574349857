// The canvas widget: a display list painted in paintEvent.
#include "display/canvas_widget.h"

#include <QPainter>
#include <QResizeEvent>

// Draws a list of shapes and texts, and asks for a repaint when a newly built list differs from
// the shown one. A caller runs begin, then the create calls, then end. The create calls fill slots
// of _building, while paintEvent reads _items, so a half-built list is never painted. In end this
// comparison decides whether the two are swapped and an update is requested. Slots are reused
// between rounds and keep their former values until a create call overwrites them.
bool CanvasItem::operator==(const CanvasItem& o) const {
    return kind == o.kind && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 &&
           fill == o.fill && outline == o.outline && width == o.width && text == o.text &&
           font == o.font;
}

CanvasWidget::CanvasWidget(QColor background, QWidget* parent)
    : QWidget(parent), _background(background) {
    // Tells Qt not to clear the widget before painting, so the full background fill in paintEvent
    // has to stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation); // presses here never reach the display's handler
    setFocusPolicy(Qt::NoFocus);
    _items.reserve(16);
    _building.reserve(16);
}

void CanvasWidget::begin() {
    // Only the count goes back; the items stay in place for next_item to hand out again.
    _building_count = 0;
}

CanvasItem& CanvasWidget::next_item() {
    // Growing may move the items, so a returned reference holds only until the next call.
    if (_building_count == _building.size())
        _building.emplace_back();
    return _building[_building_count++];
}

void CanvasWidget::end() {
    bool same = _building_count == _items.size();
    for (std::size_t i = 0; same && i < _building_count; ++i)
        same = _building[i] == _items[i];
    if (same)
        return;
    // Swap keeps both buffers' capacity: no allocation in steady state.
    _building.resize(_building_count);
    // The resize has cut off leftovers of a longer earlier round, so _items gets exactly what was
    // built. The list shown until now becomes the buffer for the next round.
    _items.swap(_building);
    ++_repaint_requests;
    update();
}

void CanvasWidget::create_line(double x1, double y1, double x2, double y2, QColor colour,
                               double width) {
    CanvasItem& it = next_item();
    it.kind = CanvasItem::Kind::line;
    it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
    it.fill = colour;
    // The slot may have held another kind of item before. Outline and text are reset although a
    // line uses neither, because end compares them and would otherwise see a change.
    it.outline = QColor();
    it.width = width;
    it.text.clear();
}

void CanvasWidget::create_rectangle(double x1, double y1, double x2, double y2, QColor fill,
                                    QColor outline, double width) {
    CanvasItem& it = next_item();
    it.kind = CanvasItem::Kind::rectangle;
    it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
    it.fill = fill;
    // An invalid outline or fill colour means that paintEvent leaves that part undrawn.
    it.outline = outline;
    it.width = width;
    it.text.clear();
}

void CanvasWidget::create_oval(double x1, double y1, double x2, double y2, QColor fill,
                               QColor outline, double width) {
    CanvasItem& it = next_item();
    it.kind = CanvasItem::Kind::oval;
    // The two points are opposite corners of the box around the ellipse.
    it.x1 = x1, it.y1 = y1, it.x2 = x2, it.y2 = y2;
    it.fill = fill;
    it.outline = outline;
    it.width = width;
    it.text.clear();
}

void CanvasWidget::create_text(double x, double y, const QString& text, const QFont& font,
                               QColor colour) {
    CanvasItem& it = next_item();
    it.kind = CanvasItem::Kind::text;
    // The point is the centre of the text. It is stored twice so that no old second point upsets
    // the comparison in end.
    it.x1 = x, it.y1 = y, it.x2 = x, it.y2 = y;
    it.fill = colour;
    it.outline = QColor();
    it.width = 0;
    it.text = text;
    it.font = font;
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
    // Qt gives a child that no layout has sized yet 100 by 30; our canvases are never
    // that shape once laid out (their height is fixed at 8 or 48).
    if (event->size() != QSize(100, 30))
        _laid_out = true;
    QWidget::resizeEvent(event);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), _background);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const CanvasItem& it : _items) {
        switch (it.kind) {
        case CanvasItem::Kind::line: {
            // Level and upright lines sit on whole pixels: smoothing would spread a 1 px
            // line over two half-coloured rows.
            const bool square = it.x1 == it.x2 || it.y1 == it.y2;
            if (square)
                p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(it.fill, it.width));
            p.drawLine(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
            if (square)
                p.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
        case CanvasItem::Kind::rectangle:
        case CanvasItem::Kind::oval: {
            if (it.outline.isValid())
                p.setPen(QPen(it.outline, it.width));
            else
                p.setPen(Qt::NoPen);
            // The painter carries pen and brush over from the item before, so both are set for
            // each shape, even when nothing is to be filled: a default QBrush paints nothing.
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush());
            const QRectF r(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
            if (it.kind == CanvasItem::Kind::rectangle)
                p.drawRect(r);
            else
                p.drawEllipse(r);
            break;
        }
        case CanvasItem::Kind::text: {
            p.setPen(it.fill);
            p.setFont(it.font);
            const QFontMetricsF fm(it.font);
            const double w = fm.horizontalAdvance(it.text);
            const double h = fm.height();
            // A text 40 wide and 16 high at (100, 24) gets a box from (78, 16), 44 by 16. The
            // extra 4 in width is split evenly, so the centre stays at x = 100.
            p.drawText(QRectF(it.x1 - w / 2 - 2, it.y1 - h / 2, w + 4, h), Qt::AlignCenter,
                       it.text);
            break;
        }
        }
    }
}
