// Menu3D: the main menu, scene "Menu3d". First-start settings, the language, daily visits, the
// level table with its pictures, paging and starting a level, and the other screens' buttons.
//
// Sections: level table · first start · daily visits · Menu3D
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/services/datetime.h"
#include "platform/ui/ui.h"

namespace fp {

class AdControllerScene;
class SocialMediaShare;

// ---------------------------------------------------------------------------------------------
// Level table: what each menu position shows and starts.
struct MenuLevel {
  int Position;
  std::string_view NameKey;  // text key of the level's name
  std::string_view Scene;    // written to "LevelRequested" when the position shows
  bool ShowsLoading;         // starting it shows the loading background
  int DefaultEngine;         // written to "SelectedEngine" when that key is absent; -1 none
  std::string_view Chooser;  // the scene the start button opens
};
// The fourteen positions in order.
const std::array<MenuLevel, 14>& MenuLevels();
// The row of a position, or nullptr beyond the table.
const MenuLevel* MenuLevelAt(int position);

// ---------------------------------------------------------------------------------------------
// First start: the quality level a device gets.
struct FirstStartQuality {
  int EngineQuality;       // 0..4
  std::string_view Level;  // written to "PerformanceLevel"
  bool OppositeTrainOff;   // "OppositeTrain" is written "False"
};
// The first matching rule for a graphics device name and system memory in megabytes.
FirstStartQuality DetectQuality(std::string_view graphicsDevice, int systemMemoryMB);
// Writes the first-start settings when "PerformanceLevelString" or "PerformanceLevel" is absent,
// then the defaults every start writes. Returns the stored "CurrentLevel" (0 when absent).
int PrepareSettings(std::string_view graphicsDevice, int systemMemoryMB);

// ---------------------------------------------------------------------------------------------
// Daily visits: counts a start on the day after the previous one and earns the visit
// achievements; `today` in the device's culture.
void CountDailyVisit(const LocalDateTime& today, const Culture& culture);

// ---------------------------------------------------------------------------------------------
class Menu3D : public Behaviour {
 public:
  FP_COMPONENT(Menu3D)

  Handle<GameObject> Logo, TwitterButton, MoreGamesButton;  // pictures no operation uses
  std::string thisLanguageManager;                          // the language current at start
  // The buttons the game controller walks, by controlIndex: Prev, Next, Start, Options, Timetable.
  static constexpr int kControlCount = 5;
  int controlIndex = 0;                                              // game-controller selection, 0 none
  bool ControllerWaiting = false;                                    // a controller poll is pending
  Handle<GameObject> LoadingBackground;                              // shown while a scene loads
  std::vector<std::shared_ptr<const ui::Picture>> LevelBackgrounds;  // one per position
  // Draws a position's picture the first time it shows (empty slots of LevelBackgrounds).
  std::function<std::shared_ptr<const ui::Picture>(int position)> DrawBackground;
  Handle<ui::Image> CurrentBackground;  // shows the current position's picture
  int CurrentLevel = 0;                 // the menu position on show
  Handle<Text> SceneName, OptionName, StartName;
  Handle<Button> NextButton, PrevButton, StartButton, OptionButton, LeaderBoardsButton, TimetableButton;
  Handle<GameObject> CameraTarget;         // what the menu faces
  Handle<AdControllerScene> AdController;  // the scene loader
  Handle<SocialMediaShare> MySocialMediaShare;
  Handle<GameObject> QuitQuestion;  // "quit the game?" with QuitYesButton and QuitNoButton

  // Buttons.
  void PrevLevel();
  void NextLevel();
  void StartSelectedLevel();
  // The "Timetable" choice beside Start: the level on show starts as a timetable run.
  void StartTimetableRun();
  void LoadOptionsScene();
  void LoadAchievementScene();
  void LoadInformationScene();
  // The leaderboards button: the totals screen.
  void LoadLeaderboardScene();
  void MoreGames();
  void TwitterFollow();
  void FacebookFollow();
  void SetLoading();
  void DisplayCurrentLevel();
  // Escape or Home in the menu asks before the game ends; Escape again or No keeps playing.
  void AskQuit();
  void ConfirmQuit();
  void CancelQuit();
  bool quitAsked() const;

  void Start() override;
  void Update() override;

 private:
  Routine ControllerPoll();
  void ReadController();
  // Loads a screen directly when this build has it.
  void LoadScreen(std::string_view scene);
};

}  // namespace fp
