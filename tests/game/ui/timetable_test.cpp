// The timetable's booking and scoring: the booked driver stops at the board, keeps to the
// curve's speed, and the stars follow the thresholds the README gives.
#include <gtest/gtest.h>

#include "game/ui/timetable.h"

namespace fp {
namespace {

TimetableRun::Driving Sandbox() {
  TimetableRun::Driving d;
  d.TopSpeed = 40.0f;
  d.CurveSpeed = 37.5f;
  d.BrakeWait = 13.0f / 60.0f;  // 0.2 s in whole frames and one more
  return d;
}

// The speed over each stretch of the booked run's trace.
std::vector<std::pair<float, float>> Speeds(const TimetableRun::Leg& leg) {
  std::vector<std::pair<float, float>> speeds;
  for (size_t i = 1; i < leg.Trace.size(); ++i) {
    const auto& [d0, t0] = leg.Trace[i - 1];
    const auto& [d1, t1] = leg.Trace[i];
    if (t1 > t0) speeds.emplace_back(d0, (d1 - d0) / (t1 - t0));
  }
  return speeds;
}

TEST(TimetableBooking, TheBookedDriverComesToRestAtTheBoard) {
  // Short legs never reach the top speed, long ones cruise at it; each ends within one brake
  // step's run of the board, never far past it.
  for (const float length : {40.0f, 154.0f, 600.0f, 3000.0f}) {
    const TimetableRun::Leg leg = TimetableRun::BookLeg(length, Sandbox(), {});
    EXPECT_NEAR(leg.Distance, length, 40.0f * Sandbox().BrakeWait) << length;
    EXPECT_GT(leg.BrakeAfter, 0.0f) << length;
    EXPECT_LT(leg.BrakeAfter, leg.Seconds) << length;
    EXPECT_GT(leg.Seconds, length / 40.0f) << "no faster than the top speed all the way";
  }
  // The long leg runs most of its way at the top speed.
  const TimetableRun::Leg leg = TimetableRun::BookLeg(3000.0f, Sandbox(), {});
  float fastest = 0.0f;
  for (const auto& [d, v] : Speeds(leg)) fastest = std::max(fastest, v);
  EXPECT_NEAR(fastest, 40.0f, 0.5f);
  EXPECT_LT(leg.Seconds, 3000.0f / 40.0f * 1.4f);
}

TEST(TimetableBooking, ALimitedCurveIsTakenAtItsSpeedAndCostsTime) {
  const auto curve = [](float d) { return d >= 1500.0f && d <= 1800.0f; };
  const TimetableRun::Leg open = TimetableRun::BookLeg(3000.0f, Sandbox(), {});
  const TimetableRun::Leg limited = TimetableRun::BookLeg(3000.0f, Sandbox(), curve);
  EXPECT_GT(limited.Seconds, open.Seconds);
  for (const auto& [d, v] : Speeds(limited))
    if (curve(d)) {
      EXPECT_LE(v, 37.5f + 1e-3f) << "at " << d;
    }
}

TEST(TimetableScoring, StarsFollowTheThresholds) {
  struct TimeCase {
    float late;
    int stars;
  };
  for (const TimeCase& c : {TimeCase{-40, 3}, {0, 3}, {0.4f, 3}, {1, 2}, {30, 2}, {31, 1}, {90, 1}, {91, 0}})
    EXPECT_EQ(TimetableRun::TimeStars(c.late), c.stars) << c.late;
  struct PlaceCase {
    float metres;
    int stars;
  };
  for (const PlaceCase& c : {PlaceCase{0, 3}, {-5, 3}, {5.1f, 2}, {-15, 2}, {40, 1}, {40.5f, 0}})
    EXPECT_EQ(TimetableRun::PlaceStars(c.metres), c.stars) << c.metres;
}

TEST(TimetableScoring, TimesReadAsMinutesAndSeconds) {
  EXPECT_EQ(TimetableRun::ClockText(0.0f), "0:00");
  EXPECT_EQ(TimetableRun::ClockText(65.4f), "1:05");
  EXPECT_EQ(TimetableRun::ClockText(-5.0f), "-0:05");
  EXPECT_EQ(TimetableRun::ClockText(3600.0f), "60:00");
}

}  // namespace
}  // namespace fp
