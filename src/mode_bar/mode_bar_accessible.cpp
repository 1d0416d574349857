// The mode bar for screen readers: a slider named by the current mode, whose value is
// the mode's place on the bar.
#include "clock_app/clock_app.h"

#include "display/canvas_widget.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {
const char* const BAR_NAME = "bottom_canvas";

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
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(BAR_NAME))
        return new ModeBarAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

ModeBarAccessible* bar_interface(QWidget* bar) {
    return dynamic_cast<ModeBarAccessible*>(QAccessible::queryAccessibleInterface(bar));
}
} // namespace

void MinimalistClockApp::_install_mode_bar_accessible() {
    static const bool installed = (QAccessible::installFactory(bar_factory), true);
    (void)installed;
    // Replace a plain interface Qt may have made while the bar was built.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bottom_canvas);
    if (iface && !dynamic_cast<ModeBarAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    _announce_mode();
}

void MinimalistClockApp::_announce_mode() {
    ModeBarAccessible* iface = bar_interface(bottom_canvas);
    if (!iface)
        return;
    const QString name = QString::fromUtf8(mode_name(mode));
    iface->max_index = static_cast<int>(modes_list.size()) - 1;
    // The name first, so that the value change comes from the bar named by the new mode.
    if (bottom_canvas->accessibleName() != name)
        bottom_canvas->setAccessibleName(name); // raises the name-changed event
    if (iface->index != _mode_index()) {
        iface->index = _mode_index();
        QAccessibleValueChangeEvent event(bottom_canvas, iface->index);
        QAccessible::updateAccessibility(&event);
    }
}
