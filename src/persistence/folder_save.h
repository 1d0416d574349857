// Replacing the settings file on a POSIX system through descriptors of the folders
// involved, so that no absolute path is ever built.
#pragma once

#include <string>

// Writes text as the settings file in the working directory: a new file renamed over
// the old one (a crash or a full disk mid-write leaves the previous settings whole).
// A symlink of the user's or root's stays and what it names is replaced; a symlink of
// anyone else's, and anything but a regular file, is left alone. Where the folder takes
// no new file, an existing regular file is rewritten in place. False when nothing was
// written: the settings then stay in memory.
bool save_settings_file(const std::string& text);
