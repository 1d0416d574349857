// The digit row for screen readers: one static text, the per-character labels kept quiet.
#include "display/digit_row_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {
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

void DigitRow::install_accessible() {
    static const bool installed = (QAccessible::installFactory(row_factory), true);
    (void)installed;
    // With a bridge already listening, Qt may have made a plain interface for the row
    // while it was built; replace it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(_container);
    if (iface && !dynamic_cast<DigitRowAccessible*>(iface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        QAccessible::queryAccessibleInterface(_container);
    }
}

void DigitRow::quiet_new_labels() {
    // A label with a name of its own raises no name change when its text is set.
    while (_quiet_labels < _labels.size())
        _labels[_quiet_labels++]->setAccessibleName(QStringLiteral("digit"));
}
