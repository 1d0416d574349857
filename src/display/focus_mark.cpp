// The amber focus ring around the time, the gear and Stop Alarm.
#include "display/focus_mark.h"

#include "settings_panel/panel_style.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <vector>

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
} // namespace

void mark_focus_on(QWidget* window, std::initializer_list<QWidget*> targets) {
    auto* frame = new AmberFocusFrame(window);
    frame->setObjectName("focus_mark");
    std::vector<QPointer<QWidget>> stops(targets.begin(), targets.end());
    QPointer<AmberFocusFrame> guard(frame);
    QObject::connect(qApp, &QApplication::focusChanged, frame,
                     [guard, stops](QWidget*, QWidget* now) {
                         if (!guard)
                             return;
                         for (const QPointer<QWidget>& s : stops)
                             if (s && s == now) {
                                 guard->setWidget(now);
                                 guard->show();
                                 return;
                             }
                         guard->setWidget(nullptr);
                     });
}
