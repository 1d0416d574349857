// The precedence column: Qt's side of arrange_column.
#include "window/precedence_layout.h"

#include <QWidget>
#include <algorithm>

// Adapts Qt's layout interface to arrange_column: it collects what each item asks for, lets that
// function share out the height, and turns the resulting slots into rectangles. The lists _column,
// _hints and _places run parallel to _entries, so one index means the same item in all four. Entry
// order decides the position from top to bottom, while the rule's rank decides who gets room
// first. Every change to the entries calls invalidate, so that Qt asks for sizes again.
PrecedenceLayout::PrecedenceLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

PrecedenceLayout::~PrecedenceLayout() {
    // Only the layout items are owned here; a QWidgetItem does not delete its widget.
    for (Entry& e : _entries)
        delete e.item;
}

void PrecedenceLayout::add_widget(QWidget* widget, const Rule& rule) {
    addChildWidget(widget);
    _entries.push_back({new QWidgetItem(widget), rule});
    invalidate();
}

void PrecedenceLayout::add_layout(QLayout* layout, const Rule& rule) {
    addChildLayout(layout);
    _entries.push_back({layout, rule});
    invalidate();
}

void PrecedenceLayout::addItem(QLayoutItem* item) {
    Rule rule;
    // One past the highest rank so far: after ranks 0, 1 and 5 the new item gets 6, and in an
    // empty layout it gets 0.
    for (const Entry& e : _entries)
        rule.rank = std::max(rule.rank, e.rule.rank + 1);
    _entries.push_back({item, rule});
    invalidate();
}

QLayoutItem* PrecedenceLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? _entries[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* PrecedenceLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    // The item leaves _entries undeleted, so the caller owns it from here on.
    QLayoutItem* item = _entries[static_cast<std::size_t>(index)].item;
    _entries.erase(_entries.begin() + index);
    invalidate();
    return item;
}

int PrecedenceLayout::count() const {
    return static_cast<int>(_entries.size());
}

QSize PrecedenceLayout::sizeHint() const {
    int w = 0, h = 0;
    for (const Entry& e : _entries) {
        // Skipped with its padding, as in setGeometry, so the hint matches what a pass hands out.
        if (e.item->isEmpty())
            continue;
        const QSize s = e.item->sizeHint();
        w = std::max(w, s.width());
        h += e.rule.pad_above + s.height() + e.rule.pad_below;
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QSize PrecedenceLayout::minimumSize() const {
    return {0, 0};
}

Qt::Orientations PrecedenceLayout::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}

void PrecedenceLayout::setGeometry(const QRect& rect) {
    // Must come first: it stores the rectangle from which contentsRect is worked out.
    QLayout::setGeometry(rect);
    const QRect r = contentsRect();
    const std::size_t n = _entries.size();
    // Kept between passes: after the first, a pass allocates nothing.
    _column.assign(n, ColumnEntry{});
    _hints.assign(n, QSize());
    // Old slots may stay in the list, because arrange_column writes every one of them.
    _places.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = _entries[i];
        // The default entry left in _column asks for 0 and has no stretch, so it neither stops
        // later ranks from being served nor claims leftover room.
        if (e.item->isEmpty())
            continue; // hidden: takes nothing, padding included
        _hints[i] = e.item->sizeHint();
        _column[i] = {_hints[i].height(), e.rule.pad_above, e.rule.pad_below,
                      e.rule.rank,        e.rule.stretch,   e.rule.whole};
    }
    // With 180 of room, a rank 0 item needing 100 leaves 80. A whole rank 1 item of 20 with 40
    // above and below needs 100 and is left out, and so is a rank 2 item needing 50, though it
    // would fit.
    arrange_column(_column, r.height(), _places);
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = _entries[i];
        if (e.item->isEmpty())
            continue;
        const ColumnSlot& s = _places[i];
        QRect target(r.x(), r.y() + s.top, r.width(), s.height);
        if (!s.shown) {
            // Below the column's bottom with no height: a widget that cannot shrink to
            // nothing is clipped away by its parent instead of drawn over a neighbour.
            target = QRect(r.x(), r.y() + r.height(), r.width(), 0);
        } else if (e.rule.alignment) {
            QSize want = _hints[i];
            // No wider than its room where it can be narrower (the eliding status line).
            want.setWidth(
                std::max(std::min(want.width(), r.width()), e.item->minimumSize().width()));
            if (e.rule.alignment & Qt::AlignHCenter)
                target = QRect(r.x() + (r.width() - want.width()) / 2, target.y(), want.width(),
                               target.height());
            if (e.rule.alignment & Qt::AlignVCenter)
                target = QRect(target.x(), r.y() + s.top + (s.height - want.height()) / 2,
                               target.width(), want.height());
        }
        e.item->setGeometry(target);
    }
}
