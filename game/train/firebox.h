// OpenSteamEngineFurnace: the firebox of a steam cab, whose two doors and lever open and close
// over a moment when the player clicks it, showing the glowing coal while they stand open.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "game/train/achievement_ids.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

class OpenSteamEngineFurnace : public Component {
 public:
  FP_COMPONENT(OpenSteamEngineFurnace)
  bool doorsOpen = false;             // opening (or open), else closing (or closed)
  float rot = 0.0f;                   // how far open, in degrees
  float rotMaxLever = 40.0f;          // the lever's travel
  float rotMaxDoor = 80.0f;           // the doors' travel
  float rotateSpeedDoor = 120.0f;     // degrees per second
  float rotateSpeedLever = 0.0f;      // set at start so that lever and doors finish together
  Handle<GameObject> doorL, doorR, lever;      // the moving parts
  std::vector<Handle<GameObject>> psCoals;     // the glowing coal, shown while open
  std::vector<Handle<GameObject>> lightFlames; // kept with the firebox
  Handle<TrainController> MyTrainController;   // the player's train

  // Earns an achievement by title (filled in by the achievements' owner).
  static inline std::function<void(AchievementId)> EarnAchievement;
  // One more opening from inside the cab; answers the count so far.
  static inline std::function<int()> CountOpening;

  // Opens or closes the doors (a click on the firebox).
  void Toggle();

  void Start() override;
  void Update() override;
  void OnPointerDown() override { Toggle(); }
};

}  // namespace fp
