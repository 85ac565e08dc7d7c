// Shared lines: one custom track's environment (placed objects, moved markers, painted heights
// and the ground's look) as a versioned JSON file, so that a player can hand a line to another
// machine. Reading checks every entry against the game's limits before anything is written: a
// bad file names each bad entry and leaves the store as it was.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/prefs/prefs.h"

namespace fp {

// What a file for one track may hold; the scene builder knows the figures (content/).
struct SharedTrackLimits {
  int CatalogueSize = 0;   // placed objects name catalogue entries 0 .. CatalogueSize - 1
  int GroundTextures = 0;  // the ground's look is 0 .. GroundTextures - 1
  int HeightmapSize = 0;   // height samples per side of the track's terrain
  Vector3 Low{}, High{};   // objects and markers lie inside this box
  // The track's splines and the names of their control points: a marker names one of each.
  std::map<std::string, std::set<std::string>> Splines;
};

namespace shared_track {

// The file's version this game writes; older or newer ones are refused by name.
inline constexpr int kVersion = 1;
// The most entries of each kind a file may hold; far beyond what a player places, short of what
// would make the store sluggish.
inline constexpr int kMaxObjects = 10000;
inline constexpr int kMaxMarkers = 2000;
// The largest file read, in bytes.
inline constexpr long kMaxFileBytes = 64L << 20;

// The stored environment of `track` as the file's text.
std::string Export(const PrefStore& store, int track);

// Whether `track` has anything a player made on it (objects, markers or heights).
bool HasEntries(const PrefStore& store, int track);

// What reading a file found.
struct ImportResult {
  std::vector<std::string> Problems;  // one line per bad entry; empty when the file was taken
  bool NeedsReplace = false;          // the track has entries and replacing was not allowed
  bool ok() const { return Problems.empty() && !NeedsReplace; }
};

// Checks `text` and, when every entry is good (and the track is empty or `replace` is set),
// puts it in place of the track's environment. On any problem the store is not touched.
ImportResult Import(PrefStore& store, int track, const std::string& text, const SharedTrackLimits& limits,
                    bool replace);

// Reads a file for Import, or gives the reason it cannot be read.
bool ReadFile(const std::string& path, std::string& text, std::string& problem);

}  // namespace shared_track

}  // namespace fp
