// Reading level files (data/levels/<scene>.json) into LevelData.
//
// Level files come from outside the program, so everything is checked: types, ranges, names
// that refer to each other, junction points that really meet. A bad file is rejected as a whole
// with one message naming the file and the field: "EnglishCountry.json: splines[0].points[3].
// position: expected 3 numbers". Unknown fields are errors too, so that a misspelt key does not
// silently fall back to a default.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/levels/level_data.h"

namespace fp::content {

// The outcome of reading one level file: the level, or the reason it was rejected.
struct LevelLoadResult {
  std::optional<LevelData> Level;  // set when the file was good
  std::string Error;               // "file: path.to.field: message" when it was not

  // The file was good.
  bool ok() const { return Level.has_value(); }
};

// Junction points of different splines must lie this close together in the world.
inline constexpr float kJunctionTolerance = 0.05f;
// What one level may hold: far more than any line needs (the longest shipped line has 12 km of
// track and 451 points), and little enough that a level builds in moments. What a level costs
// to build grows with each of these, no faster.
// The largest level file read, in bytes.
inline constexpr size_t kMostLevelFileBytes = 8u << 20;
// The most control points one spline may have, and all the splines of a level together.
inline constexpr size_t kMostSplinePoints = 20000;
inline constexpr size_t kMostLevelPoints = 50000;
// The most track, in world units, all the splines of a level together may lay.
inline constexpr float kMostTrackLength = 50000.0f;

// Parses and checks a level from its text; fileLabel starts every error message.
LevelLoadResult ParseLevel(std::string_view text, std::string_view fileLabel);
// Reads and checks a level file; errors start with the file's name.
LevelLoadResult LoadLevelFile(const std::filesystem::path& path);
// Where the level file of a scene lives: <asset dir>/levels/<scene>.json.
std::filesystem::path LevelFilePath(std::string_view sceneName);

}  // namespace fp::content
