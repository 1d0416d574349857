// Keeping Qt from registering with an XSMP session manager.
#include "desktop/session_manager.h"

#include "desktop/toolkit_environment.h"

void stay_out_of_session_management() {
    // With SESSION_MANAGER set, Qt's xcb platform connects to the manager over ICE, whose
    // default error handler ends the process with exit() when the manager dies. And a
    // session it restores would start the program with "-session <id>" and no working
    // folder, where it would read and write another folder's settings. The program keeps
    // no state but its working folder, which XSMP's restart command does not carry, and
    // it saves on every change: it has nothing to give a session manager, so it does not
    // register and is not restarted.
    ToolkitEnvironment::unset("SESSION_MANAGER");
}
