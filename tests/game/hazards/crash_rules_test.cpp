// The rules of crashes as tables: when a train comes off, where it is put back, how heavy it is.
#include <gtest/gtest.h>

#include "game/hazards/crash_rules.h"

namespace fp::hazards {
namespace {

// The middle fields follow the argument order of ShouldDerail, from crashesEnabled to level.
struct DerailCase {
  const char* what;
  bool crashesEnabled;
  float speed, topSpeed;
  int rosterIndex;
  float lastRot;
  const char* level;
  bool derails;
};

// Each row expected to stay on the track fails exactly one condition, so a failure points to one
// rule. Both limits are inclusive: with a top speed of 40, 38.0 is fast enough and 37.99 is not,
// and an angle equal to the threshold derails. For the engine with a top speed of 19, 17 is
// already enough.
TEST(CrashRulesTest, DerailmentNeedsSpeedAngleAndTheLevelsThreshold) {
  const DerailCase cases[] = {
      {"exactly top speed - 2 and exactly the threshold", true, 38.0f, 40.0f, 9, 9.0f, "BendySandBox", true},
      {"just below top speed - 2", true, 37.99f, 40.0f, 9, 30.0f, "BendySandBox", false},
      {"just inside the threshold", true, 40.0f, 40.0f, 9, 8.99f, "Metro", false},
      {"the hand car never comes off", true, 40.0f, 40.0f, 62, 60.0f, "FarmLand", false},
      {"the yard never derails", true, 40.0f, 40.0f, 9, 179.0f, "ShuntingYard", false},
      {"derailments switched off", false, 40.0f, 40.0f, 9, 30.0f, "FarmLand", false},
      {"the subway's tight threshold", true, 19.0f, 19.0f, 47, 0.6f, "Subway", true},
      {"just inside it", true, 19.0f, 19.0f, 47, 0.59f, "Subway", false},
      {"EnglishCountry at 8", true, 27.5f, 27.0f, 12, 8.0f, "EnglishCountry", true},
      {"the real top speed of a slow engine", true, 17.0f, 19.0f, 10, 12.0f, "BendySandBox", true},
      {"a level without a row takes 9", true, 40.0f, 40.0f, 9, 8.5f, "CustomEnvironment", false},
  };
  for (const DerailCase& c : cases)
    EXPECT_EQ(ShouldDerail(c.crashesEnabled, c.speed, c.topSpeed, c.rosterIndex, c.lastRot, c.level), c.derails)
        << c.what;
}

TEST(CrashRulesTest, ThresholdTableHasEveryNamedLevelAndADefault) {
  EXPECT_FLOAT_EQ(DerailThresholdFor("MountainTrail"), 5.0f);
  EXPECT_FLOAT_EQ(DerailThresholdFor("KidsScene"), 10.0f);
  EXPECT_FLOAT_EQ(DerailThresholdFor("IndianScene"), 3.5f);
  EXPECT_FLOAT_EQ(DerailThresholdFor("AirportRun"), 2.5f);
  EXPECT_FLOAT_EQ(DerailThresholdFor("BendySandBox"), 9.0f);
  // The yard returns a marker rather than an angle, hence the exact comparison; even 179 degrees
  // does not derail there.
  EXPECT_EQ(DerailThresholdFor("ShuntingYard"), kNoDerailment);
}

// 209.9 - 200 gives 9.9, which is below 10 and becomes 100, while 210 gives exactly 10 and is
// kept. The move after a buffer stop has no such floor: 20 - 40 is returned as -20.
TEST(CrashRulesTest, RecoveryMovesBack40AfterABufferStopAnd200OrTo100Otherwise) {
  struct Case {
    float position;
    bool trackEnd;
    float expected;
  } cases[] = {
      {205.0f, false, 100.0f},  // 5 is below 10
      {210.0f, false, 10.0f},   // exactly 10 stays
      {209.9f, false, 100.0f}, {900.0f, false, 700.0f},
      {500.0f, true, 460.0f},  {20.0f, true, -20.0f},  // the follower clamps or wraps it, as for any position
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RecoveryPosition(c.position, c.trackEnd), c.expected) << c.position;
}

// The first number counts in tonnes, with thousands commas dropped and leading words skipped:
// "1,150 t" becomes 1150 * 1000 kilograms. Text without a number, and a weight of zero, give the
// fallback of 1234.
TEST(CrashRulesTest, WeightsAreReadFromTheDataSheetText) {
  struct Case {
    const char* text;
    float kilograms;
  } cases[] = {
      {"96 t", 96000.0f}, {"1,150 t", 1150000.0f}, {"about 20 t", 20000.0f}, {"22.5 t", 22500.0f},
      {"", 1234.0f},      {"heavy", 1234.0f},      {"0 t", 1234.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TonnesTextToKilograms(c.text, 1234.0f), c.kilograms) << c.text;
}

}  // namespace
}  // namespace fp::hazards
