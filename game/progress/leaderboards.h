// ShareScore: the totals screen (scene "Leaderboards"): achievement points, distance and crashes,
// and a submit button that posts all three to the games service's leaderboards and opens the
// leaderboard view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/services/games_services.h"
#include "platform/ui/ui.h"

namespace fp {

// "Menu.Distance" + ":" + the distance in km, or in mi (truncated) when not metric.
std::string DistanceLine(int32_t kilometres, bool metric);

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

}  // namespace fp
