// Options: the button settings screen. Each setting is a button that steps its value on and
// saves at once; a game controller walks the buttons with the pad and presses with "Fire1".
#pragma once

#include <string>
#include <vector>

#include "game/menu/settings.h"
#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp {

class ControlsScreen;

class Options : public Behaviour {
 public:
  FP_COMPONENT(Options)

  // Controls the game controller walks, by controlIndex (1-based; 0 selects nothing).
  enum Control {
    kNothing = 0,
    kQuality = 1,
    kUnits = 2,
    kSpeedControl = 3,
    kStart = 4,
    kDerailments = 5,
    kOppositeTrains = 6,
    kTopSpeed = 7,
    kInterface = 8,
    kLanguage = 9,
    kLeaderboards = 10,
    kBackToMenu = 11,
    kControls = 12,
  };
  // The highest controlIndex; moving past it selects nothing again.
  static constexpr int kControlCount = 12;

  Handle<ControlsScreen> Controls;       // the panel of your own keys, over this screen
  std::string PerformanceLevel = "Low";  // "Very Low" .. "Very High" as stored
  bool OppositeTrain = false;            // opposing trains run
  bool CrashesEnabled = true;            // derailments on
  bool Metric = true;                    // km/h rather than mph
  bool Leaderboards = false;             // leaderboards enabled
  bool RealSpeed = false;                // each engine keeps its own top speed
  bool LeaderboardButton = true;         // kept with the screen
  bool MoreGamesButton = false;          // kept with the screen
  bool SliderEnabled = true;             // speed slider rather than faster/slower buttons
  bool SliderSpeed = true;               // kept with the screen
  bool StartStopped = false;             // the train waits at level start
  bool NewInterface = false;             // the new driving interface

  Handle<Text> TextQulity;                // value label of the quality button
  Handle<Text> TextUnits;                 // value label of the units button
  Handle<Text> TextSpeed;                 // value label of the speed control button
  Handle<Text> TextStart;                 // value label of the start button
  Handle<Text> TextDerailments;           // value label of the derailments button
  Handle<Text> TextOppositeTrain;         // value label of the opposing trains button
  Handle<Text> TextRealSpeed;             // value label of the top speed button
  Handle<Text> TextInterface;             // value label of the interface button
  Handle<Text> TextLeaderboards;          // value label of the leaderboards button
  Handle<Text> TextLanguage;              // value label of the language button
  std::vector<Handle<Text>> RowCaptions;  // each button's caption, in the buttons' order
  Handle<Text> TextExplanation;           // the line under the grid saying what a value does

  std::vector<Handle<Button>> OptionsButtons;     // the buttons in navigation order
  Handle<GameObject> CameraTarget;                // the screen turns to face it; empty: it stays put
  int LanguageIndex = 2;                          // position in the language list the button steps from
  std::string thisLanguageManager;                // the language in use, as of the last relabelling
  int controlIndex = 0;                           // the controller's selection; 0 none
  bool ControllerWaiting = false;                 // a controller poll is pending
  Color DefaultColor{0.80f, 0.86f, 0.93f, 1.0f};  // colour of buttons not selected

  // Steps the level: Low, Medium, High, Very High, Very Low, Low; anything else becomes Low.
  void ChangePerformanceLevel();
  // Turns derailments on or off.
  void ChangeCrashes();
  // Switches between metric and imperial units.
  void ChangeUnits();
  // Turns opposing trains on or off.
  void ChangeOppositeTrain();
  // Switches between the speed slider and the faster/slower buttons.
  void ChangeSlider();
  // Switches between real and fixed top speeds.
  void ChangeRealSpeed();
  // Switches between starting stopped and starting moving.
  void ChangeStart();
  // Turns the leaderboards on or off.
  void ChangeLeaderboards();
  // Switches between the new and the old interface.
  void ChangeInterface();
  // Steps to the next language, then saves.
  void ChangeLanguage();
  // Steps LanguageIndex (wrapping), makes that language current and saves.
  void ChangeSelectedLanguage();
  // Writes every setting, applies the quality level, saves the store and relabels.
  void ChangeSettings();
  // Puts the current values into the value labels and the captions.
  void UpdateText();
  // The button of this row (its position in OptionsButtons) was pressed: explain its value.
  void Explain(int row) { explained_.Pressed(row); }
  // Leaves for the main menu.
  void BackToMenu();

  // Reads the settings and relabels.
  void Start() override;
  // Escape, the controller poll, facing the camera and the selection colours.
  void Update() override;
  // A poll cut off by deactivation must not block the next one.
  void OnDisable() override { ControllerWaiting = false; }

 private:
  Routine ControllerPollWait();
  void ReadController();
  void Invert(bool& field);
  void ShowExplanation();

  settings::ExplainedRow explained_;
};

}  // namespace fp
