// A player's visit to each level, driven by an input script through the real program: a lap at
// full speed, a stop at a station with the doors open, another engine and cars, and leaving.
// The state dump and the stored preferences must show what the rules say.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_program.h"
#include "tests/app/stored_prefs.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;
using testing::StoredPrefs;

struct Visit {
  const char* scene;
  const char* script;         // in tests/app/fixtures
  double doorsOpenAt;         // a time when the train stands at the station with its doors open
  double leaveAt;             // when the script leaves the level
  double endAt;               // after leaving
  const char* station;        // the station it stops at
  bool passengers;            // a passenger train opens its doors; a freight train has none to open
  const char* engine;         // the engine it starts with
  int lapKilometres;          // the distance total after one lap, truncated as stored
  const char* levelTitle;     // the level's own lap achievement, earned on the lap after the first; none: nullptr
  bool engineChanges = true;  // the engine key shows another engine (underground: the next subway unit)
  bool carsChange = true;     // the toy engines keep their own cars
};

void PrintTo(const Visit& v, std::ostream* os) { *os << v.scene; }

nlohmann::json Dump(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

bool Earned(const nlohmann::json& dump, const std::string& title) {
  for (const auto& t : dump["achievements"]["Earned"])
    if (t == title) return true;
  return false;
}

class ScenarioTest : public ::testing::TestWithParam<Visit> {};

TEST_P(ScenarioTest, LapStationChangesAndLeaving) {
  const Visit v = GetParam();
  const std::string script = std::string(FOOTPLATE_TEST_FIXTURES) + "/" + v.script;
  auto run = [&](const std::filesystem::path& dir, double seconds) {
    const auto dump = dir / "state.json";
    // Full speed round the sandbox's bends derails a train: the visit is about laps and stops.
    const auto r = RunFootplate({"--headless", "--scene", v.scene, "--script", script, "--frame-time", "0.0333333",
                                 "--seconds", std::to_string(seconds), "--data-dir", dir.string(), "--dump-state",
                                 dump.string(), "--set-pref", "CrashesEnabled", "string", "False"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Dump(dump);
  };

  // Standing at the station with the doors open, a lap behind.
  const auto stop = run(FreshDataDir(std::string(v.scene) + "-stop"), v.doorsOpenAt);
  const auto& train = stop["train"];
  EXPECT_EQ(train["EngineName"], v.engine);
  EXPECT_EQ(train["CurrentSpeed"], 0.0);
  EXPECT_EQ(train["DoorOpen"], v.passengers);
  EXPECT_EQ(train["NearestStation"]["Name"], v.station);
  EXPECT_LT(train["NearestStation"]["Distance"].get<double>(), 80.0) << "inside the station's radius";
  EXPECT_TRUE(Earned(stop, "完成      ")) << "the first lap of any level";
  if (v.levelTitle) {
    EXPECT_TRUE(Earned(stop, v.levelTitle)) << "the level's own lap, right after the first";
  }
  for (const auto& car : train["Cars"]) EXPECT_EQ(car["Speed"], 0.0);
  for (const auto& line : stop["log"])
    EXPECT_EQ(line.get<std::string>().find("failed"), std::string::npos)
        << "every scripted control was there: " << line;

  // Other cars and engine, just before leaving.
  const auto before = run(FreshDataDir(std::string(v.scene) + "-before"), v.leaveAt - 0.5);
  if (v.engineChanges) {
    EXPECT_NE(before["train"]["EngineName"], v.engine);
  } else {
    EXPECT_EQ(before["train"]["EngineName"], v.engine);
  }
  if (v.carsChange) {
    EXPECT_NE(before["train"]["CarIndex"], train["CarIndex"]);
  }
  EXPECT_EQ(before["driving"]["GUIOn"].is_boolean(), true);

  // The whole visit, back to the menu through the loader.
  const auto dir = FreshDataDir(std::string(v.scene) + "-visit");
  const auto end = run(dir, v.endAt);
  EXPECT_EQ(end["flow"]["ScenesVisited"], nlohmann::json::array({v.scene, "Menu3d"})) << "leaving goes to the menu";
  const auto prefs = StoredPrefs(dir);
  EXPECT_EQ(prefs.at("完成      "), "True");
  EXPECT_EQ(prefs.at("完成      Reported"), "True") << "the pop-up announced it during the level";
  if (v.levelTitle) {
    EXPECT_EQ(prefs.at(v.levelTitle), "True");
  }
  EXPECT_EQ(prefs.at(std::string("ACLoopCompleted") + v.engine), "True");
  if (v.engineChanges) {
    EXPECT_EQ(prefs.at("ACDriven" + before["train"]["EngineName"].get<std::string>()), "True")
        << "an engine that was shown by a change has been driven";
  }
  EXPECT_EQ(std::stoi(prefs.at("DistanceTraveled")), v.lapKilometres) << "stored truncated";
  EXPECT_EQ(prefs.at("Score"), prefs.at("DistanceTraveled"));
  EXPECT_EQ(prefs.at("Crashes"), "0");
}

// Lap kilometres: the line's length in speed units × 6 km/h per unit, plus the run to the stop.
// The routes are lapped at 36, below the speed at which their curves may derail a train.
INSTANTIATE_TEST_SUITE_P(
    Levels, ScenarioTest,
    ::testing::Values(
        Visit{"EnglishCountry", "english_country_lap.txt", 154, 160, 162, "Ashby", true, "Flying Scotsman", 8,
              "茶叶  "},
        Visit{"BendySandBox", "bendy_sandbox_lap.txt", 74, 79, 81, "Sandbox Halt", false, "EMD SD70", 3, nullptr},
        Visit{"MountainTrail", "mountain_trail_lap.txt", 187.4, 193.4, 197.4, "Banff", false, "EMD SD70", 9,
              "峰峦迭送  "},
        Visit{"FarmLand", "farm_land_lap.txt", 177.9, 183.9, 187.9, "Denver", false, "EMD SD70", 9, "农场    "},
        Visit{"IndianScene", "indian_scene_lap.txt", 178.9, 184.9, 188.9, "Mathura", false, "EMD SD70", 9, "印度    "},
        Visit{"Subway", "subway_lap.txt", 175.4, 181.4, 185.4, "City Hall", false, "R160", 8, "隧道      "},
        Visit{"Metro", "metro_lap.txt", 182.0, 188.0, 192.0, "Harbour", false, "EMD SD70", 9, "大师    "},
        Visit{"City", "city_lap.txt", 185.2, 191.2, 195.2, "Boston", false, "EMD SD70", 9, "城市   "},
        Visit{"AirportRun", "airport_run_lap.txt", 180.6, 186.6, 190.6, "Terminal 1", false, "EMD SD70", 9,
              "飞机     "},
        Visit{"Desert", "desert_lap.txt", 185.1, 191.1, 195.1, "Tucson", false, "EMD SD70", 9, "沙漠   "},
        Visit{"CaliforniaCoast", "california_coast_lap.txt", 182.4, 188.4, 192.4, "Santa Barbara", false, "EMD SD70", 9,
              nullptr},
        Visit{"Japan", "japan_lap.txt", 187.7, 193.7, 197.7, "Ōmiya", false, "EMD SD70", 9, "日本    "},
        Visit{"KidsScene", "kids_scene_lap.txt", 178.9, 184.9, 188.9, "Toy Town", false, "Toy Tank Engine Blue", 9,
              "玩具   ", true, false}),
    [](const ::testing::TestParamInfo<Visit>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace fp
