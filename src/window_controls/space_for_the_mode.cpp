// The key filter that keeps Space for the mode on the window's own buttons.
#include "window_controls/space_for_the_mode.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// Filters a button's key events before the button sees them: Space is swallowed on press and
// release, while Return and Enter become a click. The filter casts what it watches to QPushButton,
// so it may only be installed on one.
class SpaceForTheMode final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Space)
            return true;
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && event->type() == QEvent::KeyPress && !k->isAutoRepeat())
            static_cast<QPushButton*>(watched)->click();
        // Releases and repeats are swallowed too, so a held key clicks once.
        return enter;
    }
};
} // namespace

void keep_space_for_the_mode(QPushButton* button) {
    button->installEventFilter(new SpaceForTheMode(button));
}
