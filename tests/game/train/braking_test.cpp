// Braking and restarting: how many steps the timed routines take and where they end.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

class BrakingTest : public TrainTest {
 protected:
  // Runs frames of 0.01 s and records the time of every speed change, until the speed rests.
  std::vector<double> RecordSteps(double seconds) {
    std::vector<double> at;
    float last = Train().CurrentSpeed;
    const double end = world.clock().time + seconds;
    while (world.clock().time < end) {
      world.Step(0.01f);
      if (Train().CurrentSpeed != last) at.push_back(world.clock().time);
      last = Train().CurrentSpeed;
    }
    return at;
  }
  void SetSpeed(float speed) {
    Train().CurrentSpeed = speed - 0.5f;
    Train().GoFaster();
  }
};

struct BrakeCase {
  float from;
  size_t steps;
  double seconds;  // when the last step happens
  float end;
};

TEST_F(BrakingTest, StopTrainStepsToZeroAtItsPace) {
  const BrakeCase cases[] = {{10.0f, 20, 4.0, 0.0f}, {-3.0f, 6, 1.5, 0.0f}, {0.3f, 1, 0.2, -0.2f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    Load();
    Train().StartStopped();
    SetSpeed(c.from);
    const double start = world.clock().time;
    Train().StopTrain();
    const auto steps = RecordSteps(6.0);
    ASSERT_EQ(steps.size(), c.steps);
    EXPECT_NEAR(steps.back() - start, c.seconds, 0.05);
    EXPECT_FLOAT_EQ(Train().CurrentSpeed, c.end);
    EXPECT_EQ(Train().runningRoutines(), 0);
    EXPECT_FALSE(Train().BreakesAdjusted);
    // Restarting after the brake brings nothing into motion.
    Train().StartTrain();
    EXPECT_TRUE(RecordSteps(2.0).empty());
  }
}

TEST_F(BrakingTest, StopTrainAtStandstillStartsNothing) {
  Load();
  Train().StartStopped();
  Train().StopTrain();
  EXPECT_EQ(Train().runningRoutines(), 0);
  EXPECT_EQ(Train().StopSpeed, 0);
  Train().StartTrain();
  EXPECT_EQ(Train().runningRoutines(), 0);
}

TEST_F(BrakingTest, StartTrainBringsASpeedBelowZeroBackUp) {
  Load();
  Train().StartStopped();
  SetSpeed(0.3f);
  Train().StopTrain();
  RecordSteps(1.0);
  ASSERT_FLOAT_EQ(Train().CurrentSpeed, -0.2f);
  Train().StartTrain();  // StopSpeed is 0: nothing starts
  EXPECT_EQ(Train().runningRoutines(), 0);
  Train().StopSpeed = 1;
  Train().StartTrain();
  EXPECT_EQ(RecordSteps(1.0).size(), 1u);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 0.3f);
}

TEST_F(BrakingTest, TwoBrakesStepIndependently) {
  Load();
  Train().StartStopped();
  SetSpeed(10.0f);
  Train().StopTrain();
  Train().StopTrain();
  EXPECT_EQ(Train().runningRoutines(), 2);
  const auto steps = RecordSteps(4.0);
  EXPECT_LT(steps.back(), 2.5) << "twice the pace";
  // Both saw 0.5 before their last wait, so the second one steps past zero.
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, -0.5f);
  EXPECT_EQ(Train().runningRoutines(), 0);
}

}  // namespace
}  // namespace fp::testing
