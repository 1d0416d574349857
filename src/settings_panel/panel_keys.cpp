// The settings panel's own input: a press outside it closes it, S toggles it, Escape
// closes it.
#include "settings_panel/settings_panel.h"

#include "window/event_router.h"
#include "window/plain_key.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

void SettingsPanel::_bind_keys() {
    _router.on_key([this](QObject*, QEvent* e) {
        return is_plain_key(e, Qt::Key_Escape) && _close_on_escape();
    });
    _router.on_key(
        [this](QObject*, QEvent* e) { return is_plain_key(e, Qt::Key_S) && _toggle_on_s(); });
    _router.on_window(QEvent::MouseButtonPress, [this](QObject* origin, QEvent* e) {
        return _close_on_click_outside(origin, e);
    });
}

bool SettingsPanel::_close_on_click_outside(QObject* origin, QEvent* event) {
    if (!_open)
        return false;
    if (event && is_press_event(event) &&
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    for (QObject* w = origin; w; w = w->parent())
        if (w == _frame || w == _opener)
            return false;
    toggle();
    return true;
}

bool SettingsPanel::_toggle_on_s() {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSlider*>(focus))
        return false; // what the entry did with the letter stands
    toggle();
    return true;
}

bool SettingsPanel::_close_on_escape() {
    if (!_open)
        return false;
    close();
    // Taken: the window's own Escape (leaving full screen) waits for the next press.
    return true;
}
