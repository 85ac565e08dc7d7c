// Weather through the program: the weather button's cycle with its achievement, key N both ways,
// the lights button, and the seasonal decorations, as the state dump and the stored
// preferences show them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Runs EnglishCountry with a script for some seconds and returns the dump.
// The data folder is left for a look at what was stored.
nlohmann::json RunLevel(const std::string& name, const std::string& script, double seconds,
                        std::filesystem::path* dataDir = nullptr) {
  // Each run has a folder named after the test's own tag, so two runs in one test must be given
  // different names, as "lights" and "lights2" are.
  const auto dir = FreshDataDir("weather-" + name);
  // Handed out before the program starts, so the caller has the path whatever the run does. A null
  // pointer means the caller does not want it.
  if (dataDir) *dataDir = dir;
  const auto scriptFile = dir / "script.txt";
  std::ofstream(scriptFile) << script;
  const auto dump = dir / "dump.json";
  const auto r =
      RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", std::to_string(seconds), "--data-dir",
                    dir.string(), "--script", scriptFile.string(), "--dump-state", dump.string()});
  // This check does not stop the test. If the run left no dump, the parse below throws and the
  // test fails there, with the program's error text already printed.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return nlohmann::json::parse(in);
}

// A press of the weather button, waking the interface first as a player's finger would.
std::string PressWeather(double at) {
  // For a press at 1.0 the lines are pointer down at 0.8, up at 0.9 and the click at 1. Presses
  // therefore need more than 0.2 seconds between them, or the next touch would begin before this
  // click.
  std::ostringstream s;
  s << at - 0.2 << " pointer down 640 500\n" << at - 0.1 << " pointer up 640 500\n" << at << " click WeatherButton\n";
  return s.str();
}

// Titles are compared whole, trailing spaces included, so a trimmed title would not match.
bool Earned(const nlohmann::json& dump, const std::string& title) {
  for (const auto& t : dump["achievements"]["Earned"])
    if (t == title) return true;
  return false;
}

TEST(WeatherProgram, FivePressesComeBackToDayAndEarnTheWeatherAchievement) {
  std::string script;
  // Presses at 1, 2, 3 and 4 seconds step from day through rain, snow and night to rain at night.
  // The run ends at 4.6, before a fifth.
  for (int i = 1; i <= 4; ++i) script += PressWeather(1.0 * i);
  // The dump is a temporary here, so "auto" copies its weather part out. A reference would dangle
  // after this line.
  const auto four = RunLevel("four", script, 4.6)["weather"];
  EXPECT_EQ(four["state"], "rainAtNight");
  EXPECT_EQ(four["sky"], "EnglishCountryNightSky");
  EXPECT_EQ(four["label"], "Rain");
  EXPECT_TRUE(four["rainActive"]);
  EXPECT_TRUE(four["wipersActive"]);
  EXPECT_FALSE(four["sunActive"]);
  EXPECT_GT(four["trackLampsOn"], 0);
  EXPECT_FLOAT_EQ(four["fog"]["end"], 100.0f);
  // The level starts by day, yet this flag is still false: only the fifth press, which comes round
  // to day, sets it.
  EXPECT_FALSE(four["flags"]["Day"]);

  std::filesystem::path dir;
  const auto dump = RunLevel("five", script + PressWeather(5.0), 5.6, &dir);
  const auto& w = dump["weather"];
  EXPECT_EQ(w["state"], "day");
  EXPECT_EQ(w["sky"], "EnglishCountrySky");  // the clear sky after rain at night
  EXPECT_EQ(w["label"], "Day");
  EXPECT_FALSE(w["rainActive"]);
  EXPECT_EQ(w["rainObjectsActive"], 0);
  EXPECT_EQ(w["snowObjectsActive"], 0);
  EXPECT_EQ(w["trackLampsOn"], 0);
  for (const char* flag : {"Day", "DayRain", "Night", "NightRain"}) EXPECT_TRUE(w["flags"][flag]) << flag;
  // One full round earns the first title but not the second.
  EXPECT_TRUE(Earned(dump, "天气     "));
  EXPECT_FALSE(Earned(dump, "天气达人  "));
  // The level's own weather flag is kept for the next visit.
  const auto prefs = RunFootplate({"--data-dir", dir.string(), "--print-prefs"});
  EXPECT_NE(prefs.out.find("WeatherEnglishCountry\tstring\tTrue"), std::string::npos) << prefs.out;
  EXPECT_EQ(prefs.out.find("WeatherFarmLand"), std::string::npos);
}

TEST(WeatherProgram, EachPressShowsItsStateInThePicture) {
  // rain, then snow: the effect objects of each, and the cleared fog of the snow.
  const auto rain = RunLevel("rain", PressWeather(1.0), 2.0)["weather"];
  EXPECT_EQ(rain["state"], "rain");
  EXPECT_EQ(rain["sky"], "EnglishCountryRainSky");
  // Compared with the level's own total, so the number of rain objects may change without touching
  // the test.
  EXPECT_EQ(rain["rainObjectsActive"], rain["rainObjects"]);
  EXPECT_FLOAT_EQ(rain["fog"]["end"], 300.0f);
  const auto snow = RunLevel("snow", PressWeather(1.0) + PressWeather(2.0), 3.0)["weather"];
  EXPECT_EQ(snow["state"], "snow");
  EXPECT_EQ(snow["label"], "Snow");
  EXPECT_EQ(snow["snowObjectsActive"], snow["snowObjects"]);
  // The second press must also put away what the first one switched on.
  EXPECT_EQ(snow["rainObjectsActive"], 0);
  EXPECT_TRUE(snow["wipersActive"]);
}

