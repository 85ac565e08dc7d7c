// The command-line views of shared lines: --export-track and --import-track.
#pragma once

#include <string>

#include "platform/prefs/prefs.h"

namespace fp::app {

// Writes the environment of `track` to `file`. Returns the exit status: 0, or 1 with the
// reason on stderr.
int ExportTrack(const PrefStore& store, int track, const std::string& file);

// Reads `file` into `track` (replacing one that has entries only when `replace`) and saves.
// Returns 0, or 1 with every problem on stderr; the store is not touched then.
int ImportTrack(PrefStore& store, int track, const std::string& file, bool replace);

}  // namespace fp::app
