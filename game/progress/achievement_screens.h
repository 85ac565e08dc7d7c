// The achievements on screen: the paged list of the scene "Achievements" and the pop-up that
// announces a newly earned one during play.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace fp {

// The text key of an achievement row's title or description in the player's language
// ("Achievement.Title3"); rows count from 1 as the table does.
std::string AchievementTextKey(int row, bool description);
// The player's-language line under a stored title or description; "" when the language has none.
std::string AchievementGloss(int row, bool description);

// AchievementController: scene "Achievements".
class AchievementController : public Behaviour {
 public:
  FP_COMPONENT(AchievementController)
  std::vector<Handle<Text>> AchievementValues, AchievementTitles, AchievementDescriptions;  // one per line
  std::vector<Handle<ui::Image>> AchievementImage;  // the earned marker of each line
  std::vector<Handle<Text>> AchievementGlosses;     // each line's title and description in the player's language
  Handle<Text> TotalAchievementPoints;
  int32_t DisplayIndex = 0;  // the row on the page's first line
  int32_t DisplayMax = 6;    // the page length

  void NextPage();
  void PrevPage();
  void DeleteAllAchievements();
  void BackToMenu();
  void DisplayAchievementList();
  void Start() override;
};

// AchievementMessage: the pop-up during play.
class AchievementMessage : public Behaviour {
 public:
  FP_COMPONENT(AchievementMessage)
  Handle<GameObject> MessageBox;
  Handle<Text> AchievementTitle, AchievementValue, AchievementDescription;  // in the player's language
  Handle<Text> AchievementGlossText;  // left empty: the lines above already speak the player's language

  void Start() override;
  void Update() override;

 private:
  Routine HideAfter();
};

}  // namespace fp