TEST(WeatherProgram, KeyNTurnsDayToNightAndBack) {
  const auto night = RunLevel("night", "1 key N\n", 2.0)["weather"];
  EXPECT_EQ(night["state"], "night");
  EXPECT_EQ(night["label"], "Night");
  EXPECT_FALSE(night["sunActive"]);
  EXPECT_EQ(night["trackLampsOn"], night["trackLamps"]);
  EXPECT_EQ(night["water"]["nightShown"], night["water"]["night"]);
  EXPECT_EQ(night["water"]["dayShown"], 0);
  for (const auto& lamp : night["trainLights"]) EXPECT_TRUE(lamp["enabled"]) << lamp["name"];
  // The loop above passes on an empty list, so this makes sure there were lamps to check.
  EXPECT_FALSE(night["trainLights"].empty());

  const auto day = RunLevel("day", "1 key N\n2 key N\n", 3.0)["weather"];
  EXPECT_EQ(day["state"], "day");
  EXPECT_EQ(day["sky"], "EnglishCountrySky");
  EXPECT_TRUE(day["sunActive"]);
  EXPECT_EQ(day["trackLampsOn"], 0);
  EXPECT_EQ(day["water"]["dayShown"], day["water"]["day"]);
  for (const auto& lamp : day["trainLights"]) EXPECT_FALSE(lamp["enabled"]) << lamp["name"];
}

TEST(WeatherProgram, TheLightsButtonSwitchesTheTrainLamps) {
  const std::string wake = "0.8 pointer down 640 500\n0.9 pointer up 640 500\n";
  const auto on = RunLevel("lights", wake + "1 click LightsButton\n", 1.5)["weather"];
  for (const auto& lamp : on["trainLights"]) EXPECT_TRUE(lamp["enabled"]) << lamp["name"];
  EXPECT_EQ(on["lightsLabel"], "Lights");
  // The second click gets a wake of its own at 1.4 and 1.5, just as the first had.
  const auto off = RunLevel(
      "lights2",
      wake + "1 click LightsButton\n1.4 pointer down 640 500\n1.5 pointer up 640 500\n1.6 click LightsButton\n",
      2.0)["weather"];
  for (const auto& lamp : off["trainLights"]) EXPECT_FALSE(lamp["enabled"]) << lamp["name"];
}

TEST(WeatherProgram, TheDecorationsFollowTodaysDate) {
  const auto w = RunLevel("holiday", "", 0.5)["weather"]["holiday"];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int month = local.tm_mon + 1, day = local.tm_mday;
  // tm_mon counts from 0, hence the 1 added above. The tree stands from 1 December to 3 January,
  // both included: on 4 January the dump must say false.
  EXPECT_EQ(w["ChristmasTree"], month == 12 || (month == 1 && day <= 3));
  EXPECT_EQ(w["EasterEggs"], (month == 3 && day >= 26) || (month == 4 && day <= 21));
  EXPECT_EQ(w["Pumpkin"], month == 10 && day >= 27);
}

// A level file whose weather placements are wrong names the place and the fault, and the level
// is not built from it.
TEST(WeatherProgram, BadWeatherPlacementsInALevelFileAreNamed) {
  // Each pair holds a "features" block and a part of the error text it must cause. A size of [1,
  // 5] breaks the lower limit of 2 at index 0, so the message ends its path in size[0].
  const std::pair<const char*, const char*> cases[] = {
      {R"({"lamps": {"side": "up"}})", "BendySandBox.json: features.lamps.side: expected \"left\" or \"right\""},
      {R"({"lamps": {"spacing": 5}})", "features.lamps.spacing: expected 20 to 5000"},
      {R"({"water": {"ponds": [{"distance": 10, "size": [1, 5]}]}})",
       "features.water.ponds[0].size[0]: expected 2 to 400"},
      {R"({"water": {"ponds": [{"size": [10, 5]}]}})", "features.water.ponds[0].distance: missing"},
      {R"({"holiday": {"spline": "Nowhere", "distance": 4}})", "features.holiday.spline: no spline named \"Nowhere\""},
      {R"({"holiday": {"distance": 4, "colour": 1}})", "features.holiday.colour: unknown field"},
  };
  for (const auto& [features, message] : cases) {
    const auto dir = FreshDataDir("weather-bad-level");
    // The level is spoiled in a copy, so the source data stays as it is. This copy throws if a
    // file already exists, so every round needs an empty folder.
    std::filesystem::copy(FOOTPLATE_SOURCE_DATA_DIR, dir / "data", std::filesystem::copy_options::recursive);
    const auto file = dir / "data" / "levels" / "BendySandBox.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    level["features"] = nlohmann::json::parse(features);
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // the program reads it.
    std::ofstream(file) << level.dump(2);
    ::setenv("FOOTPLATE_DATA", (dir / "data").c_str(), 1);
    const auto r = RunFootplate(
        {"--headless", "--scene", "BendySandBox", "--frames", "1", "--data-dir", (dir / "store").string()});
    ::unsetenv("FOOTPLATE_DATA");
    EXPECT_NE(r.err.find(message), std::string::npos) << features << "\n" << r.err;
    // The refused level is not registered, so asking for it by name fails as well.
    EXPECT_NE(r.err.find("unknown scene 'BendySandBox'"), std::string::npos) << r.err;
    EXPECT_NE(r.exitCode, 0);
  }
}

}  // namespace
}  // namespace fp
