// The window icon and the application identity.
#include "clock_app/clock_app.h"

void MinimalistClockApp::set_app_icon() {}
