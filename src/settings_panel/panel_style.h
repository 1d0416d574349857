// Widgets of the settings panel, made in its look: "#1A1817" background, white or grey
// text, "Times New Roman".
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

inline constexpr const char* PANEL_BG = "#1A1817";

QLabel* panel_label(QWidget* parent, const QString& text, int pt, const char* fg = "#CCCCCC",
                    bool bold = false);
// "#2A2827" with white text; width_chars 0 leaves the width to the text.
QPushButton* panel_button(QWidget* parent, const QString& text, int pt, int width_chars = 0);
// Centred text; digits_only attaches the digits-only rule to every proposed change.
QLineEdit* panel_entry(QWidget* parent, int width_chars, int pt, bool digits_only,
                       const QString& text = QString());
QCheckBox* panel_check(QWidget* parent, const QString& text, int pt, bool checked);
QComboBox* panel_option_menu(QWidget* parent, const QStringList& choices, const QString& current,
                             int pt);
