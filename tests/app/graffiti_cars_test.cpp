// Graffiti on the whole train in a level: with it stored on, the engine and every shown car carry
// the chosen design on both sides, hidden cars carry none, and the next cars pick it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_program.h"
#include "tests/app/stored_prefs.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

// Runs EnglishCountry with "GraffitiOn" (and the design) stored and an input script.
json RunLevel(const std::string& name, int graffitiOn, const std::string& script, double seconds = 2.0,
              std::map<std::string, std::string>* prefs = nullptr) {
  const auto dir = FreshDataDir("graffiti-cars-" + name);
  const auto dump = dir / "state.json";
  const auto scriptPath = dir / "input.txt";
  std::ofstream(scriptPath) << script;
  const auto r =
      RunFootplate({"--set-pref", "GraffitiOn", "int", std::to_string(graffitiOn), "--set-pref", "GraffitiIndex", "int",
                    "2", "--headless", "--scene", "EnglishCountry", "--seconds", std::to_string(seconds), "--data-dir",
                    dir.string(), "--dump-state", dump.string(), "--script", scriptPath.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (prefs) *prefs = testing::StoredPrefs(dir);
  std::ifstream in(dump);
  return json::parse(in);
}

// The names of the shown cars' vehicles that carry decals (everything but the engine).
std::vector<std::string> PaintedCars(const json& graffiti) {
  std::vector<std::string> cars;
  for (const auto& [vehicle, count] : graffiti["DecalVehicles"].items())
    if (vehicle.find("Car") != std::string::npos) cars.push_back(vehicle);
  return cars;
}

// Every painted vehicle has exactly its two sides, all in the chosen design.
void ExpectWholeTrainPainted(const json& graffiti) {
  EXPECT_EQ(graffiti["GraffitiEnabled"], true);
  EXPECT_EQ(graffiti["Design"], "Graffiti.Stars");
  EXPECT_EQ(graffiti["DecalsWithDesign"], graffiti["DecalsActive"]) << "every shown decal shows the chosen design";
  int total = 0;
  for (const auto& [vehicle, count] : graffiti["DecalVehicles"].items()) {
    EXPECT_EQ(count, 2) << vehicle << ": one decal a side";
    total += count.get<int>();
  }
  EXPECT_EQ(total, graffiti["DecalsActive"]);
}

TEST(GraffitiCarsTest, EachCarsGraffitiLandsOnThatCarAloneWhateverItsBoxReaches) {
  const json graffiti = RunLevel("alone", 1, "")["graffiti"];
  ASSERT_FALSE(graffiti["Projected"].empty()) << "the cars' decals project";
  int reachedMore = 0;
  for (const auto& p : graffiti["Projected"]) {
    EXPECT_EQ(p["Receivers"], json::array({p["Vehicle"]})) << p;
    if (p["Candidates"].get<int>() > 1) ++reachedMore;
  }
  EXPECT_GT(reachedMore, 0) << "some box reaches past its own car, and the paint stays off the rest";
}

TEST(GraffitiCarsTest, EngineAndShownCarsCarryTheDesignAndTheNextCarsTakeItOn) {
  const json before = RunLevel("before", 1, "");
  const json& graffiti = before["graffiti"];
  ExpectWholeTrainPainted(graffiti);
  const std::vector<std::string> firstCars = PaintedCars(graffiti);
  ASSERT_FALSE(firstCars.empty()) << graffiti.dump();
  EXPECT_EQ(graffiti["DecalVehicles"].size(), firstCars.size() + 1) << "the engine's pair and the cars'";

  const json after = RunLevel("after", 1, "1.0 key C\n");
  EXPECT_NE(after["train"]["CarIndex"], before["train"]["CarIndex"]) << "key C changed the cars";
  ExpectWholeTrainPainted(after["graffiti"]);
  const std::vector<std::string> nextCars = PaintedCars(after["graffiti"]);
  ASSERT_FALSE(nextCars.empty()) << after["graffiti"].dump();
  // Only the shown set: the first set's decals went out with its cars.
  for (const std::string& car : nextCars)
    EXPECT_EQ(std::find(firstCars.begin(), firstCars.end(), car), firstCars.end()) << car << " was in the first set";
}

TEST(GraffitiCarsTest, ANewEngineBringsPaintedCarsAndCountsOneSwitchingOn) {
  // The start counts one; the engine change shows new cars too, and is still one change.
  std::map<std::string, std::string> prefs;
  const json dump = RunLevel("engine", 1, "1.0 key UpArrow\n", 2.0, &prefs);
  EXPECT_EQ(dump["train"]["SelectedEngine"], 13) << "the next engine";
  ExpectWholeTrainPainted(dump["graffiti"]);
  EXPECT_FALSE(PaintedCars(dump["graffiti"]).empty()) << dump["graffiti"].dump();
  EXPECT_EQ(prefs["GraffitiCount"], "2");
}

TEST(GraffitiCarsTest, StoredOffShowsNoDecalOnAnyVehicle) {
  const json dump = RunLevel("off", 0, "1.0 key C\n");
  EXPECT_EQ(dump["graffiti"]["GraffitiEnabled"], false);
  EXPECT_EQ(dump["graffiti"]["DecalsActive"], 0);
  EXPECT_TRUE(dump["graffiti"]["DecalVehicles"].empty());
}

}  // namespace
}  // namespace fp
