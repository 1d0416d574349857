// Which key presses the application-wide bindings take as their key.
#include "window/plain_key.h"

#include <QKeyEvent>

bool is_plain_key(QEvent* event, int key) {
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return k->key() == key;
}
