// The terrain painter through the program: strokes with the pointer and a finger, the switch to
// play, and a second visit that finds the ground exactly as it was left under the stored "TER"
// keys; the reset with its question; the track chooser's clear; bad stored heights.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

struct Visit {
  nlohmann::json dump;
  std::string err;
};

Visit Play(const std::filesystem::path& dir, const std::string& scene, const std::string& script, double seconds,
           std::vector<std::string> before = {}) {
  std::ofstream(dir / "script.txt") << script;
  std::vector<std::string> args = std::move(before);
  for (const std::string& a :
       {std::string("--headless"), std::string("--scene"), scene, std::string("--seconds"), std::to_string(seconds),
        std::string("--data-dir"), dir.string(), std::string("--script"), (dir / "script.txt").string(),
        std::string("--dump-state"), (dir / "dump.json").string()})
    args.push_back(a);
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "dump.json");
  return {nlohmann::json::parse(in), r.err};
}

// The stored height keys ("TER...") of a data folder, each with its type and value.
std::map<std::string, std::string> HeightKeys(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  std::istringstream lines(RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("TER") && !line.starts_with("TerrainID")) {
      const size_t tab = line.find('\t');
      out[line.substr(0, tab)] = line.substr(tab + 1);
    }
  return out;
}

// Terrain editing on, a held pointer in the middle, then digging with one finger to the right,
// and the switch to play.
const char* kStrokes =
    "0.5 click TerrainEditButton\n"
    "1.0 pointer move 640 360\n"
    "1.1 pointer down 640 360\n"
    "1.6 pointer move 660 350\n"
    "2.6 pointer up 660 350\n"
    "2.8 click TerrainDownMoreButton\n"
    "3.0 touch begin 1 860 420\n"
    "3.5 touch move 1 880 430\n"
    "4.0 touch end 1 880 430\n"
    "4.3 click EditButton\n";

TEST(TerrainPainterProgram, PaintedGroundComesBackExactlyUnderItsStoredKeys) {
  const auto dir = FreshDataDir("painter-visit");
  const std::vector<std::string> track = {"--set-pref", "TrackRequested", "int", "1"};
  const auto first = Play(dir, "CustomEnvironment", kStrokes, 5.5, track).dump["editor"];
  EXPECT_EQ(first["mode"], "play");
  EXPECT_FALSE(first["EditTerrain"]);
  const auto& painter = first["painter"];
  EXPECT_EQ(painter["TerrainID"], 2);
  EXPECT_EQ(painter["mode"], "DownMore");
  // About ten steps a second, the pointer's and the finger's.
  EXPECT_GE(painter["PaintSteps"].get<int>(), 20);
  EXPECT_LE(painter["PaintSteps"].get<int>(), 26);
  const int changed = painter["changedSamples"];
  EXPECT_GT(changed, 400);

  const auto keys = HeightKeys(dir);
  EXPECT_EQ(static_cast<int>(keys.size()), changed);
  for (const auto& [key, value] : keys) {
    EXPECT_TRUE(key.starts_with("TER2-")) << key;
    EXPECT_TRUE(value.starts_with("float\t")) << key << " " << value;
  }
  // The last brush centre: row from world Z, column from world X.
  const int row = static_cast<int>(painter["brush"][1].get<double>()),
            column = static_cast<int>(painter["brush"][0].get<double>());
  EXPECT_TRUE(keys.contains("TER2-" + std::to_string(row) + "-" + std::to_string(column))) << row << "," << column;

  const auto second = Play(dir, "CustomEnvironment", "", 0.5, track).dump["editor"]["painter"];
  EXPECT_EQ(second["changedSamples"], changed);
  EXPECT_EQ(second["heightsHash"], painter["heightsHash"]);
  EXPECT_EQ(second["EditTerrainEnabled"], false);
  // Another track's ground is its own.
  EXPECT_EQ(Play(dir, "CustomEnvironment", "", 0.5, {"--set-pref", "TrackRequested", "int", "0"})
                .dump["editor"]["painter"]["changedSamples"],
            0);
}

