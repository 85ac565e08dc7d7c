// The braking sums the driver aids draw: the brake steps half a unit per wait, each wait rounded
// up to whole frames with a frame between steps.
#include <gtest/gtest.h>

#include "game/ui/driver_aids.h"

namespace fp {
namespace {

TEST(DriverAids, AStepTakesItsWaitInWholeFramesAndOneMore) {
  struct Case {
    float wait, frame, interval;
  };
  const Case cases[] = {
      {0.2f, 1.0f / 60.0f, 13.0f / 60.0f},  // twelve frames reach the wait, the next step a frame later
      {0.1f, 1.0f / 60.0f, 7.0f / 60.0f},
      {0.2f, 0.03f, 0.24f},  // 0.2 needs seven frames of 0.03
      {0.2f, 0.0f, 0.2f},    // no frame time: the bare wait
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DriverAids::StepInterval(c.wait, c.frame), c.interval, 1e-5f) << c.wait << " " << c.frame;
}

TEST(DriverAids, BrakingDistanceIsTheSumOverTheSteps) {
  struct Case {
    float speed, interval, distance;
  };
  const Case cases[] = {
      {0.0f, 0.2f, 0.0f},
      {0.5f, 0.2f, 0.1f},  // one step at 0.5
      {2.0f, 0.2f, (2.0f + 1.5f + 1.0f + 0.5f) * 0.2f},
      {20.0f, 0.2f, 410.0f * 0.2f},  // forty steps: 40 × 20 − 0.5 × (0 + … + 39)
      {-3.0f, 0.1f, (3.0f + 2.5f + 2.0f + 1.5f + 1.0f + 0.5f) * 0.1f},  // backward runs as far
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DriverAids::BrakingDistanceFor(c.speed, c.interval), c.distance, 1e-3f) << c.speed;
  // Slowing to below 38 from 40 takes five steps (40, 39.5, 39, 38.5, 38).
  EXPECT_NEAR(DriverAids::DistanceToSlowBelow(40.0f, 38.0f, 0.2f), (40 + 39.5f + 39 + 38.5f + 38) * 0.2f, 1e-3f);
}

TEST(DriverAids, SpeedsReadInTheDriversUnits) {
  EXPECT_EQ(DriverAids::SpeedText(16.0f, true), "96 km/h");
  EXPECT_EQ(DriverAids::SpeedText(16.0f, false), "60 mph");
  EXPECT_EQ(DriverAids::SpeedText(-5.0f, true), "30 km/h");
}

}  // namespace
}  // namespace fp
