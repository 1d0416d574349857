// Stacking the widgets of a mode section with padding outside each widget.
#pragma once

#include <functional>

class EventRouter;
class QBoxLayout;
class QLineEdit;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

enum class Pack { centre, west, fill };

// Adds w to a vertical stack: padx on each side, pady_top above, pady_bottom below,
// centred, at the left edge, or filling the width.
void pack_in_column(QVBoxLayout* column, QWidget* w, Pack how, int padx, int pady_top,
                    int pady_bottom);

// A row frame's layout: no margins, no spacing.
QHBoxLayout* row_layout(QWidget* row);

// Adds w to a row from the left with padx on each side; stretch shares the row's width.
void pack_in_row(QHBoxLayout* row, QWidget* w, int padx, int stretch = 0);

// The ":" between two entries: white, the panel's background, the default font.
QLabel* colon_label(QWidget* parent);

// Text widths in characters of the widget's font, as the entries and labels are sized.
int chars_wide(const QWidget* w, int chars);

// Return or the keypad's Enter in the entry runs action, the section's button command,
// and goes no further.
void apply_on_enter(EventRouter& router, QLineEdit* entry, std::function<void()> action);
