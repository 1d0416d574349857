// The push buttons and progress check boxes that the mode sections share.
#include "settings_panel/section_widgets.h"

#include "settings_panel/panel_style.h"

#include <QCheckBox>
#include <QPushButton>

// The lambdas hold the actions themselves: a rebuild may replace the section that made
// the widget while the widget's own signal is being handled.
QPushButton* section_button(QWidget* parent, const char* text, int pt, const char* name,
                            std::function<void()> action) {
    QPushButton* b = panel_button(parent, text, pt);
    b->setObjectName(name);
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

QCheckBox* progress_check(QWidget* parent, const char* name, bool checked,
                          std::function<void(bool)> toggled) {
    QCheckBox* c = panel_check(parent, "Show Minimalist Progress Bar", 9, checked);
    c->setObjectName(name);
    QObject::connect(c, &QCheckBox::toggled, c, std::move(toggled));
    return c;
}
