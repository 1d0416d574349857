// The digit row for screen readers: one element named by the mode, its state and the
// shown text, renamed at most once per change of it and at most once a second while the
// stopwatch runs.
#include "clock_app/clock_app.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {
constexpr double STOPWATCH_ANNOUNCE_S = 1.0;
const char* const ROW_NAME = "digits_container";

// One static text; the per-character labels stay out of the tree.
class DigitRowAccessible final : public QAccessibleWidget {
  public:
    explicit DigitRowAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::StaticText) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Named by the time alone (renamed as it changes); described as the window is, by
    // the mode, its state and the time, read when asked.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            if (QAccessibleInterface* w = QAccessible::queryAccessibleInterface(widget()->window()))
                if (w->object() != object())
                    return w->text(QAccessible::Description);
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* row_factory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(ROW_NAME))
        return new DigitRowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}
} // namespace

void MinimalistClockApp::_install_row_accessible() {
    static const bool installed = (QAccessible::installFactory(row_factory), true);
    (void)installed;
    // With a bridge already listening, Qt may have made a plain interface for the row
    // while it was built; replace it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(digits_container);
    if (iface && !dynamic_cast<DigitRowAccessible*>(iface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        QAccessible::queryAccessibleInterface(digits_container);
    }
}

void MinimalistClockApp::_announce_row_text(bool text_changed) {
    _screen_reader.row_rendered(QString::fromStdString(current_text.value_or("")));
    // A label with a name of its own raises no name change when its text is set, so
    // the characters are never announced one by one.
    while (_a11y_quiet_labels < digit_labels.size())
        digit_labels[_a11y_quiet_labels++]->setAccessibleName(QStringLiteral("digit"));
    if (!text_changed && !_a11y_row_stale)
        return;
    if (mode == Mode::stopwatch && _stopwatch.running() && _a11y_row_announced_at) {
        const double since = seams.time.monotonic() - *_a11y_row_announced_at;
        if (since < STOPWATCH_ANNOUNCE_S) {
            _a11y_row_stale = true;
            return;
        }
    }
    _a11y_row_stale = false;
    _a11y_row_announced_at = seams.time.monotonic();
    // Raises Qt's name-changed event for the row: "Timer, paused, 00:00:43", what Where
    // Am I and a Tab onto the time read.
    digits_container->setAccessibleName(_spoken_state());
}
