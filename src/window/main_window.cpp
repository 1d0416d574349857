// The top-level window: floating placement and the close request.
#include "window/main_window.h"

#include <QCloseEvent>
#include <algorithm>
#include <cmath>

// Keeps a list of floating widgets, one entry per widget, and works out each one's rectangle from
// the window's current size. place records a rule and applies it at once, and resizeEvent applies
// every recorded rule again, so a widget keeps its relative spot until unplace drops its entry. A
// request to close is refused and handed to the stored callback.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {}

void MainWindow::place(QWidget* w, double relx, double rely, Anchor anchor, int width, int height) {
    Placement p{w, relx, rely, anchor, width, height};
    auto it = std::find_if(_placed.begin(), _placed.end(),
                           [w](const Placement& q) { return q.widget == w; });
    if (it != _placed.end())
        *it = p;
    else
        _placed.push_back(p);
    // Applied before the widget is shown, so that it first appears at its place.
    apply(p);
    if (w->isHidden())
        w->show();
    w->raise();
}

void MainWindow::unplace(QWidget* w) {
    auto it = std::find_if(_placed.begin(), _placed.end(),
                           [w](const Placement& q) { return q.widget == w; });
    // A widget that was not placed has no entry to drop but is still hidden below.
    if (it != _placed.end())
        _placed.erase(it);
    if (!w->isHidden())
        w->hide();
}

bool MainWindow::is_placed(const QWidget* w) const {
    return std::any_of(_placed.begin(), _placed.end(),
                       [w](const Placement& q) { return q.widget == w; });
}

void MainWindow::apply(const Placement& p) {
    QSize size = p.widget->sizeHint();
    if (p.width > 0)
        size.setWidth(p.width);
    if (p.height > 0)
        size.setHeight(p.height);
    // For example, 40 by 40 at (0.97, 0.92) by south_east in a window of 810 by 610: the anchor
    // point rounds down to (785, 561), so the top left corner is (745, 521).
    const int ax = static_cast<int>(std::floor(width() * p.relx));
    const int ay = static_cast<int>(std::floor(height() * p.rely));
    int x = ax, y = ay;
    switch (p.anchor) {
    case Anchor::center:
        x = ax - size.width() / 2;
        y = ay - size.height() / 2;
        break;
    case Anchor::north:
        x = ax - size.width() / 2;
        break;
    case Anchor::south_east:
        x = ax - size.width();
        y = ay - size.height();
        break;
    }
    const QRect target(x, y, size.width(), size.height());
    if (p.widget->geometry() != target)
        p.widget->setGeometry(target);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore(); // the application decides, and hides the window itself
    if (_close_requested)
        _close_requested();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const auto& p : _placed)
        apply(p);
}
