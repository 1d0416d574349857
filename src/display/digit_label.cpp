// The digit label: its own text colour, painted directly.
#include "display/digit_label.h"

#include <QPainter>

DigitLabel::DigitLabel(QRgb colour, QWidget* parent) : QLabel(parent), _colour(colour) {}

void DigitLabel::set_colour(QRgb colour) {
    if (colour == _colour)
        return;
    _colour = colour;
    update();
}

void DigitLabel::paintEvent(QPaintEvent*) {
    // The background is the palette's, filled by Qt before this runs.
    QPainter p(this);
    p.setPen(QColor::fromRgb(_colour));
    p.setFont(font());
    p.drawText(contentsRect(), static_cast<int>(alignment()), text());
}
