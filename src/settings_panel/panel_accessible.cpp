// The settings panel for screen readers: a group inside the main window, named by its
// title and section as each build sets it. As a plain frame it would be a window of its
// own to Orca, one that is never active.
#include "settings_panel/settings_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {
const char* const PANEL_NAME = "panel_frame";

QAccessibleInterface* panel_factory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(PANEL_NAME))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}
} // namespace

void SettingsPanel::install_accessible() {
    static const bool installed = (QAccessible::installFactory(panel_factory), true);
    (void)installed;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(_frame);
    if (iface && iface->role() != QAccessible::Grouping)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}
