// Widgets of the settings panel, made in its look: "#1A1817" background, white or grey
// text, "Times New Roman", an amber mark around whichever control has the focus.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

inline constexpr const char* PANEL_BG = "#1A1817";
// The focus mark: the colour of the mode section's caption.
inline constexpr const char* PANEL_FOCUS = "#FFB000";

QLabel* panel_label(QWidget* parent, const QString& text, int pt, const char* fg = "#CCCCCC",
                    bool bold = false);
// "#2A2827" with white text, "#3D3A38" under the pointer (Qt's style sheet :hover),
// "#33302E" while pressed; width_chars 0 leaves the width to the text. The text is
// shown as it is: an '&' is a character (doubled in the button's text), never a
// shortcut marker. Return, Enter or Space click it, once per press.
QPushButton* panel_button(QWidget* parent, const QString& text, int pt, int width_chars = 0);
// Centred text; digits_only attaches the digits-only rule to every proposed change.
QLineEdit* panel_entry(QWidget* parent, int width_chars, int pt, bool digits_only,
                       const QString& text = QString());
// Its box keeps one size; ticked, it fills "#2A2827" and shows a white tick. Its text
// is shown as written, as a button's is; Return, Enter or Space toggle it.
QCheckBox* panel_check(QWidget* parent, const QString& text, int pt, bool checked);
QComboBox* panel_option_menu(QWidget* parent, const QStringList& choices, const QString& current,
                             int pt);
// Horizontal; the mouse wheel passes it by, so turning it scrolls the panel instead of
// changing a setting under the pointer.
QSlider* panel_slider(QWidget* parent, int lo, int hi, int value);
