// The fireboxes of the steam cabs: a click on the firehole opens its doors over a moment and
// shows the glowing coal while they stand open. OpenSteamEngineFurnace has two doors and a lever
// that works them; LNERA4OpenFurnace, the streamlined pacific's, one door on a side hinge.
//
// Both earn "火种  " for the click and count openings from inside the cab towards "蒸汽     ";
// the two-door firebox earns the first on every click, the one-door one only from inside.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "game/train/achievement_ids.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

// What the two fireboxes share: their state, the coal, the train and the achievements.
class Firebox : public Component {
 public:
  bool doorsOpen = false;                     // opening (or open), else closing (or closed)
  float rot = 0.0f;                           // how far open, in degrees
  std::vector<Handle<GameObject>> psCoals;    // the glowing coal, shown while open
  Handle<TrainController> MyTrainController;  // the player's train

  // Seams up to the progress registry (game/progress), filled at install.
  // Earns an achievement by title.
  static inline std::function<void(AchievementId)> EarnAchievement;
  // One more opening from inside the cab; answers the count so far.
  static inline std::function<int()> CountOpening;

  // Opens or closes the doors (a click on the firebox).
  virtual void Toggle() = 0;

  void OnPointerDown() override { Toggle(); }

 protected:
  // The player's train, by its tag, where the scene left it empty.
  void FindTrain();
  bool PlayerInsideCab() const;
  // "火种  ", earned by title.
  static void EarnFireLit();
  // An opening from inside the cab counts; the tenth and every one after earns "蒸汽     ".
  void CountFromInside();
  void ShowCoals();
};

class OpenSteamEngineFurnace : public Firebox {
 public:
  FP_COMPONENT(OpenSteamEngineFurnace)
  float rotMaxLever = 40.0f;                    // the lever's travel
  float rotMaxDoor = 80.0f;                     // the doors' travel
  float rotateSpeedDoor = 120.0f;               // degrees per second
  float rotateSpeedLever = 0.0f;                // set at start so that lever and doors finish together
  Handle<GameObject> doorL, doorR, lever;       // the moving parts
  std::vector<Handle<GameObject>> lightFlames;  // kept with the firebox

  void Toggle() override;
  void Start() override;
  void Update() override;
};

class LNERA4OpenFurnace : public Firebox {
 public:
  FP_COMPONENT(LNERA4OpenFurnace)
  float rotMaxDoor = 90.0f;       // the door's travel
  float rotateSpeedDoor = 60.0f;  // degrees per second
  Handle<GameObject> doorL;       // the door, turning on its hinge

  void Toggle() override;
  void Start() override;
  void Update() override;
};

}  // namespace fp
