// Derailments through the program on "BendySandBox": at the engine's own top speed the train
// comes off on a bend, is counted once, tumbles, and five seconds later is back on the track
// creeping on; 2.5 below it, or with derailments switched off, it never comes off.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// The prefs list is flat, three strings to a setting: name, type, value. A caller's list replaces
// the default instead of adding to it, so a test that passes its own has to name RealSpeed again
// to keep it.
nlohmann::json RunBendy(const std::string& name, double seconds, const char* script,
                        std::vector<std::string> prefs = {"RealSpeed", "string", "True"}) {
  const auto dir = FreshDataDir(name);
  const auto dump = dir / "state.json";
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "BendySandBox",
                                   "--frame-time",
                                   "0.0333333",
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--data-dir",
                                   dir.string(),
                                   "--dump-state",
                                   dump.string(),
                                   "--script",
                                   std::string(FOOTPLATE_TEST_FIXTURES) + "/" + script};
  // Each step takes one whole triple, so six strings make two --set-pref groups. The i + 3 bound
  // drops an incomplete triple at the end instead of reading past it.
  for (size_t i = 0; i + 3 <= prefs.size(); i += 3) {
    args.push_back("--set-pref");
    args.insert(args.end(), prefs.begin() + static_cast<long>(i), prefs.begin() + static_cast<long>(i) + 3);
  }
  const auto r = RunFootplate(args);
  // EXPECT, because gtest's ASSERT macros need a void function. After a failed run the parse is
  // still tried, and it throws on an empty or absent dump, which fails the test as well.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return nlohmann::json::parse(in);
}

// The first run ends while the train is still off and tells when the crash began. The second
// replays the same script at the same frame time, up to a moment counted from that, so both runs
// must crash at the same instant.
TEST(DerailmentProgramTest, AtTopSpeedTheTrainDerailsOnABendAndRecoversFiveSecondsLater) {
  const auto during = RunBendy("crash-during", 23, "bendy_sandbox_top_speed.txt");
  const auto& c = during["crash"];
  ASSERT_EQ(c["Crashed"], true);
  EXPECT_EQ(c["Crashes"], 1);
  EXPECT_EQ(c["TrackEndCrash"], false);
  EXPECT_GE(c["LastRot"].get<double>(), 9.0) << "the level's threshold";
  EXPECT_EQ(c["Message"], "Derailed! Too fast for the curve.");
  EXPECT_EQ(c["Engine"]["Enabled"], false);
  // ASSERT, since Bodies[1] is read below and indexing a const json array past its end is
  // undefined.
  ASSERT_GE(c["Bodies"].size(), 2u) << "engine and the coupled cars";
  EXPECT_EQ(c["Bodies"][0]["Name"], "PlayerTrain");
  EXPECT_GT(c["Bodies"][0]["Mass"].get<double>(), c["Bodies"][1]["Mass"].get<double>())
      << "the engine outweighs a wagon";
  for (const auto& b : c["Bodies"]) EXPECT_GT(b["Position"][1].get<double>(), -1.0) << "on the ground, not through it";
  const double crashedAt = c["CrashStartedAt"].get<double>();
  ASSERT_GT(crashedAt, 0.0);

  // The quarter second past the five is seven or eight frames at 1/30 s: room for the return to
  // happen, yet short enough that the engine is still near its starting speed of 1.
  const auto after = RunBendy("crash-after", crashedAt + 5.25, "bendy_sandbox_top_speed.txt");
  const auto& a = after["crash"];
  EXPECT_EQ(a["Crashed"], false);
  EXPECT_EQ(a["DelayStarted"], false);
  EXPECT_EQ(a["Crashes"], 1) << "one count for the crash";
  EXPECT_TRUE(a["Bodies"].empty());
  EXPECT_EQ(a["Engine"]["Enabled"], true);
  EXPECT_EQ(a["Engine"]["Spline"], "MainSpline");
  EXPECT_GE(a["Engine"]["Speed"].get<double>(), 1.0);
  EXPECT_LE(a["Engine"]["Speed"].get<double>(), 2.5) << "creeping on from 1";
}

