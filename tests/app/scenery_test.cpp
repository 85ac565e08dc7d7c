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

json RunLevel(const std::string& tag, double seconds, const std::string& script, std::vector<std::string> prefs,
              const std::string& scene = "EnglishCountry") {
  const auto dir = FreshDataDir("scenery-" + tag);
  std::ofstream(dir / "script.txt") << script;
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   scene,
                                   "--frame-time",
                                   "0.05",
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--script",
                                   (dir / "script.txt").string(),
                                   "--data-dir",
                                   dir.string(),
                                   "--dump-state",
                                   (dir / "state.json").string()};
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
  const json high =
      RunLevel("fences-high", 60.0, "0.5 set SpeedSlider 40\n", {"--set-pref", "PerformanceLevel", "string", "High"});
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

// The pantographs of the engines on show (the roster's other engines wait inactive).
std::vector<json> PlayerPantographs(const json& dump) {
  std::vector<json> out;
  for (const json& p : dump["scenery"]["Pantographs"])
    if (p["Active"] == true) out.push_back(p);
  return out;
}

TEST(SceneryProgram, PantographsRiseToTheWireAndFoldWithoutOne) {
  // ChS4 (stored 2, shown 3): two pantographs, wires at 6.0; Acela (stored 51): one, wires at 5.5.
  for (const auto& [stored, wire] : {std::pair{"2", 6.0}, std::pair{"51", 5.5}}) {
    const json under =
        RunLevel(std::string("pan-up-") + stored, 4.0, "", {"--set-pref", "SelectedEngine", "int", stored});
    const std::vector<json> up = PlayerPantographs(under);
    ASSERT_EQ(up.size(), stored == std::string("2") ? 2u : 1u) << stored;
    for (const json& p : up) {
      EXPECT_TRUE(p["UnderWire"].get<bool>()) << stored;
      EXPECT_NEAR(p["Height"].get<double>(), wire, 0.01) << stored << ": the head at the engine's wire height";
      ASSERT_TRUE(p["ContactWireY"].is_number()) << stored;
      EXPECT_NEAR(p["HeadY"].get<double>(), p["ContactWireY"].get<double>(), 0.05) << stored << ": touching the wire";
    }
  }
  // A line without overhead wires: the pantograph stays down on the roof.
  const json bare = RunLevel("pan-down", 4.0, "", {"--set-pref", "SelectedEngine", "int", "51"}, "Desert");
  const std::vector<json> down = PlayerPantographs(bare);
  ASSERT_FALSE(down.empty());
  for (const json& p : down) {
    EXPECT_FALSE(p["UnderWire"].get<bool>());
    EXPECT_LT(p["Height"].get<double>(), p["WireHeight"].get<double>() - 0.9)
        << "folded on the roof, well below the wire";
    EXPECT_TRUE(p["ContactWireY"].is_null());
  }
}

TEST(SceneryProgram, TrackCullDrawsThePiecesNearTheTrain) {
  const auto cullOf = [](const json& dump) {
    for (const json& g : dump["scenery"]["Groups"])
      if (g["Kind"] == "TrackCull") return g;
    ADD_FAILURE() << "no TrackCull group";
    return json();
  };
  // At 180 km/h (below what the curves hold) the train passes t = 0.2 at about 24 s and 0.45 at about 38 s.
  const json early = cullOf(RunLevel("trackcull-early", 20.0, "0.5 set SpeedSlider 30\n", {}, "BendySandBox"));
  EXPECT_LT(early["t"].get<double>(), 0.2);
  EXPECT_EQ(early["Pieces"], json::parse("[true, false, false, true]"));
  const json later = cullOf(RunLevel("trackcull-later", 40.0, "0.5 set SpeedSlider 30\n", {}, "BendySandBox"));
  EXPECT_GE(later["t"].get<double>(), 0.45);
  EXPECT_LT(later["t"].get<double>(), 0.7);
  EXPECT_EQ(later["Pieces"], json::parse("[false, true, true, false]"));
  EXPECT_LT(later["ChunksDrawn"].get<int>(), later["Chunks"].get<int>()) << "the far side of the loop is not drawn";
  EXPECT_GT(later["ChunksDrawn"].get<int>(), 0);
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

TEST(SceneryProgram, StationsShowTheirNamesFurnitureAndWaitingPeople) {
  // Japan: the boards letter the station's name in capitals, its accent kept.
  const json dump = RunLevel("stations", 1.0, "", {"--set-pref", "PerformanceLevel", "string", "Medium"}, "Japan");
  ASSERT_TRUE(dump["stations"].is_array()) << dump.dump();
  ASSERT_EQ(dump["stations"].size(), 2u);
  const json& omiya = dump["stations"][0];
  EXPECT_EQ(omiya["Name"], "Ōmiya");
  EXPECT_EQ(omiya["Sign"], "ŌMIYA");
  EXPECT_GE(omiya["NameBoards"].get<int>(), 3);
  EXPECT_GE(omiya["Lamps"].get<int>(), 2);
  EXPECT_GE(omiya["Benches"].get<int>(), 1);
  EXPECT_GT(omiya["Waiting"].get<int>(), 0) << "nobody waits for the train";
}

TEST(SceneryProgram, VegetationGrowsInGroupsAndTheVergeFromHighUp) {
  // Table of levels: the verge's tufts on High and above only, the woods always.
  struct Case {
    const char* level;
    bool tufts;
  };
  for (const Case& c : {Case{"Medium", false}, Case{"High", true}}) {
    const json dump = RunLevel(std::string("vegetation-") + c.level, 1.0, "",
                               {"--set-pref", "PerformanceLevel", "string", c.level}, "Desert");
    ASSERT_TRUE(dump["vegetation"].is_object()) << c.level;
    int cacti = 0, tufts = 0;
    for (const json& g : dump["vegetation"]["Groups"])
      for (const auto& [species, n] : g["Grown"].items()) (g["Kind"] == "verge" ? tufts : cacti) += n.get<int>();
    EXPECT_GT(cacti, 0) << c.level;
    EXPECT_EQ(tufts > 0, c.tufts) << c.level;
  }
}

}  // namespace
}  // namespace fp
