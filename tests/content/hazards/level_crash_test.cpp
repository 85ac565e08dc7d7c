// Crashes in the shipped levels as the game builds them: the sandbox siding's buffer stop
// throws the train back and the recovery moves it back 40; an uncoupled steam train throws only
// its engine and tender; the crash handler and the stops are where the rules look for them.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/consist/couple_controller.h"
#include "game/hazards/crash_handler.h"
#include "game/hazards/stopper_controller.h"
#include "game/progress/achievement_status.h"
#include "game/train/train_controller.h"
#include "platform/core/state_sections.h"
#include "tests/support/headless_game.h"

namespace fp {
namespace {

class LevelCrashTest : public ::testing::Test {
 protected:
  LevelCrashTest() {
    AchievementStatus::ResetInMemoryState();
    TrainController::Crashed = false;
    TrainController::Crashes = 0;
  }
  ~LevelCrashTest() override {
    TrainController::Crashed = false;
    AchievementStatus::ResetInMemoryState();
  }
  // Seconds of the run, as a player counts them: a crash's slow motion stretches game time.
  void RunFor(double seconds, float frameTime) {
    const double end = world.clock().realtime + seconds - 1e-9;
    while (world.clock().realtime < end) world.Step(frameTime);
  }

  void LoadLevel(const char* scene) {
    world.scenes().LoadSceneNow(scene);
    RunFor(1.0, 1.0f / 30.0f);
    train = world.FindWithTag("Player")->GetComponent<TrainController>();
    handler = train->GetComponent<CrashHandler>();
    ASSERT_TRUE(handler);
  }

  // Keeps the train at a speed whatever the interface asks for.
  void Hold(float speed) {
    train->CurrentSpeed = speed;
    train->SplineWalkerNew->SetSpeed(speed);
    train->SplineWalkerNew->SetDirection(SplineDirection::Forward);
  }

  testing::HeadlessGame game;
  World& world = game.world;
  Handle<TrainController> train;
  Handle<CrashHandler> handler;
};

TEST_F(LevelCrashTest, TheSidingsBufferStopThrowsTheTrainBackAndRecoveryMovesItBack40) {
  LoadLevel("BendySandBox");
  GameObject* stop = world.Find("BufferStop");
  ASSERT_TRUE(stop && stop->GetComponent<StopperController>());
  Spline* siding = world.Find("SidingSpline")->GetComponent<Spline>();
  SplineFollower* engine = train->SplineWalkerNew.get();
  // Out on the siding, running at the stop (the junction button comes with the track work).
  engine->SetSpline(siding);
  engine->SetPosition(siding->length() - 60.0f);
  float crashedAt = -1.0f;
  for (int frame = 0; frame < 30 * 20 && !handler->Crashed; ++frame) {
    Hold(8.0f);
    crashedAt = engine->position();
    world.Step(1.0f / 30.0f);
  }
  ASSERT_TRUE(handler->Crashed);
  EXPECT_TRUE(handler->TrackEndCrash);
  EXPECT_TRUE(handler->GoBackAfterCrash);
  EXPECT_EQ(handler->MessageText(), "       Crashed!    ");
  EXPECT_EQ(TrainController::Crashes, 1);
  EXPECT_LT(Vector3::Distance(train->transform()->position(), stop->transform()->position()), 15.1f - 5.0f + 1.0f);
  nlohmann::json dump;
  for (const auto& [key, writer] : StateSections())
    if (key == "crash") dump = writer(world);
  EXPECT_EQ(dump["TrackEndCrash"], true);
  EXPECT_EQ(dump["Message"], "       Crashed!    ");
  RunFor(5.2, 1.0f / 30.0f);
  EXPECT_FALSE(handler->Crashed);
  EXPECT_EQ(engine->spline(), siding);
  EXPECT_NEAR(engine->position(), crashedAt - 40.0f, 1.0f);
  EXPECT_EQ(TrainController::Crashes, 1);
}

TEST_F(LevelCrashTest, AnUncoupledSteamTrainThrowsOnlyItsEngineAndTender) {
  LoadLevel("EnglishCountry");
  ASSERT_TRUE(train->GetTenderActive());
  auto* couple = train->GetComponent<CoupleController>();
  couple->IsFrontCoupled = false;
  couple->IsBackCoupled = false;
  handler->DoCrash(true);
  std::vector<std::string> thrown;
  for (const auto& w : handler->BodiesInPlay()) thrown.push_back(w.Vehicle->name);
  EXPECT_EQ(thrown, (std::vector<std::string>{"PlayerTrain", "PlayerTrainTenders"}));
  for (GameObject* car : world.FindGameObjectsWithTag("Cars"))
    EXPECT_EQ(std::find(thrown.begin(), thrown.end(), car->name), thrown.end()) << car->name;
  RunFor(5.2, 1.0f / 30.0f);
  EXPECT_FALSE(handler->Crashed);
  EXPECT_TRUE(train->TenderController->enabled());
}

}  // namespace
}  // namespace fp
