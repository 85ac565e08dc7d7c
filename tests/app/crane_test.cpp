// The railway crane through the program: with the crane car shown and the train standing, the
// crane button swings the jib; three crates go onto the car for three points, then the crane
// turns to unloading and empties the car again.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Plays a recorded input script in the headless program for a given time, then checks the train
// and crane sections of the JSON state it dumps. Each RunCrane call starts a new process and
// replays the script from the beginning, so a longer time shows a later moment of the same course.
// Comparing values between runs therefore depends on the simulation repeating itself exactly.
nlohmann::json RunCrane(const std::string& name, double seconds) {
  const auto dir = FreshDataDir(name);
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", std::to_string(seconds),
                               "--data-dir", dir.string(), "--dump-state", dump.string(), "--script",
                               std::string(FOOTPLATE_TEST_FIXTURES) + "/english_country_crane.txt"});
  // ASSERT_EQ works only in functions returning void, so a failed run is recorded here and parsing
  // still goes ahead.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return nlohmann::json::parse(in);
}

// Each crate must carry the flag as a boolean, because a const json has no fallback for a missing
// key; an empty array gives 0.
int Count(const nlohmann::json& crates, const char* what) {
  int n = 0;
  for (const auto& c : crates) n += c[what].get<bool>() ? 1 : 0;
  return n;
}

TEST(CraneProgramTest, LoadsThreeCratesForThreePointsThenEmptiesTheCar) {
  const auto before = RunCrane("crane-before", 4.5);
  EXPECT_EQ(before["train"]["CarIndex"], 30);
  EXPECT_EQ(before["crane"]["CraneButtonShown"], true) << "standing with the crane car";
  const double score0 = before["crane"]["Score"].get<double>();

  const auto hooked = RunCrane("crane-hooked", 8.0);
  EXPECT_EQ(Count(hooked["crane"]["Crates"], "Hooked"), 1) << "a crate made at the outer end of the swing";

  const auto loaded = RunCrane("crane-loaded", 22.0);
  const auto& l = loaded["crane"];
  EXPECT_EQ(l["CrateCount"], 3);
  EXPECT_EQ(l["Load"], false) << "full: unloading next";
  EXPECT_EQ(Count(l["Crates"], "Fixed"), 3);
  // The Fixed count alone would miss an extra crate that is still hooked or lying loose.
  EXPECT_EQ(l["Crates"].size(), 3u) << "never a fourth crate";
  EXPECT_NEAR(l["Score"].get<double>() - score0, 3.0, 0.05);

  const auto emptied = RunCrane("crane-emptied", 40.0);
  const auto& e = emptied["crane"];
  EXPECT_EQ(e["CrateCount"], 0);
  EXPECT_EQ(e["Load"], true) << "empty: loading again";
  EXPECT_EQ(Count(e["Crates"], "Fixed"), 0);
  EXPECT_EQ(Count(e["Crates"], "Hooked"), 0);
  for (const auto& c : e["Crates"]) {
    EXPECT_FALSE(c["Kinematic"].get<bool>()) << "dropped crates are free bodies";
    EXPECT_GT(c["Position"][1].get<double>(), -0.5) << "landed on the ground";
    EXPECT_LT(c["Position"][1].get<double>(), 3.0) << "at most stacked two high";
  }
  // Measured from the same starting score as the loaded run: three points for loading plus three
  // for unloading makes 6.
  EXPECT_NEAR(e["Score"].get<double>() - score0, 6.0, 0.05);
}

TEST(CraneProgramTest, NoCraneButtonWithoutTheCraneCar) {
  const auto dir = FreshDataDir("crane-none");
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", "3", "--data-dir", dir.string(),
                               "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  // 30 is the index the loading test sees while the button is shown; without a script the train
  // must start with another car.
  EXPECT_NE(state["train"]["CarIndex"], 30);
  EXPECT_EQ(state["crane"]["CraneButtonShown"], false);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

bool Shown(const nlohmann::json& state, const std::string& object) {
  for (const auto& item : state["interface"])
    if (item["object"] == object && item["visible"].get<bool>()) return true;
  return false;
}

// The crane button takes the place of the junction button and its backing on every level: on a
// line whose crane leaves them alone the same as on one where it shows them again afterwards.
TEST(CraneProgramTest, TheCraneButtonReplacesTheJunctionButtonOnEveryLevel) {
  struct Case {
    const char* level;
    int presses;  // of C, from the level's first car set to the crane car
  };
  for (const Case c : {Case{"EnglishCountry", 6}, Case{"FarmLand", 19}, Case{"City", 19}, Case{"ShuntingYard", 2}}) {
    const auto dir = FreshDataDir(std::string("crane-junction-") + c.level);
    std::ofstream script(dir / "script.txt");
    script << "0.5 set SpeedSlider 0\n";
    for (int i = 1; i <= c.presses; ++i) script << 0.5 + 0.5 * i << " key C\n";
    const double tap = 1.0 + 0.5 * c.presses;
    script << tap << " pointer down 640 300\n" << tap + 0.1 << " pointer up 640 300\n";
    script.close();
    const auto dump = dir / "state.json";
    const auto r = RunFootplate({"--headless", "--scene", c.level, "--seconds", std::to_string(tap + 0.5), "--data-dir",
                                 (dir / "data").string(), "--script", (dir / "script.txt").string(), "--dump-state",
                                 dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const auto state = nlohmann::json::parse(in);
    ASSERT_EQ(state["train"]["CarIndex"], 30) << c.level;
    EXPECT_TRUE(Shown(state, "CraneButton")) << c.level;
    EXPECT_FALSE(Shown(state, "ToggleTrackButton")) << c.level;
    EXPECT_FALSE(Shown(state, "TrackBackButton")) << c.level;
  }
}

}  // namespace
}  // namespace fp
