// OptionsController: the dropdown settings screen. Each setting is a dropdown; the handlers
// only change fields, and every frame the dropdowns are set from the fields and everything is
// saved, so a choice lasts from the frame it is made and no confirm button is needed.
#pragma once

#include <string>

#include "game/menu/settings.h"
#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp {

class OptionsController : public Behaviour {
 public:
  FP_COMPONENT(OptionsController)

  std::string PerformanceLevelString = "Medium";      // text of the chosen quality entry
  std::string PerformanceLevelNormalized = "Medium";  // the level name stored as "PerformanceLevel"
  bool OppositeTrain = false;                         // opposing trains run
  bool CrashesEnabled = true;                         // derailments on
  bool Metric = true;                                 // km/h rather than mph
  bool Leaderboards = false;                          // leaderboards enabled
  bool RealSpeed = false;                             // each engine keeps its own top speed
  bool LeaderboardButton = true;                      // kept with the screen
  bool MoreGamesButton = false;                       // kept with the screen
  bool SliderEnabled = true;                          // speed slider rather than faster/slower buttons
  bool StartStopped = false;                          // the train waits at level start
  bool NewInterface = false;                          // the new driving interface

  Handle<Dropdown> PeformaceLevelDropDown;  // quality: Low, Medium, High, Very High
  Handle<Dropdown> LanguageDropDown;        // language names, as the scene lists them
  Handle<Dropdown> UnitsDropDown;           // metric / imperial
  Handle<Dropdown> SpeedDropdown;           // slider / buttons
  Handle<Dropdown> StartDropdown;           // running / stopped
  Handle<Dropdown> DerailmentsDropdown;     // enabled / disabled
  Handle<Dropdown> OppositeTrainDropdown;   // enabled / disabled
  Handle<Dropdown> TopSpeedDropdown;        // real / fixed
  Handle<Dropdown> GameInterfaceDropdown;   // new / old
  Handle<Dropdown> LeaderboardsDropdown;    // enabled / disabled

  Handle<Text> PeformaceLevelLabel;  // caption of the quality dropdown
  Handle<Text> LanguageLabel;        // caption of the language dropdown
  Handle<Text> UnitsLabel;           // caption of the units dropdown
  Handle<Text> SpeedLabel;           // caption of the speed control dropdown
  Handle<Text> StartLabel;           // caption of the start dropdown
  Handle<Text> DerailmentsLabel;     // caption of the derailments dropdown
  Handle<Text> OppositeTrainLabel;   // caption of the opposing trains dropdown
  Handle<Text> TopSpeedLabel;        // caption of the top speed dropdown
  Handle<Text> GameInterfaceLabel;   // caption of the interface dropdown
  Handle<Text> LeaderboardsLabel;    // caption of the leaderboards dropdown
  Handle<Text> ExplanationLabel;     // the line under the grid saying what a value does

  std::string thisLanguageManager;  // the language in use, as of the last relabelling

  // Entry 0 metric, 1 imperial.
  void UnitsDropdownValueChanged(Dropdown* change);
  // Entry 0 slider, 1 buttons.
  void SpeedDropdownValueChanged(Dropdown* change);
  // Entry 0 running, 1 stopped.
  void StartDropdownValueChanged(Dropdown* change);
  // Entry 0 derailments on, 1 off.
  void DerailmentsDropdownValueChanged(Dropdown* change);
  // Entry 0 opposing trains, 1 none.
  void OppositeDropdownValueChanged(Dropdown* change);
  // Entry 0 real top speeds, 1 fixed.
  void TopSpeedDropdownValueChanged(Dropdown* change);
  // Entry 0 the new interface, 1 the old.
  void GameInterfaceDropdownValueChanged(Dropdown* change);
  // Entry 0 leaderboards on, 1 off.
  void LeaderboardsDropdownValueChanged(Dropdown* change);
  // Keeps the chosen entry's text and the level name of its position.
  void PerformaceDropdownValueChanged(Dropdown* change);
  // Makes every language whose name the chosen entry shows current, then relabels.
  void LanguageDropdownValueChanged(Dropdown* change);
  // Connects each dropdown's value-changed event to its handler, as a scene does; call once.
  void BindDropdowns();

  // Writes every setting, applies the quality level and saves the store.
  void SaveSettings();
  // Puts the captions and entries into the current language.
  void UpdateText();
  // Leaves for the main menu.
  void BackToMenu();
  // Kept for scenes that call it; the store's defaults need nothing done.
  void SetDefaultValues() {}

  // Reads the settings and relabels.
  void Start() override;
  // Sets the dropdowns from the fields and saves.
  void Update() override;

 private:
  void SetFromDropdown(bool OptionsController::*field, Dropdown* change, const char* handler);
  void SelectEntries();
  void ShowExplanation();

  settings::ExplainedRow explained_;

  int appliedQuality_ = -1;  // the level this screen last handed to the renderer
};

}  // namespace fp
