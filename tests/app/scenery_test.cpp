// Lineside scenery through the program: fences near the train shown and far ones hidden on a high
// performance level and gone on a lower one; overhead wires that appear with a pantograph engine
// at its wire height and vanish when the player changes to an engine without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

json RunLevel(const std::string& tag, double seconds, const std::string& script, std::vector<std::string> prefs) {
  const auto dir = FreshDataDir("scenery-" + tag);
  std::ofstream(dir / "script.txt") << script;
  std::vector<std::string> args = {"--headless", "--scene", "EnglishCountry", "--frame-time", "0.05", "--seconds",
                                   std::to_string(seconds), "--script", (dir / "script.txt").string(), "--data-dir",
                                   dir.string(), "--dump-state", (dir / "state.json").string()};
  args.insert(args.end(), prefs.begin(), prefs.end());
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "state.json");
  return json::parse(in);
}

const json& Group(const json& dump, const std::string& name) {
  for (const json& g : dump["scenery"]["Groups"])
    if (g["Name"] == name) return g;
  static const json none;
  ADD_FAILURE() << "no group " << name;
  return none;
}

TEST(SceneryProgram, FencesNearTheTrainShowAndFarOnesHide) {
  // At full speed the train runs beside the Down Side Fence (1500 to 2500 along the line) at 60 s.
  const json high = RunLevel("fences-high", 60.0, "0.5 set SpeedSlider 40\n", {"--set-pref", "PerformanceLevel", "string", "High"});
  const json& fence = Group(high, "Down Side Fence");
  EXPECT_EQ(fence["Kind"], "FenceController");
  EXPECT_GT(fence["ActiveChildren"].get<int>(), 0) << "the pieces near the train";
  EXPECT_LT(fence["ActiveChildren"].get<int>(), fence["Children"].get<int>()) << "not the far ones";
  EXPECT_EQ(Group(high, "Up Side Fence")["ActiveChildren"], 0) << "the other side of the map";

  const json medium = RunLevel("fences-medium", 5.0, "", {"--set-pref", "PerformanceLevel", "string", "Medium"});
  EXPECT_EQ(Group(medium, "Down Side Fence")["Children"], 0) << "no fences below High";
}

TEST(SceneryProgram, WiresComeAndGoWithThePantograph) {
  // Stored 51 shows the next engine, the Acela; the next one after it has no pantograph.
  const std::vector<std::string> prefs = {"--set-pref", "SelectedEngine", "int", "51"};
  const json electric = RunLevel("wires-on", 2.0, "", prefs);
  const json& wires = Group(electric, "Main Line Electrification Wires");
  EXPECT_GT(wires["ActiveChildren"].get<int>(), 0);
  EXPECT_LT(wires["ActiveChildren"].get<int>(), wires["Children"].get<int>()) << "only within 200 of the train";
  EXPECT_FLOAT_EQ(wires["WireHeight"].get<float>(), 5.5f);
  EXPECT_GT(Group(electric, "Main Line Electrification Masts")["ActiveChildren"].get<int>(), 0);

  const json changed = RunLevel("wires-off", 4.0, "2 key UpArrow\n", prefs);
  EXPECT_NE(changed["train"]["EngineName"], electric["train"]["EngineName"]);
  EXPECT_EQ(Group(changed, "Main Line Electrification Wires")["ActiveChildren"], 0);
  EXPECT_EQ(Group(changed, "Main Line Electrification Masts")["ActiveChildren"], 0);
}

TEST(SceneryProgram, SmallBehavioursRun) {
  const json state = RunLevel("animated", 4.0, "", {"--set-pref", "PerformanceLevel", "string", "Low"});
  bool sails = false, fire = false;
  for (const json& a : state["scenery"]["Animated"]) {
    if (a["Name"] == "Sails") sails = a["zrot"].get<double>() > 150.0;
    if (a["Name"] == "FireLight") fire = a["intensity"].is_number();
  }
  EXPECT_TRUE(sails) << "the windmill turns 50 degrees a second";
  EXPECT_TRUE(fire);
  for (const json& g : state["scenery"]["Groups"]) EXPECT_NE(g["Name"], "Hay Bales") << "optional detail goes on Low";
  EXPECT_GT(Group(state, "Mileposts")["ActiveChildren"].get<int>(), 0) << "the mileposts near the train stay";
}

}  // namespace
}  // namespace fp
