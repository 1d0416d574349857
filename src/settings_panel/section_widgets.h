// The push buttons and progress check boxes that the mode sections share, and what a
// section reports back.
#pragma once

#include <functional>

class QCheckBox;
class QPushButton;
class QWidget;

// What a mode section calls: its button or Return in one of its entries, and its
// progress check box being ticked or cleared, with its new state.
struct SectionActions {
    std::function<void()> apply;
    std::function<void(bool)> progress_toggled;
};

// A panel button named name; a click runs action.
QPushButton* section_button(QWidget* parent, const char* text, int pt, const char* name,
                            std::function<void()> action);
// "Show Minimalist Progress Bar", named name; each toggle runs toggled with the state.
QCheckBox* progress_check(QWidget* parent, const char* name, bool checked,
                          std::function<void(bool)> toggled);