TEST(DerailmentProgramTest, FromTheChaseCameraTheCrashSlowsAndShakesAndStillRecoversOnTime) {
  const double crashedAt = RunBendy("crash-chase", 23, "bendy_sandbox_top_speed.txt")["crash"]["CrashStartedAt"];
  ASSERT_GT(crashedAt, 0.0);
  // The rows bracket two separate endings: slow motion stops between 1.8 and 2.4 s, the shake
  // between 2.4 and 3.4 s. The 2.4 row is the one that fails if both effects stop together.
  const struct {
    double after;  // seconds of the run after the crash
    bool slow;     // slow motion
    bool shaking;
  } moments[] = {{0.3, true, true}, {1.8, true, true}, {2.4, false, true}, {3.4, false, false}};
  for (const auto& m : moments) {
    // This has to be a copy: [] gives a reference into the temporary that RunBendy returned, which
    // is gone after this statement.
    const auto c =
        RunBendy("crash-chase-" + std::to_string(m.after), crashedAt + m.after, "bendy_sandbox_top_speed.txt")["crash"];
    SCOPED_TRACE(m.after);
    ASSERT_EQ(c["Crashed"], true);
    EXPECT_EQ(c["SlowMotion"], m.slow);
    EXPECT_NEAR(c["TimeScale"].get<double>(), m.slow ? 0.2 : 1.0, 1e-6);
    EXPECT_EQ(c["Shake"], m.shaking);
    // The length of the sideways and upward offset together. Its size is checked only at 0.3 s; at
    // 1.8 and 2.4 s the Shake flag alone counts, and once the shake is over the offset must be
    // exactly zero.
    const double sway = std::hypot(c["ShakeOffset"][0].get<double>(), c["ShakeOffset"][1].get<double>());
    if (m.shaking && m.after < 1.0) {
      EXPECT_GT(sway, 0.05) << "the camera is moved off its place";
    }
    if (!m.shaking) {
      EXPECT_EQ(sway, 0.0);
    }
    // A clock slowed along with the game would show only 0.36 s at the 1.8 s moment (1.8 × 0.2),
    // far outside the 0.05 allowed.
    EXPECT_NEAR(c["CrashSeconds"].get<double>(), m.after, 0.05) << "the crash's clock keeps the run's pace";
  }
  // The way back comes five seconds after the crash however slowly the game ran meanwhile.
  EXPECT_EQ(RunBendy("crash-chase-before", crashedAt + 4.9, "bendy_sandbox_top_speed.txt")["crash"]["Crashed"], true);
  // Counted in slowed time, the first 1.8 s or more at 0.2 would lose at least 1.44 s, and the
  // train would still be off the track at 5.15 s.
  EXPECT_EQ(RunBendy("crash-chase-back", crashedAt + 5.15, "bendy_sandbox_top_speed.txt")["crash"]["Crashed"], false);
}

TEST(DerailmentProgramTest, FromTheCabTheCrashRunsAtFullSpeedAndTheViewStaysStill) {
  const auto c = RunBendy("crash-cab", 22, "bendy_sandbox_top_speed_cab.txt")["crash"];
  ASSERT_EQ(c["Crashed"], true);
  EXPECT_EQ(c["SlowMotion"], false);
  EXPECT_EQ(c["TimeScale"], 1.0);
  EXPECT_EQ(c["Shake"], false);
}

TEST(DerailmentProgramTest, BelowTopSpeedTheTrainTakesEveryBend) {
  const auto run = RunBendy("crash-below", 70, "bendy_sandbox_below_top_speed.txt");
  EXPECT_EQ(run["crash"]["Crashes"], 0);
  EXPECT_EQ(run["crash"]["Crashed"], false);
  // Without this a train that never got going would pass too, as it has no crashes either.
  EXPECT_GT(run["crash"]["Engine"]["Position"].get<double>(), 900.0) << "most of a lap behind it";
}

TEST(DerailmentProgramTest, WithDerailmentsSwitchedOffTheTrainStaysOnAtTopSpeed) {
  // The same script derails the train within 23 s when crashes are on, so 40 s without one is due
  // to the switch.
  const auto run = RunBendy("crash-off", 40, "bendy_sandbox_top_speed.txt",
                            {"RealSpeed", "string", "True", "CrashesEnabled", "string", "False"});
  EXPECT_EQ(run["crash"]["CrashesEnabled"], false);
  EXPECT_EQ(run["crash"]["Crashes"], 0);
}

TEST(RumbleProgramTest, ACrashShakesTheControllerAsHardAsTheSettingSays) {
  const struct {
    const char* setting;
    double strength;
  } cases[] = {{"Off", 0.0}, {"Low", 0.4}, {"Full", 1.0}};
  for (const auto& c : cases) {
    const auto run = RunBendy(std::string("rumble-") + c.setting, 23, "bendy_sandbox_top_speed.txt",
                              {"RealSpeed", "string", "True", "Rumble", "string", c.setting});
    ASSERT_EQ(run["crash"]["Crashed"], true);
    const auto& r = run["rumble"];
    EXPECT_EQ(r["setting"], c.setting);
    // The crash itself asks for full strength, and the setting scales it: 0.4 of it on Low,
    // nothing on Off.
    EXPECT_NEAR(r["lastStrength"].get<double>(), c.strength, 1e-6) << c.setting;
    if (c.strength > 0) {
      EXPECT_NEAR(r["lastSeconds"].get<double>(), 0.6, 1e-6) << "the crash's, not the rough track's before it";
      EXPECT_GE(r["count"].get<int>(), 2) << "the bend shook the train before it came off";
    } else {
      EXPECT_EQ(r["count"], 0) << "off asks the controller for nothing";
    }
  }
  // Never set: full, and a run without a controller says nothing about rumble.
  const auto plain = RunBendy("rumble-default", 23, "bendy_sandbox_top_speed.txt");
  EXPECT_EQ(plain["rumble"]["setting"], "Full");
  EXPECT_NEAR(plain["rumble"]["lastStrength"].get<double>(), 1.0, 1e-6);
  // Searching without the first letter finds both "Rumble" and "rumble"; dump() turns each log
  // entry into text, whatever its JSON type.
  for (const auto& line : plain["log"]) EXPECT_EQ(line.dump().find("umble"), std::string::npos) << line;
}

}  // namespace
}  // namespace fp
