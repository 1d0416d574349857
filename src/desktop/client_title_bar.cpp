// The colours of Qt's client-side title bar through the application palette.
#include "desktop/client_title_bar.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

void set_client_title_bar_colours(const QColor& bar, const QColor& text) {
    QPalette app = QGuiApplication::palette();
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive};
    bool same = true;
    for (const auto group : groups)
        same = same && app.color(group, QPalette::Window) == bar &&
               app.color(group, QPalette::WindowText) == text;
    if (same)
        return;
    // Widgets look up the palette of their class before the application's: pinned to the
    // one they resolve now, the panel, the dialogs and the display stay as they were.
    // Each colour set explicitly, or Qt would resolve the pinned roles from the new one;
    // and pinned after the application's palette is set, which clears such pins.
    QPalette pinned = QApplication::palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            pinned.setColor(group, role, pinned.color(group, role));
        }
    for (const auto group : groups) {
        app.setColor(group, QPalette::Window, bar);
        app.setColor(group, QPalette::WindowText, text);
    }
    QGuiApplication::setPalette(app);
    QApplication::setPalette(pinned, "QWidget");
}
