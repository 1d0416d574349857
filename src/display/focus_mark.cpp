// The amber focus ring around the time, the gear and Stop Alarm.
#include "display/focus_mark.h"

#include "settings_panel/panel_style.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {
// Qt's focus frame sits around its widget, on top of it, in the margin the style gives
// (2 px in Qt's own styles); this one draws that margin in the panel's amber.
class AmberFocusFrame final : public QFocusFrame {
  public:
    using QFocusFrame::QFocusFrame;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor amber(PANEL_FOCUS);
        const QRect r = rect();
        const int m = 2;
        p.fillRect(QRect(r.left(), r.top(), r.width(), m), amber);
        p.fillRect(QRect(r.left(), r.bottom() - m + 1, r.width(), m), amber);
        p.fillRect(QRect(r.left(), r.top(), m, r.height()), amber);
        p.fillRect(QRect(r.right() - m + 1, r.top(), m, r.height()), amber);
    }
};

// Shows the ring where the focus came by the keyboard only: a click on the digits (which
// starts or pauses) or the window's own activation gives a stop the focus without the
// user looking for it, and a ring there would sit on the digits for no reason. A ring
// that was showing comes back with the window's activation or a closed popup.
class KeyboardFocusRing final : public QObject {
  public:
    KeyboardFocusRing(QWidget* window, std::initializer_list<QWidget*> targets)
        : QObject(window), _frame(new AmberFocusFrame(window)) {
        _frame->setObjectName("focus_mark");
        _frame->hide();
        for (QWidget* t : targets)
            if (t)
                t->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool passing =
            reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusOut) {
            // Kept across the window's deactivation or a popup, dropped otherwise.
            _kept = passing && _frame && _frame->isVisible() ? widget : nullptr;
            hide();
            return false;
        }
        const bool by_keys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                             reason == Qt::ShortcutFocusReason;
        if (by_keys || (passing && _kept == widget))
            show_on(widget);
        _kept = nullptr;
        return false;
    }

  private:
    void show_on(QWidget* widget) {
        if (!_frame)
            return;
        _frame->setWidget(widget);
        _frame->show();
    }
    void hide() {
        if (!_frame)
            return;
        _frame->setWidget(nullptr);
        _frame->hide();
    }

    QPointer<AmberFocusFrame> _frame;
    QPointer<QWidget> _kept;
};
} // namespace

void mark_focus_on(QWidget* window, std::initializer_list<QWidget*> targets) {
    new KeyboardFocusRing(window, targets);
}
