// The settings panel for screen readers: a group inside the main window, named by its
// title and section as each build sets it. As a plain frame it would be a window of its
// own to Orca, one that is never active.
#include "clock_app/clock_app.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

namespace {
const char* const PANEL_NAME = "panel_frame";

QAccessibleInterface* panel_factory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(PANEL_NAME))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}
} // namespace

void MinimalistClockApp::_install_panel_accessible() {
    static const bool installed = (QAccessible::installFactory(panel_factory), true);
    (void)installed;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(panel_frame);
    if (iface && iface->role() != QAccessible::Grouping)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}
