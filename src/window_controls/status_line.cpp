// The status line: its label, its place in the display and which changes are told.
#include "window_controls/status_line.h"

#include "window/precedence_layout.h"
#include "window_controls/status_label.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// Owns the logic around one label: show changes its text and decides whether the change is also
// passed to the _tell callback. place_in must run before show, which uses the label unchecked.
void StatusLine::place_in(QWidget* parent, PrecedenceLayout& layout) {
    _label = new StatusLabel("CLOCK", parent);
    _label->setObjectName("sub_label");
    _label->setFont(QFont("Times New Roman", 14));
    _label->setAlignment(Qt::AlignCenter);
    QPalette pal = _label->palette();
    pal.setColor(QPalette::WindowText, QColor("#888888"));
    pal.setColor(QPalette::Window, QColor("#121110"));
    _label->setPalette(pal);
    _label->setAutoFillBackground(true);
    layout.add_widget(_label,
                      {.rank = 1, .pad_above = 40, .pad_below = 40, .alignment = Qt::AlignHCenter});
}

void StatusLine::on_change_to_tell(std::function<void(const QString&)> tell) {
    _tell = std::move(tell);
}

void StatusLine::show(const QString& text, Mode mode) {
    // Returns before the mode is recorded, so _shown_mode still names the mode of the last
    // differing text.
    if (_label->text() == text)
        return;
    _label->setText(text);
    // The first new text finds _shown_mode empty and is therefore not told.
    if (mode == _shown_mode && !_held && _tell)
        _tell(text);
    _shown_mode = mode;
}

QString StatusLine::text() const {
    return _label ? _label->text() : QString();
}