// "Lower" stops at the flat the track was laid on (a quarter of the terrain's height on these
// tracks): ground raised and lowered again for longer comes back to it and no deeper, so it
// needs no key; "Dig" may go on to the terrain's floor.
TEST(TerrainPainterProgram, LowerStopsAtTheBaseHeightAndDigGoesBelowIt) {
  const auto dir = FreshDataDir("painter-floors");
  const char* script =
      "0.5 click TerrainEditButton\n"
      "1.0 pointer move 640 360\n"
      "1.1 pointer down 640 360\n"
      "1.6 pointer up 640 360\n"
      "1.8 click TerrainDownButton\n"
      "1.9 pointer move 640 360\n"
      "2.0 pointer down 640 360\n"
      "3.5 pointer up 640 360\n";
  const auto lowered = Play(dir, "CustomEnvironment", script, 4.0).dump["editor"]["painter"];
  EXPECT_FLOAT_EQ(lowered["BaseHeight"].get<float>(), 0.25f);
  EXPECT_FLOAT_EQ(lowered["TerrainMinHeight"].get<float>(), 0.25f);
  EXPECT_EQ(lowered["mode"], "Down");
  EXPECT_EQ(lowered["PaintSteps"], 10) << "five steps up, five down, and no further";
  EXPECT_EQ(lowered["changedSamples"], 0) << "back at the base height and no deeper";

  const auto dug = Play(dir, "CustomEnvironment",
                        "0.5 click TerrainEditButton\n1.2 click TerrainDownMoreButton\n1.4 pointer move 640 360\n"
                        "1.5 pointer down 640 360\n2.5 pointer up 640 360\n",
                        3.0)
                       .dump["editor"]["painter"];
  EXPECT_FLOAT_EQ(dug["TerrainMinHeight"].get<float>(), 0.0f) << "the terrain's floor";
  EXPECT_GT(dug["changedSamples"].get<int>(), 400) << "dug below the base height";
}

TEST(TerrainPainterProgram, TheResetAsksFirstAndLeavingTerrainEditingStoresTheFlatGround) {
  const auto dir = FreshDataDir("painter-reset");
  Play(dir, "CustomEnvironment", kStrokes, 5.0);
  ASSERT_FALSE(HeightKeys(dir).empty());
  const auto asked =
      Play(dir, "CustomEnvironment",
           "0.3 click TerrainEditButton\n0.6 click TerrainResetButton\n0.9 click TerrainResetNoButton\n", 1.2);
  EXPECT_GT(asked.dump["editor"]["painter"]["changedSamples"].get<int>(), 0);
  const auto reset = Play(dir, "CustomEnvironment",
                          "0.3 click TerrainEditButton\n0.6 click TerrainResetButton\n0.9 click "
                          "TerrainResetYesButton\n1.2 click TerrainDoneButton\n",
                          1.5);
  EXPECT_EQ(reset.dump["editor"]["painter"]["changedSamples"], 0);
  EXPECT_FALSE(reset.dump["editor"]["EditTerrain"]);
  EXPECT_TRUE(HeightKeys(dir).empty());
}

TEST(TerrainPainterProgram, ClearingEveryTrackInTheChooserDeletesTheHeightsToo) {
  const auto dir = FreshDataDir("painter-clear");
  Play(dir, "CustomEnvironment", kStrokes, 5.0, {"--set-pref", "TrackRequested", "int", "2"});
  ASSERT_FALSE(HeightKeys(dir).empty());
  Play(dir, "TrackChooser", "0.5 click ClearButton\n0.8 click ClearYesButton\n", 1.0);
  EXPECT_TRUE(HeightKeys(dir).empty());
  EXPECT_EQ(Play(dir, "CustomEnvironment", "", 0.5, {"--set-pref", "TrackRequested", "int", "2"})
                .dump["editor"]["painter"]["changedSamples"],
            0);
}

TEST(TerrainPainterProgram, HoldingTheEditPlayButtonOverTheGroundPaintsNothing) {
  const auto dir = FreshDataDir("painter-button");
  // Edit / Play lies in the middle of the bottom edge, over the ground; the press is held there.
  const auto e =
      Play(dir, "CustomEnvironment",
           "0.5 click TerrainEditButton\n1.0 pointer move 640 56\n1.1 pointer down 640 56\n2.5 pointer up 640 56\n",
           3.0)
          .dump["editor"];
  EXPECT_EQ(e["mode"], "play");
  EXPECT_EQ(e["painter"]["PaintSteps"], 0);
  EXPECT_EQ(e["painter"]["changedSamples"], 0);
}

TEST(TerrainPainterProgram, BadStoredHeightsAreLoggedAndSkippedAndTheGoodOnesKept) {
  const auto dir = FreshDataDir("painter-bad");
  const auto v = Play(dir, "CustomEnvironment", "", 0.5,
                      {"--set-pref", "TER1-10-10", "string", "hill", "--set-pref", "TER1-11-11", "float", "7",
                       "--set-pref", "TER1-12-12", "float", "0.4", "--set-pref", "TER1-12-13", "float", "0.41"});
  EXPECT_NE(v.err.find("TerrainPainter skipped TER1-10-10"), std::string::npos) << v.err;
  EXPECT_NE(v.err.find("TerrainPainter skipped TER1-11-11"), std::string::npos) << v.err;
  EXPECT_EQ(v.dump["editor"]["painter"]["changedSamples"], 2);
  EXPECT_EQ(HeightKeys(dir).size(), 4u);  // nothing thrown away until the player's next save
}

}  // namespace
}  // namespace fp
