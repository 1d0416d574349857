// The window's flush to an X server: through the connection itself.
//
// By default the toolkit flushes through a shared-memory segment: before each paint it
// waits for the server to be done with the last one (a round trip), and every flush
// sends back a completion event that wakes its event thread and then the user-interface
// thread. A frame of the digit row damages a few tens of kilobytes, which the socket
// carries for less; a whole-window repaint (resize, expose) is rare.
#include "display/window_flush.h"

#include <QByteArray>
#include <QtGlobal>

void choose_window_flush() {
    // A user's own choice of the toolkit's variable stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
}
