// The digit row: one label per character, reused, over a container laid out at its natural size.
#include "display/digit_row_view.h"

#include "window/event_router.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr QRgb DIGIT_BG = 0xff121110;

// One shared QString per ASCII character: setting a digit's text allocates nothing.
const QString& char_string(char c) {
    static const std::array<QString, 128> table = [] {
        std::array<QString, 128> t;
        for (int i = 0; i < 128; ++i)
            t[static_cast<std::size_t>(i)] = QString(QChar(i));
        return t;
    }();
    static const QString replacement(QChar(0xFFFD));
    const auto u = static_cast<unsigned char>(c);
    return u < 128 ? table[u] : replacement;
}

int clamp_points(std::int64_t pt) {
    return static_cast<int>(std::clamp<std::int64_t>(pt, 1, 2000));
}

int clamp_spacing(std::int64_t px) {
    return static_cast<int>(std::clamp<std::int64_t>(px, 0, 2000));
}

QFont digit_font(std::int64_t pt) {
    QFont f("Times New Roman", clamp_points(pt));
    f.setBold(true);
    return f;
}
} // namespace

DigitRow::DigitRow(QWidget* parent, std::int64_t font_size, Scheduler& scheduler, TimeSource& time,
                   EventRouter& router, Relayout relayout, Press press)
    : _scheduler(scheduler), _time(time), _router(router), _relayout(std::move(relayout)),
      _press(std::move(press)), _font_size(font_size) {
    _container = new QWidget(parent);
    _container->setObjectName("digits_container");
    // Tab reaches the time, where a screen reader reads it; the keys act as ever.
    _container->setFocusPolicy(Qt::TabFocus);
    QPalette pal = _container->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(DIGIT_BG));
    _container->setPalette(pal);
    _container->setAutoFillBackground(true);
    _layout = new QHBoxLayout(_container);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool DigitRow::show(const std::string& text, const DigitRowLook& look, bool force_layout) {
    // What changed since the last render.
    const bool text_changed = !_text || *_text != text;
    const bool font_changed = !_last_rendered_font || _font_size != *_last_rendered_font;
    const bool length_changed = _labels.size() != text.size();
    const bool layout_changed = force_layout || text_changed || font_changed || length_changed;
    _text = text;
    // Sizing, as for a size change of the main window.
    if (layout_changed) {
        _relayout();
        _last_rendered_font = _font_size;
    }
    // Pulse on or off, and the colour for this render.
    const QRgb digit_fg = _colour_decisions(look);
    // New labels for characters never shown before.
    while (_labels.size() < text.size()) {
        auto* label = new DigitLabel(digit_fg, DIGIT_BG, _container);
        label->setObjectName(QString("digit_label_%1").arg(_labels.size()));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(digit_font(_font_size));
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(DIGIT_BG));
        label->setPalette(pal);
        label->hide();
        _router.on_widget(label, QEvent::MouseButtonPress, [this](QObject*, QEvent* e) {
            if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                return false;
            return _press(e);
        });
        _layout->addWidget(label);
        _labels.push_back(label);
        _label_chars.push_back('\0');
    }
    // Per-label pass.
    if (layout_changed) {
        const int h = clamp_spacing(look.spacing);
        if (_layout->spacing() != 2 * h)
            _layout->setSpacing(2 * h);
        if (_layout->contentsMargins() != QMargins(h, 0, h, 0))
            _layout->setContentsMargins(h, 0, h, 0);
    }
    // Built only for a new layout: even a default QFont costs an allocation per render.
    std::optional<QFont> font;
    if (layout_changed)
        font = digit_font(_font_size);
    RowDamage recoloured;
    for (std::size_t i = 0; i < _labels.size(); ++i) {
        DigitLabel* label = _labels[i];
        if (i < text.size()) {
            if (_label_chars[i] != text[i]) {
                _label_chars[i] = text[i];
                label->set_character(char_string(text[i]));
            }
            if (!_pulse_active)
                recoloured.add(label->set_colour(digit_fg));
            if (layout_changed) {
                if (label->font() != *font)
                    label->setFont(*font);
                if (label->isHidden())
                    label->show();
            }
        } else if (layout_changed && !label->isHidden()) {
            label->hide();
        }
    }
    // The ringing colour: one repaint of the row for all labels.
    recoloured.present(_container, false);
    return text_changed;
}

void DigitRow::resize_font(std::int64_t points) {
    if (points == _font_size)
        return;
    _font_size = points;
    const QFont font = digit_font(points);
    for (QLabel* label : _labels)
        label->setFont(font);
}
