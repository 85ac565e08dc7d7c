// Level start-up and the per-frame level achievements.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/game/train/train_fixture.h"
#include "tests/game/train/views_fixture.h"

namespace fp::testing {
namespace {

// Loads a small driving level under different stored preferences and scene options and checks what
// its first frames leave behind. Preferences and seams have to be set before Load, because Load
// builds the scene and runs the first frame at once. The fixture empties the store and the seams
// once per test, not per Load, so a test that loads repeatedly carries its settings over, while
// the train and roster are built anew.
class StartTest : public TrainTest {};

TEST_F(StartTest, TrainSetsOutHalfAStepAboveTheSceneSpeed) {
  const std::pair<float, float> cases[] = {{0.0f, 0.5f}, {5.0f, 5.5f}, {41.0f, 41.0f}};
  for (auto [given, expected] : cases) {
    TrainSceneOptions options;
    options.initialSpeed = given;
    Load(options);
    EXPECT_FLOAT_EQ(Train().CurrentSpeed, expected) << given;
  }
}

// The scene's 12 is dropped rather than raised to 12.5. The follower is checked too, because it
// holds a speed of its own that must agree with the controller's.
TEST_F(StartTest, StartStoppedStillLeavesHalfAStep) {
  Prefs::SetString("StartStopped", "True");
  TrainSceneOptions options;
  options.initialSpeed = 12.0f;
  Load(options);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 0.5f);
  EXPECT_FLOAT_EQ(Train().SplineWalkerNew->speed(), 0.5f);
}

struct EngineChoiceCase {
  const char* level;
  int stored;  // -1: no key
  int shown;
};

TEST_F(StartTest, TheStoredEngineIsOneBelowTheEngineShown) {
  // FarmLand with 11 stored shows 12; 69 would give 70, which is outside the roster, so it wraps
  // to 0. Without a key the level picks: 9 in FarmLand, 12 in EnglishCountry. KidsScene shows 32
  // even though 4 is stored.
  const EngineChoiceCase cases[] = {
      {"FarmLand", 11, 12},     {"FarmLand", -1, 9},  {"EnglishCountry", -1, 12},
      {"EnglishCountry", 4, 5}, {"KidsScene", 4, 32}, {"FarmLand", 69, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.stored));
    // The store outlives each Load; without this the second row, which has no key, would read the
    // 11 of the first.
    Prefs::DeleteAll();
    if (c.stored >= 0) Prefs::SetInt("SelectedEngine", c.stored);
    TrainSceneOptions options;
    options.level = c.level;
    Load(options);
    EXPECT_EQ(Train().SelectedEngine, c.shown);
    EXPECT_TRUE(Train().Engines[static_cast<size_t>(c.shown)]->activeSelf());
  }
}

TEST_F(StartTest, WithoutRealSpeedEveryTopSpeedIs40ForTheLevel) {
  Load();
  for (const auto& e : scene.info->TrainInformation) EXPECT_FLOAT_EQ(e->BendyTopSpeed, 40.0f) << e->EngineName;
  EXPECT_FALSE(Train().RealSpeed);

  Prefs::SetString("RealSpeed", "True");
  // This Load builds the roster entries again from the shipped rows, so the 40 set by the first
  // run does not linger in entry 27.
  Load();
  EXPECT_TRUE(Train().RealSpeed);
  EXPECT_FLOAT_EQ(scene.info->TrainInformation[27]->BendyTopSpeed, ShippedRosterRows()[27].BendyTopSpeed);
}

TEST_F(StartTest, TotalsAndWeatherComeFromTheStore) {
  Prefs::SetInt("Score", 120);
  Prefs::SetInt("DistanceTraveled", 33);
  Prefs::SetInt("Crashes", 4);
  Prefs::SetString("Night", "True");
  // Score is static and survives a scene load; this leftover shows that start-up replaces it with
  // the stored 120.
  TrainController::Score = 999.5f;
  Load();
  EXPECT_FLOAT_EQ(TrainController::Score, 120.0f);
  EXPECT_FLOAT_EQ(TrainController::DistanceTraveled, 33.0f);
  EXPECT_EQ(TrainController::Crashes, 4);
  EXPECT_EQ(Prefs::GetString("Night"), "False");
  EXPECT_EQ(Prefs::GetString("Rain"), "False");
  EXPECT_FALSE(Train().Subway);
}

TEST_F(StartTest, SubwayLevelRunsAtNightInSubwayMode) {
  TrainViews* views = nullptr;
  TrainSceneOptions options;
  options.level = "Subway";
  // The view objects must exist before Load runs the first frame, when start-up switches the
  // cameras. The new train is already in scene when this callback runs.
  Load(options, [&](World& w) { views = AddViewObjects(w, *scene.train); });
  EXPECT_TRUE(Train().Subway);
  EXPECT_EQ(Prefs::GetString("Night"), "True");
  EXPECT_FALSE(Train().CameraMain->activeSelf());
  EXPECT_TRUE(views->Find(train::kInsideCabViews[13].camera)->activeSelf()) << "the R160's inside view";
}

