// Speed steps, their bounds, the followers they drive, and the totals of the physics step.
#include <gtest/gtest.h>

#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

// Drives a loaded level through the speed controls and the physics step and checks the resulting
// speeds and totals. Load also runs the start-up frame, so a train begins at 0.5 and not at rest.
// The controller keeps a signed speed, while its followers get a magnitude and a direction. Score
// and DistanceTraveled are static, so tests set them or rely on start-up reading an empty store.
class SpeedTest : public TrainTest {};

struct BoundCase {
  const char* realSpeed;  // stored setting, nullptr: none
  float entryTopSpeed;    // BendyTopSpeed of the shown engine in the scene
  float highest, lowest;
};

// A step is taken while the speed is not yet past the bound, so the last one overshoots. With a
// top speed of 30, 30.0 still steps to 30.5; with 12.25, 12.0 steps to 12.5 and stays there.
TEST_F(SpeedTest, HoldingEitherControlEndsHalfAStepPastTheTopSpeed) {
  const BoundCase cases[] = {
      {nullptr, 30.0f, 40.5f, -40.5f},
      {"False", 30.0f, 40.5f, -40.5f},
      {"True", 30.0f, 30.5f, -30.5f},
      {"True", 12.25f, 12.5f, -12.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.realSpeed ? c.realSpeed : "none");
    Prefs::DeleteAll();
    if (c.realSpeed) Prefs::SetString("RealSpeed", c.realSpeed);
    Prefs::SetInt("SelectedEngine", 11);
    std::vector<RosterRow> rows = ShippedRosterRows();
    // Stored index 11 shows engine 12, so row 12 holds the top speed that counts.
    rows[12].BendyTopSpeed = c.entryTopSpeed;
    TrainSceneOptions options;
    options.rows = rows;
    Load(options);
    for (int i = 0; i < 200; ++i) Train().GoFaster();
    EXPECT_FLOAT_EQ(Train().CurrentSpeed, c.highest);
    // Going from 40.5 to -40.5 takes 162 half steps, so 400 calls press well against the lower
    // bound.
    for (int i = 0; i < 400; ++i) Train().GoSlower();
    EXPECT_FLOAT_EQ(Train().CurrentSpeed, c.lowest);
  }
}

TEST_F(SpeedTest, EveryFollowerTakesTheEngineSpeedAndTurnsBelowZero) {
  Load();
  TrainController& t = Train();
  ASSERT_FLOAT_EQ(t.CurrentSpeed, 0.5f);
  t.GoSlower();
  EXPECT_FLOAT_EQ(t.SplineWalkerNew->speed(), 0.0f);
  EXPECT_EQ(t.SplineWalkerNew->direction(), SplineDirection::Forward) << "zero still counts as forward";
  t.GoSlower();
  // The list holds the cars of every set, hidden ones included. A speed of -0.5 reads as 0.5 with
  // direction Backward.
  for (const auto& f : scene.cars) {
    EXPECT_FLOAT_EQ(f->speed(), 0.5f);
    EXPECT_EQ(f->direction(), SplineDirection::Backward);
  }
  EXPECT_EQ(t.TenderController->direction(), SplineDirection::Backward);
  EXPECT_FLOAT_EQ(t.TenderController->speed(), 0.5f);
}

// -10.5 must give -10, where rounding down would give -11.
TEST_F(SpeedTest, GetSpeedTruncatesTowardZero) {
  Load();
  const std::pair<float, int> cases[] = {{-0.5f, 0}, {10.5f, 10}, {-10.5f, -10}, {0.0f, 0}};
  for (auto [speed, whole] : cases) {
    Train().CurrentSpeed = speed;
    EXPECT_EQ(Train().GetSpeed(), whole) << speed;
  }
}

TEST_F(SpeedTest, RunningBackwardAddsTheSameTotalsAsForward) {
  Load();
  auto totalsAfterOneSecond = [&](float speed) {
    Train().CurrentSpeed = speed;
    // One step up and one down return 10 to 10 by way of 10.5, and hand the speed to the followers
    // on the way.
    Train().GoFaster();
    Train().GoSlower();
    TrainController::Score = 0.0f;
    TrainController::DistanceTraveled = 0.0f;
    for (int i = 0; i < 50; ++i) Train().FixedUpdate();
    return std::pair(TrainController::Score, TrainController::DistanceTraveled);
  };
  const auto forward = totalsAfterOneSecond(10.0f);
  const auto backward = totalsAfterOneSecond(-10.0f);
  EXPECT_EQ(forward, backward);
  EXPECT_NEAR(forward.first, 10.0 * 6 / 3600, 1e-6);
  // The increment is formed left to right in single precision from the six-digit factor.
  volatile float factor = 0.000277778f, step = 0.02f, speed = 10.0f, six = 6.0f;
  float expected = 0.0f;
  // Fifty additions, not one product: each addition rounds, and the exact comparison below needs
  // the same roundings.
  for (int i = 0; i < 50; ++i) expected += step * factor * speed * six;
  EXPECT_EQ(forward.first, expected);
  EXPECT_NE(0.000277778f, 1.0f / 3600.0f) << "the factor must stay the six-digit one";
}

TEST_F(SpeedTest, PhysicsStepWithoutEngineFollowerKeepsTotalsAndWarnsOnce) {
  Load();
  Train().SplineWalkerNew.reset();
  TrainController::Score = 3.0f;
  Frames(10);
  EXPECT_FLOAT_EQ(TrainController::Score, 3.0f);
  EXPECT_EQ(Log::Count("TrainController.FixedUpdate found null SplineWalkerNew"), 1u);
}

TEST_F(SpeedTest, TotalsGrowEveryPhysicsStepOfTheLevel) {
  Load();
  const float before = TrainController::DistanceTraveled;
  RunFor(1.0);
  EXPECT_GT(TrainController::DistanceTraveled, before);
  // Both totals start at 0 from the empty store and grow by the same amounts, so they must match
  // exactly.
  EXPECT_EQ(TrainController::Score, TrainController::DistanceTraveled);
}

}  // namespace
}  // namespace fp::testing
