// The colours of Qt's own client-side title bar (Wayland compositors without
// server-side decorations, such as Mutter).
#pragma once

class QColor;

// Qt's bar reads the application palette's Window and WindowText each time it is made
// (on showing, and again when full screen ends): the application palette takes the
// bar's colours, while every widget keeps the palette it had. Nothing changes when the
// palette holds them already.
void set_client_title_bar_colours(const QColor& bar, const QColor& text);
