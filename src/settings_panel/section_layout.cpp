// Stacking the widgets of a mode section.
#include "settings_panel/section_layout.h"

#include "settings_panel/panel_style.h"
#include "window/event_router.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

// Wraps each widget in a horizontal line of its own, whose margins carry padx; the vertical
// padding goes into the column as spacing. Paddings of neighbours add up: 2 below one widget and 4
// above the next make 6 px.
void pack_in_column(QVBoxLayout* column, QWidget* w, Pack how, int padx, int pady_top,
                    int pady_bottom) {
    if (pady_top > 0)
        column->addSpacing(pady_top);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(padx, 0, padx, 0);
    line->setSpacing(0);
    // With an alignment flag the widget keeps its preferred width inside the line; without one, as
    // for fill, it is stretched across it.
    switch (how) {
    case Pack::centre:
        line->addWidget(w, 0, Qt::AlignHCenter);
        break;
    case Pack::west:
        line->addWidget(w, 0, Qt::AlignLeft);
        break;
    case Pack::fill:
        line->addWidget(w, 1);
        break;
    }
    // The line was made without a parent; the column takes ownership of it here.
    column->addLayout(line);
    if (pady_bottom > 0)
        column->addSpacing(pady_bottom);
}

QHBoxLayout* row_layout(QWidget* row) {
    // Passing row to the constructor installs the layout on it, so row must not have a layout
    // already.
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

// Padding is added on both sides of each widget, so two neighbours packed with padx 1 stand 2 px
// apart.
void pack_in_row(QHBoxLayout* row, QWidget* w, int padx, int stretch) {
    if (padx > 0)
        row->addSpacing(padx);
    row->addWidget(w, stretch);
    if (padx > 0)
        row->addSpacing(padx);
}

// Measures with the font the widget has at the time of the call, so set the font first.
int chars_wide(const QWidget* w, int chars) {
    return QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('0')) * chars;
}

QLabel* colon_label(QWidget* parent) {
    auto* l = new QLabel(":", parent);
    l->setStyleSheet(QString("QLabel { color: white; background-color: %1; }").arg(PANEL_BG));
    return l;
}

// Works through a key handler registered with the router for this entry alone. Returning false
// leaves the key to others. Shift and the keypad flag are not tested, so the keypad's Enter
// passes.
void apply_on_enter(EventRouter& router, QLineEdit* entry, std::function<void()> action) {
    router.on_widget(entry, QEvent::KeyPress, [action = std::move(action)](QObject*, QEvent* e) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        // Ctrl, Alt and Meta combinations stay the platform's, as for the other keys.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        action();
        return true;
    });
}
