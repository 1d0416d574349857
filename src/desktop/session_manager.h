// The program and the desktop's session manager (XSMP).
#pragma once

// Run before the application object exists: Qt does not register with the
// session manager (the user's SESSION_MANAGER goes back once it has started).
void stay_out_of_session_management();
