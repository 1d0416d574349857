// A focused window button leaves Space to the application-wide binding (start, pause,
// stop a ringing alarm in alarm mode) instead of clicking; Return and Enter click it.
#pragma once

class QPushButton;

// Installs the Qt event filter on button, which owns it.
void keep_space_for_the_mode(QPushButton* button);
