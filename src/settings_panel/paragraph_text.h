// A label of the panel that a screen reader reads as text, not on each opening.
#pragma once

class QLabel;

// Orca reads every label of a group that gains the focus unless it labels a control; as a
// paragraph the text stays in the tree (flat review, browsing) and is not read each time
// the panel opens.
void read_as_paragraph(QLabel* label);
