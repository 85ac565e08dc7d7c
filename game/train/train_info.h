// TrainInfo: the engine roster of a level (or of the chooser), the roster-wide achievements it
// derives every frame, the engine name and speed readout and the engine information panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/train/engine_info.h"
#include "game/train/speed_display.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"
#include "platform/ui/ui.h"

namespace fp {

class TrainController;
class TrainDescriptions;

// What one pass over the roster counts.
struct RosterCounts {
  int Inside = 0;           // entries with Inside
  int CrashedAll = 0;       // entries with Crashed
  int CrashedSteam = 0;     // crashed steam engines
  int CrashedElectric = 0;  // crashed electric engines
  int CrashedDiesel = 0;    // crashed diesel engines
  int KidsDriven = 0;       // toy trains that have been driven
  int SteamLeft = 0;        // non-toy steam engines without a completed lap
  int DieselLeft = 0;       // non-toy diesel engines without a completed lap
  int ElectricLeft = 0;     // non-toy electric engines without a completed lap
};

class TrainInfo : public Component {
 public:
  FP_COMPONENT(TrainInfo)

  bool TrainInfoEnabled = false;                            // kept with the component
  Handle<TrainController> Engine;                           // the driven train; empty in the chooser
  std::string thisLanguageManager;                          // the language in use, taken at start
  Handle<SplineFollower> SplineBendy;                       // kept with the component
  bool Metric = true;                                       // km/h (true) or mph
  std::vector<Handle<EngineInfo>> TrainInformation;         // the roster in index order
  Handle<Text> NameText, SpeedText, TrainInfoText;          // old interface's name and speed, panel text
  Handle<GameObject> TrainInfoPanel;                        // the engine information panel
  Handle<Text> NewSpeedText, NewSpeedMeasure, NewNameText;  // new interface's number, unit, name
  const TrainDescriptions* Descriptions = nullptr;          // the sheets; the shipped ones when not set

  // Shows or hides the information panel with the shown engine's sheet.
  void ToggleEngineInfo();
  // The data sheet of a roster index in the language and units chosen; none for an index
  // outside the roster.
  std::optional<std::string> TrainDescription(int index) const;
  // The line naming the traction of a roster index; empty where it has none.
  std::string KindLine(int index) const;
  // One pass over the roster.
  RosterCounts CountRoster() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void EarnRosterAchievements(const RosterCounts& counts) const;
  static void Show(const Handle<Text>& label, const std::string& text);
  bool MetricChosen() const;
  const TrainDescriptions& Sheets() const;
  const EngineInfo* Entry(int index) const;

  std::string speedWord_;  // "Speed" in the current language, looked up once per level
};

}  // namespace fp
