// The train's wheels, rods and animator rigs through the program: each engine's rig runs at the
// rate its row gives for the speed, forward and backing up; a rig asked again for the clip it
// plays keeps running instead of starting over; braking stands the wheels still.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

// Shows roster index `engine` (the chooser stores the index before it) on the English line; a
// script that picks another engine on the way says so with `picksAnother`.
json RunEngine(const std::string& name, int engine, const std::string& script, double seconds,
               bool picksAnother = false) {
  const auto dir = FreshDataDir("animation-" + name);
  const auto dump = dir / "state.json";
  const auto scriptFile = dir / "script.txt";
  std::ofstream(scriptFile) << script;
  const auto r = RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", std::to_string(seconds),
                               "--data-dir", dir.string(), "--dump-state", dump.string(), "--script",
                               scriptFile.string(), "--set-pref", "SelectedEngine", "int", std::to_string(engine - 1)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  json state = json::parse(in);
  EXPECT_EQ(state["train"]["SelectedEngine"] != engine, picksAnother);
  return state;
}

constexpr const char* kBackUp = "0.5 pointer down 640 300\n0.55 pointer up 640 300\n0.6 set SpeedSlider -10\n";
constexpr const char* kBrake = "5.9 pointer move 600 300\n6.0 click BreakButton\n";

struct RateCase {
  int engine;
  bool backing;      // run at -10 instead of setting out at 5
  const char* rig;   // the rig's kind
  const char* clip;  // what the engine's rig plays
  double perSpeed;   // its rate divided by the speed
};

// Runs every case and checks its rig's clip and rate.
void ExpectRates(const std::vector<RateCase>& cases) {
  for (const RateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.engine) + (c.backing ? " backing" : " forward"));
    const json state = RunEngine("rate-" + std::to_string(c.engine) + (c.backing ? "-back" : ""), c.engine,
                                 c.backing ? kBackUp : "", c.backing ? 11.0 : 3.0);
    const double v = state["train"]["CurrentSpeed"].get<double>();
    ASSERT_EQ(v, c.backing ? -10.0 : 5.0);
    const json& a = state["animation"];
    EXPECT_EQ(a["Rig"], c.rig);
    EXPECT_TRUE(a["WheelsTurning"].get<bool>());
    ASSERT_FALSE(a["Rigs"].empty());
    for (const json& rig : a["Rigs"]) {
      EXPECT_EQ(rig["Clip"], c.clip);
      EXPECT_NEAR(rig["Rate"].get<double>(), v * c.perSpeed, 1e-4);
      if (rig.contains("Reverse")) {
        EXPECT_EQ(rig["Reverse"], c.backing);
      }
      // Asked for the same clip every frame, the rig kept running: it is as far into the clip as
      // the rate has carried it over seconds, not over a frame.
      EXPECT_GT(std::abs(rig["Time"].get<double>()), std::abs(v * c.perSpeed) * 0.9);
    }
    if (c.engine != 9) {
      EXPECT_GE(a["VehiclesWithWheels"].get<int>(), 3) << "tender and cars roll too";
    }
  }
}

TEST(TrainAnimationProgramTest, EveryRigRunsAtItsRateForTheSpeedGoingForward) {
  ExpectRates({
      {12, false, "Legacy", "Rods", 1.0 / 1.4},
      {31, false, "Legacy", "Rods", 0.5},
      {41, false, "Legacy", "Rods", 1.0 / 3.0},
      {53, false, "ClipAnimator", "gear", 0.2},
      {58, false, "ClipAnimator", "WheelsForward", 0.25},
      {60, false, "ClipAnimator", "wheels", 0.25},
      {68, false, "FlagAnimator", "Forward", 0.25},
      {9, false, "Rolling", "Wheels", 1.0},
  });
}

TEST(TrainAnimationProgramTest, EveryRigRunsAtItsRateForTheSpeedBackingUp) {
  ExpectRates({
      {12, true, "Legacy", "Rods", 1.0 / 1.4},
      {53, true, "ClipAnimator", "gearReverse", -0.2},
      {58, true, "ClipAnimator", "WheelsReverse", -0.25},
      {60, true, "ClipAnimator", "wheelsReverse", -0.25},
      {68, true, "FlagAnimator", "Reverse", -0.25},
  });
}

TEST(TrainAnimationProgramTest, TheHandCarCrewPumpsWithTheSpeed) {
  const json state = RunEngine("hand-car", 62, kBackUp, 11.0);
  ASSERT_EQ(state["train"]["CurrentSpeed"], -10.0);
  const json& a = state["animation"];
  EXPECT_EQ(a["Rig"], "HandCar");
  std::map<std::string, std::string> clips;
  for (const json& rig : a["Rigs"]) {
    clips[rig["Object"]] = rig["Clip"];
    EXPECT_NEAR(rig["Rate"].get<double>(), 2.5, 1e-4) << "|v| x 0.25 either way";
  }
  EXPECT_EQ(clips, (std::map<std::string, std::string>{{"HandCarHandle", "HandCarHandle"},
                                                       {"HandCarWheel1", "HandCarWheel1"},
                                                       {"HandCarWheel2", "HandCarWheel1"},
                                                       {"HandCarDriver1", "HardCarOldSteamAnimation"},
                                                       {"HandCarDriver2", "HardCarOverallsAnimation"}}));
}

TEST(TrainAnimationProgramTest, BrakingStandsTheWheelsStill) {
  for (int engine : {12, 53, 9}) {
    SCOPED_TRACE(engine);
    const json braking = RunEngine("brake-" + std::to_string(engine), engine, kBrake, 6.1);
    ASSERT_TRUE(braking["driving"]["BreaksOn"].get<bool>());
    ASSERT_GT(braking["train"]["CurrentSpeed"].get<double>(), 0.0);
    EXPECT_FALSE(braking["animation"]["WheelsTurning"].get<bool>());
    for (const json& rig : braking["animation"]["Rigs"]) EXPECT_EQ(rig["Rate"], 0.0);
  }
  // The LMS engine's rig keeps its rate: only the rods of the other rigs stop.
  const json lms = RunEngine("brake-68", 68, kBrake, 6.1);
  ASSERT_TRUE(lms["driving"]["BreaksOn"].get<bool>());
  EXPECT_GT(lms["animation"]["Rigs"][0]["Rate"].get<double>(), 0.0);
}

// The engine picked on the way rolls with the train from then on, its tender and cars too.
TEST(TrainAnimationProgramTest, AnEnginePickedOnTheWayRollsWithTheTrain) {
  const json next = RunEngine("picked-next", 12, "1.0 click EngineButton\n", 3.0, true);
  const double v = next["train"]["CurrentSpeed"].get<double>();
  ASSERT_EQ(v, 5.0);
  const json& a = next["animation"];
  EXPECT_GE(a["VehiclesWithWheels"].get<int>(), 3);
  int wheels = 0;
  for (const json& rig : a["Rigs"])
    if (rig["Kind"] == "Animation" && rig["Clip"] == "Wheels") {
      ++wheels;
      EXPECT_TRUE(rig["Playing"].get<bool>()) << rig;
      EXPECT_EQ(rig["Rate"].get<double>(), v) << rig;
    }
  EXPECT_GT(wheels, 0) << "the next engine rolls on plain wheels";
}

}  // namespace
}  // namespace fp
