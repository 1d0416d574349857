// The mode bar for screen readers: Qt's accessible slider for the bar's canvas.
#include "mode_bar/mode_bar_accessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QWidget>

namespace {
class ModeBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit ModeBarAccessible(QWidget* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return index; }
    void setCurrentValue(const QVariant&) override {} // the bar is driven by its own input
    QVariant maximumValue() const override { return max_index; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    int index = 0;
    int max_index = 0;
};

QAccessibleInterface* bar_factory(const QString&, QObject* object) {
    if (object && object->isWidgetType() &&
        object->objectName() == QLatin1String(MODE_BAR_CANVAS_NAME))
        return new ModeBarAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

ModeBarAccessible* bar_interface(QWidget* bar) {
    return dynamic_cast<ModeBarAccessible*>(QAccessible::queryAccessibleInterface(bar));
}
} // namespace

void make_mode_slider(QWidget* widget) {
    static const bool installed = (QAccessible::installFactory(bar_factory), true);
    (void)installed;
    // Replace a plain interface Qt may have made while the bar was built.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<ModeBarAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void tell_mode_slider(QWidget* widget, Mode mode) {
    ModeBarAccessible* iface = bar_interface(widget);
    if (!iface)
        return;
    const QString name = QString::fromUtf8(mode_name(mode));
    iface->max_index = static_cast<int>(ALL_MODES.size()) - 1;
    // The name first, so that the value change comes from the bar named by the new mode.
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name); // raises the name-changed event
    if (iface->index != mode_index(mode)) {
        iface->index = mode_index(mode);
        QAccessibleValueChangeEvent event(widget, iface->index);
        QAccessible::updateAccessibility(&event);
    }
}
