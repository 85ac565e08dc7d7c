// The lines' traits: what makes a line play differently from the others, read from
// data/lines.json. The rules ask a line for its traits, never for its name.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/train/achievement_ids.h"

namespace fp {

// Which column of the far-clip table a line's cameras take.
enum class FarClipColumn { Other, Japan, Editor };

// One line's traits; a scene without a row (the menus, a test's own scene) has the defaults.
struct LineTraits {
  std::string Name;                       // the line's scene name
  bool Toy = false;                       // only the toy engines and their cars run here
  bool Subway = false;                    // underground: starts at night in a unit's inside view
  bool Editor = false;                    // the player's own track, dressed in the editor
  bool SnowAtStart = false;               // the snow falls from the start
  bool NoTopCamera = false;               // the view from above shows from outside instead
  bool CloseTracksideCameras = false;     // the trackside cameras stand close in to the line
  bool NoCoupleButton = false;            // nothing to couple: the coupling button is hidden
  bool HidesCabsInTunnels = false;        // an engine or car step in its tunnels hides the cabs
  bool SwitchableJunctions = false;       // the player may switch its junctions
  bool JunctionButtonAfterCrane = false;  // the junction button comes back when the crane's goes
  float NightFogEnd = 100.0f;             // how far the night fog lets one see
  bool Derails = true;                    // a train taking a bend too fast comes off
  float DerailThreshold = 9.0f;           // the angle (degrees) between engine and the next vehicle it comes off at
  int EnginePreset = -1;                  // with no engine stored: the index stored before the engine step
  int CarPreset = -1;                     // the car-set index stored before the car step, for every engine
  int InsideViewAtStart = -1;             // a subway starts in the inside view of this roster index
  std::string TicketFrom = "Plymouth";    // the journey on the loading picture's ticket
  std::string TicketTo = "Exeter";
  int ChooserEngine = -1;                // the engine the chooser shows first for the line (-1: the last one shown)
  float PassengerRadius = 5.0f;          // station radius of the passenger stop test
  float OppositePassengerRadius = 5.0f;  // the same for the opposing traffic's stop test
  FarClipColumn FarClip = FarClipColumn::Other;
  std::string Ambience = "Ambience.Country";    // the sound bank's bed of sound under the line
  std::optional<AchievementId> LapAchievement;  // earned by a lap once the first lap is done
};

// The outcome of reading a lines table: the rows by name, or the problems found.
struct LinesLoad {
  std::map<std::string, LineTraits, std::less<>> lines;
  std::vector<std::string> problems;  // one line per rejected entry or file problem
  bool ok() const { return problems.empty(); }
};

// Reads a lines table from JSON text; `source` names it in messages. Rows with a problem are
// left out (their line plays with the defaults) and named in problems.
LinesLoad ParseLines(const std::string& json, const std::string& source);
// Reads a lines table file.
LinesLoad LoadLinesFile(const std::filesystem::path& file);

// The shipped table's row for a scene, read once (problems are logged then); the defaults for a
// scene without a row.
const LineTraits& TraitsOfLine(std::string_view scene);

}  // namespace fp
