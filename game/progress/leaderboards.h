// ShareScore: the totals screen (scene "Leaderboards"): achievement points, distance and crashes,
// and a submit button that posts all three to the games service's leaderboards and opens the
// leaderboard view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/services/games_services.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui.h"

namespace fp {

// "Menu.Distance" + ":" + the distance in km, or in mi (truncated) when not metric.
std::string DistanceLine(int32_t kilometres, bool metric);
// "Menu.Crashes" + ":" + the number.
std::string CrashesLine(int32_t crashes);

class ShareScore : public Behaviour {
 public:
  FP_COMPONENT(ShareScore)
  std::string LeaderBoard = "CgkIfootplate00pts";          // points leaderboard
  std::string CrashesLeaderBoard = "CgkIfootplate00crs";   // crashes leaderboard
  std::string DistanceLeaderBoard = "CgkIfootplate00dst";  // distance leaderboard
  bool authenticated = false;
  int32_t Score = 0, Crashes = 0, DistanceTraveled = 0;
  Handle<Text> ScoreText, CrashesText, DistanceText;
  bool Metric = true;
  std::string thisLanguageManager;
  // The leaderboard view: a panel and one label per row shown.
  Handle<GameObject> LeaderboardView;
  Handle<Text> LeaderboardTitle;
  std::vector<Handle<Text>> LeaderboardRows;
  // What was posted this visit: leaderboard id and value, in order.
  std::vector<std::pair<std::string, int64_t>> Posted;

  // Submit button.
  void PostAllScores();
  void PostScore();
  void PostScoreCrashes();
  void PostScoreDistance();
  void ReportScoreGoogle(int64_t value, const std::string& leaderboard);
  // Back button and close button of the view.
  void BackToMenu();
  void CloseLeaderboard();

  // The games service the screen uses (the local one, kept in the data folder).
  static GamesServices& Services();
  // Replaces it (tests); nullptr goes back to the local one.
  static void UseServices(GamesServices* services);

  void Start() override;
  void OnGUI() override;

 private:
  void Post(int32_t ShareScore::*value, std::string ShareScore::*leaderboard);
  void ShowView(const std::string& leaderboard);
};

// GoogleLeaderBoards: the score screen's stored totals (score, distance and crashes as the
// store keeps them) and a share button, drawn by the GUI pass where leaderboards are switched
// on. Sharing goes nowhere yet: the button only says so in the log.
class GoogleLeaderBoards : public Behaviour {
 public:
  FP_COMPONENT(GoogleLeaderBoards)
  // The font sizes of the share skin's button, box and text area at a screen width in pixels.
  struct SkinSizes {
    int button, box, textArea;
  };
  static SkinSizes FontSizesFor(int screenWidth);
  // The skin the button is drawn with, sized for the screen on every pass.
  struct Skin {
    GUIStyle button = GUIStyle::Button(), box = GUIStyle::Box(), textArea = GUIStyle::Label();
  };

  std::shared_ptr<const Picture> ShareButton;  // the picture on the share button
  Skin ShareGUISkin;
  int32_t Score = 0, Crashes = 0, DistanceTraveled = 0;
  bool ShowLeaderBoards = true;  // the screen offers the share button at all
  bool Metric = true;
  Handle<GameObject> LoadingText, LoadingBackground;  // the loading overlay: nothing is drawn under it
  Handle<Text> ScoreText, CrashesText, DistanceText;
  std::string LeaderBoard = "CgkIfootplate00shr";  // a fourth leaderboard; nothing is posted to it
  std::string thisLanguageManager;
  bool ShareButtonShown = false;  // the last pass drew the share button

  // The share button.
  void ShareScore();

  void Awake() override;
  void Start() override;
  void OnGUI() override;
};

}  // namespace fp
