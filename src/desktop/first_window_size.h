// The size the window first opens at.
#pragma once

#include <QSize>

// wanted, or where it is larger than the screen's available area (both in Qt's logical
// pixels), the largest size inside that area: each side limited to the area's side.
// An empty area (no screen known) leaves wanted as it is.
QSize first_window_size(QSize wanted, QSize available);
