// The settings file in the working directory: read at start, written whole on every
// change.
#pragma once

#include "persistence/settings_file.h"

// Takes the file's well-typed members onto settings. A missing file, one that is not a
// regular file, too large or not a JSON object changes nothing and gives false.
bool read_settings_file(PersistedSettings& settings);

// Replaces the file with these settings, or leaves the previous file whole; where the
// folder or the file cannot be written the settings stay in memory only.
void write_settings_file(const PersistedSettings& settings);
