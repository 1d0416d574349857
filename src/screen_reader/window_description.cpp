// WindowDescription: Qt's accessible interface of the main window, as a frame with a
// description asked for when read.
#include "screen_reader/window_description.h"

#include "window/main_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <unordered_map>

namespace {
// What each main window's description says when a screen reader asks for it.
std::unordered_map<const QObject*, std::function<QString()>>& window_states() {
    static std::unordered_map<const QObject*, std::function<QString()>> states;
    return states;
}

class WindowAccessible final : public QAccessibleWidget {
  public:
    explicit WindowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            const auto it = window_states().find(object());
            if (it != window_states().end())
                return it->second();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* window_factory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && dynamic_cast<MainWindow*>(object))
        return new WindowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}
} // namespace

WindowDescription::WindowDescription(QWidget* window, std::function<QString()> describe)
    : _window(window) {
    static const bool installed = (QAccessible::installFactory(window_factory), true);
    (void)installed;
    window_states()[window] = std::move(describe);
    // An interface Qt made before the factory was installed is made again through it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    if (iface && !dynamic_cast<WindowAccessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

WindowDescription::~WindowDescription() {
    window_states().erase(_window);
}