TEST_F(StartTest, PlayerTrainReportsTheLevelItStarts) {
  Analytics::SetEnabled(true);
  TrainSceneOptions options;
  options.level = "Japan";
  options.opposite = true;
  // The option only builds the opposite train; this key keeps it active. Without it the single
  // line would prove nothing about the opposite train.
  Prefs::SetString("OppositeTrain", "True");
  Load(options);
  std::ifstream in(analyticsFile_);
  std::string line, all;
  int lines = 0;
  while (std::getline(in, line)) all += line, ++lines;
  EXPECT_EQ(lines, 1) << "the opposite train sends nothing";
  EXPECT_NE(all.find("\"StartLevel\""), std::string::npos) << all;
  EXPECT_NE(all.find("\"Scene\":\"Japan\""), std::string::npos) << all;
}

TEST_F(StartTest, ShuntingYardShowsTheEmptySet) {
  TrainSceneOptions options;
  options.level = "ShuntingYard";
  Load(options);
  EXPECT_EQ(Train().CarIndex, 28);
  // Set 28 has one car in this scene (1 + 28 % 2 = 1), so the front car is the whole set.
  EXPECT_TRUE(Train().CarSets[28].front()->activeSelf());
}

TEST_F(StartTest, OppositeTrainStaysAwayUnlessOpposingTrafficIsOn) {
  TrainSceneOptions options;
  options.opposite = true;
  Load(options);
  EXPECT_FALSE(scene.opposite->gameObject()->activeSelf());

  Prefs::SetString("OppositeTrain", "True");
  Load(options);
  ASSERT_TRUE(scene.opposite->gameObject()->activeSelf());
  Train().SelectedEngine = 20;
  Frames(1);
  EXPECT_EQ(scene.opposite->SelectedEngine, Train().SelectedEngine) << "it copies the player's engine";
  EXPECT_FLOAT_EQ(scene.opposite->CurrentSpeed, 10.0f);
}

TEST_F(StartTest, MissingLoaderIsLoggedAndStartGoesOn) {
  TrainSceneOptions options;
  options.withAdController = false;
  Load(options);
  EXPECT_EQ(Log::Count("TrainController.Start found null AdController"), 1u);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 0.5f);
}

TEST_F(StartTest, FailingInterstitialPreloadIsLoggedAndStartGoesOn) {
  TrainSeams::Get().sceneLoading.PreloadInterstitial = [](GameObject&) { throw std::runtime_error("no ad network"); };
  Load();
  EXPECT_EQ(Log::Count("no ad network"), 1u);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 0.5f);
}

TEST_F(StartTest, AllElevenLevelsEarnTheTrainTitle) {
  AchievementLog log;
  log.preset = {"玩具   ", "飞机     ", "隧道      ", "印度    ", "峰峦迭送  ",
                "城市   ", "大师    ",  "农场    ",   "茶叶  ",   "沙漠   "};
  log.Install();
  Load();
  EXPECT_FALSE(log.Has("火车      "));
  // The installed functions refer to log itself, so the eleventh title counts on the next Load
  // without another Install.
  log.preset.push_back("日本    ");
  Load();
  EXPECT_TRUE(log.Has("火车      "));
}

struct LapCase {
  const char* level;
  bool firstLapEarned;
  SplineDirection direction;
  const char* earned;  // nullptr: nothing
};

TEST_F(StartTest, LapsAfterAMinuteEarnTheLevelAchievements) {
  const LapCase cases[] = {
      {"FarmLand", false, SplineDirection::Forward, "完成      "},
      {"Desert", true, SplineDirection::Forward, "沙漠   "},
      {"Japan", true, SplineDirection::Forward, "日本    "},
      {"CustomEnvironment", false, SplineDirection::Forward, nullptr},
      {"CustomEnvironment", true, SplineDirection::Forward, nullptr},
      {"FarmLand", false, SplineDirection::Backward, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.level) + (c.firstLapEarned ? " after first lap" : ""));
    AchievementLog log;
    if (c.firstLapEarned) log.preset = {"完成      "};
    log.Install();
    TrainSceneOptions options;
    options.level = c.level;
    Load(options);
    // Stopping the train keeps it where the next lines put it, so no real lap is driven during the
    // 61 seconds.
    Train().StartStopped();
    Train().SplineWalkerNew->SetPosition(10.0f);
    Train().SplineWalkerNew->SetDirection(c.direction);
    RunFor(59.0, 0.25f);
    EXPECT_TRUE(log.earned.empty()) << "not before a minute has passed";
    RunFor(2.0, 0.25f);
    if (c.earned) {
      EXPECT_TRUE(log.Has(c.earned));
      // A title may be recorded in several frames, because the log calls a title earned only if it
      // is in preset; which titles came matters, not how many.
      for (const auto& e : log.earned) EXPECT_EQ(e, c.earned);
    } else {
      EXPECT_TRUE(log.earned.empty()) << log.earned.front();
    }
    // True only for the first row, where the general lap title is new. Entry 9 is the engine
    // FarmLand shows when none is stored.
    EXPECT_EQ(scene.info->TrainInformation[9]->LoopCompleted, c.earned && !c.firstLapEarned);
  }
}

TEST_F(StartTest, KidsSceneEarnsItsTitleEveryFrame) {
  AchievementLog log;
  log.Install();
  TrainSceneOptions options;
  options.level = "KidsScene";
  Load(options);
  Frames(3);
  // Load runs one frame and Frames(3) three more, which makes four.
  EXPECT_EQ(std::count(log.earned.begin(), log.earned.end(), "成就达人       "), 4);
}

}  // namespace
}  // namespace fp::testing
