// The push buttons and progress check boxes that the mode sections share.
#include "clock_app/clock_app.h"

#include "settings_panel/panel_style.h"

#include <QCheckBox>
#include <QPushButton>

// Makes the push buttons and progress check boxes of the mode sections, each tied to a
// MinimalistClockApp method passed as a member pointer. The widget is also the connection's
// context, so the link ends when the widget is destroyed.
QPushButton* MinimalistClockApp::_section_button(QWidget* parent, const char* text, int pt,
                                                 const char* name,
                                                 void (MinimalistClockApp::*action)()) {
    QPushButton* b = panel_button(parent, text, pt);
    b->setObjectName(name);
    add_hover_effect(b);
    QObject::connect(b, &QPushButton::clicked, b, [this, action] { (this->*action)(); });
    return b;
}

// The box's new state is not passed on, as the method takes no argument. checked is applied before
// the signal is connected, so the starting state does not run the method.
QCheckBox* MinimalistClockApp::_progress_check(QWidget* parent, const char* name, bool checked,
                                               void (MinimalistClockApp::*toggle)()) {
    QCheckBox* c = panel_check(parent, "Show Minimalist Progress Bar", 9, checked);
    c->setObjectName(name);
    QObject::connect(c, &QCheckBox::toggled, c, [this, toggle](bool) { (this->*toggle)(); });
    return c;
}
