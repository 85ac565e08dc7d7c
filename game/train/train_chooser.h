// TrainChooser: the scene "TrainChooser" between the menu and a level. The player browses the
// roster (only the subway units in the subway), picks a driver figure, may make it dance and
// switch graffiti on, and starts; the choice is stored for the level's train.
//
// Sections: browsing rules · TrainChooser
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/train/line_traits.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace fp {

class TrainInfo;

// ---------------------------------------------------------------------------------------------
// Browsing rules (count is the number of display models).

// The engine shown first in a level; `current` for a level without its own.
int FirstChooserEngine(std::string_view level, int current);
// One step forward: the subway cycle on a subway line, elsewhere +1 with the toy trains skipped.
int NextChooserEngine(int index, int count, bool subway);
// One step back, the same rules backward.
int PrevChooserEngine(int index, int count, bool subway);
// The subway units' cycle, forward and backward; other indices stay.
int NextSubwayEngine(int index);
int PrevSubwayEngine(int index);
// The value stored under "SelectedEngine" for a chosen index (the level's train steps it
// forward by one when it starts).
int StoredChooserEngine(int index, int count);

// ---------------------------------------------------------------------------------------------
class TrainChooser : public Behaviour {
 public:
  FP_COMPONENT(TrainChooser)

  int EngineIndex = 9;                      // roster index shown
  std::string LevelRequested;               // the level to load
  std::vector<Handle<GameObject>> Engines;  // display models, one per roster index
  Handle<Text> TrainNameText;               // kept with the component
  Handle<Text> TrainDescriptionText;        // description and kind line
  Handle<GameObject> LoadingObjects;        // loading overlay
  Handle<TrainInfo> TrainInformation;       // the roster
  Handle<Button> NextButton, PrevButton, StartButton, BackButton;
  Handle<Button> NextDriverButton, PrevDriverButton;
  std::vector<Handle<GameObject>> FreightDrivers, SteamDrivers, CommuteDrivers;
  int SelectedDriverIndex = 0;      // figure within the engine's family
  bool ControllerWaiting = false;   // a controller poll is pending
  int controlIndex = 0;             // 0 none, 1 previous, 2 next, 3 start, 4 back
  Handle<GameObject> AdController;  // the scene loader's object
  Handle<Toggle> GraffitiEngineToggle;
  Handle<Button> GraffitiNext, GraffitiPrev;
  Handle<GameObject> GraffitiDisabled, GraffitiEnabled;
  Handle<Component> MyGraffitiController;  // the graffiti livery, when the scene has one
  Handle<Animator> TrainDriverAnimator;    // the figure shown

  void Next();
  void Prev();
  void NextSubway();
  void PrevSubway();
  void NextDriver();
  void PrevDriver();
  void LoadNextLevel();
  void LoadMainMenu();
  void Dance();
  void GraffitiEngineValueChanged(bool on);
  void DisplayCurrentTrain();

  // The figures of the shown engine's family.
  std::vector<Handle<GameObject>>& Family();

  void Start() override;
  void Update() override;

 private:
  Routine SlowCaptureController();
  void CaptureController();
  void ShowDriver();
  bool subway() const { return TraitsOfLine(LevelRequested).Subway; }
  // Start was pressed: the loader has the player now (Escape closes its advertisement).
  bool leaving_ = false;
};

}  // namespace fp
