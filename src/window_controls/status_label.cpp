// The status line's label: plain text, elided in the middle to its width.
#include "window_controls/status_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

StatusLabel::StatusLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // Phase names come from a hand-edited file: "<b>" in one is text, not markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}

QSize StatusLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusLabel::paintEvent(QPaintEvent*) {
    const QRect area = contentsRect();
    if (_elided_width != area.width() || _elided_font != font() || _elided_from != text()) {
        _elided_from = text();
        _elided_width = area.width();
        _elided_font = font();
        _shown = QFontMetrics(font()).elidedText(_elided_from, Qt::ElideMiddle, area.width());
    }
    // The background is the palette's, filled by Qt before this runs.
    QPainter p(this);
    style()->drawItemText(&p, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), _shown, foregroundRole());
}
