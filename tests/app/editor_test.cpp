// The custom environment through the program: objects placed, turned and undone with the
// pointer and the editor's buttons, the switch to play (the train drives the track) and back,
// and a second visit that finds everything where it was left, under the stored keys.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

nlohmann::json Visit(const std::filesystem::path& dir, const std::string& script, double seconds, const std::string& extra = "") {
  std::ofstream(dir / "script.txt") << script;
  std::vector<std::string> args = {"--headless", "--scene", "CustomEnvironment", "--seconds", std::to_string(seconds), "--data-dir", dir.string(),
                                   "--script", (dir / "script.txt").string(), "--dump-state", (dir / "dump.json").string()};
  if (!extra.empty()) args.insert(args.begin(), {"--set-pref", "TrackRequested", "int", extra});
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "dump.json");
  return nlohmann::json::parse(in);
}

// A tap on the ground at a screen point: the press takes the current entry, the release drops it.
std::string Drop(double at, int x, int y) {
  std::ostringstream s;
  s << at << " pointer move " << x << ' ' << y << '\n'
    << at + 0.05 << " pointer down " << x << ' ' << y << '\n'
    << at + 0.2 << " pointer up " << x << ' ' << y << '\n';
  return s.str();
}

std::string StoredPrefs(const std::filesystem::path& dir) { return RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out; }

TEST(EditorProgram, PlacedTurnedAndUndoneObjectsComeBackOnTheNextVisit) {
  const auto dir = FreshDataDir("editor-visit");
  std::string script = Drop(1.0, 640, 360);
  script += "1.5 click NextItemButton\n" + Drop(1.7, 500, 300);
  script += "2.2 click RotateButton\n" + Drop(2.4, 800, 420);
  script += Drop(2.8, 700, 250) + "3.2 click UndoButton\n";
  script += "3.5 click TerrainButton\n3.8 click EditButton\n";
  const auto first = Visit(dir, script, 8.0);
  const auto& e = first["editor"];
  EXPECT_EQ(e["mode"], "play");
  ASSERT_EQ(e["placed"].size(), 3u);
  EXPECT_EQ(e["placed"][0]["index"], 0);
  EXPECT_EQ(e["placed"][1]["index"], 1);
  EXPECT_FALSE(e["placed"][1]["turned"]);
  EXPECT_TRUE(e["placed"][2]["turned"]);
  EXPECT_EQ(e["StackIndex"], 2);
  EXPECT_EQ(e["groundTextureIndex"], 1);
  EXPECT_EQ(e["counter"], "4/100");  // an undo leaves the shown number until the next refresh
  // In play mode the train has driven on from where it stood.
  EXPECT_GT(first["train"]["CurrentSpeed"].get<double>(), 0.0) << first["train"].dump();

  const std::string prefs = StoredPrefs(dir);
  for (const char* key : {"PlacedObjectsCount-0\tint\t3", "PlacedObjectsIndex1-0\tint\t1", "PlacedObjectsRotate2-0\tstring\tTrue",
                          "PlacedObjectsRotate0-0\tstring\tFalse", "TerrainID-0\tint\t1", "ItemIndex-0\tint\t1", "PlacedObjectsPosition2-0\tstring\t"})
    EXPECT_NE(prefs.find(key), std::string::npos) << key << "\n" << prefs;
  EXPECT_EQ(prefs.find("PlacedObjectsIndex3-0"), std::string::npos);

  const auto second = Visit(dir, "", 0.5)["editor"];
  EXPECT_EQ(second["mode"], "edit");
  EXPECT_EQ(second["placed"], e["placed"]);
  EXPECT_EQ(second["groundTextureIndex"], 1);
  EXPECT_EQ(second["counter"], "3/100");
}

TEST(EditorProgram, EachTrackKeepsItsOwnEnvironment) {
  const auto dir = FreshDataDir("editor-tracks");
  const auto one = Visit(dir, Drop(1.0, 640, 360) + "1.5 click EditButton\n", 2.5, "1")["editor"];
  EXPECT_EQ(one["TrackIndex"], 1);
  EXPECT_EQ(one["placed"].size(), 1u);
  EXPECT_EQ(Visit(dir, "", 0.5, "0")["editor"]["placed"].size(), 0u);
  EXPECT_EQ(Visit(dir, "", 0.5, "1")["editor"]["placed"].size(), 1u);
  EXPECT_NE(StoredPrefs(dir).find("PlacedObjectsIndex0-1\tint\t0"), std::string::npos);
}

TEST(EditorProgram, AStoredTrackThatDoesNotExistOpensTheFirstTrack) {
  const auto dir = FreshDataDir("editor-badtrack");
  std::ofstream(dir / "script.txt") << Drop(1.0, 640, 360) + "1.5 click EditButton\n";
  const auto r = RunFootplate({"--set-pref", "TrackRequested", "int", "7", "--headless", "--scene", "CustomEnvironment", "--seconds", "2.5",
                               "--data-dir", dir.string(), "--script", (dir / "script.txt").string(), "--dump-state", (dir / "dump.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("TrackRequested 7"), std::string::npos) << r.err;
  EXPECT_EQ(nlohmann::json::parse(std::ifstream(dir / "dump.json"))["editor"]["TrackIndex"], 0);
  const std::string prefs = StoredPrefs(dir);
  EXPECT_NE(prefs.find("PlacedObjectsCount-0\tint\t1"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("PlacedObjectsCount-7"), std::string::npos);
}

TEST(EditorProgram, ClearAsksFirstAndLeavingWithoutPlayingKeepsTheStoredEnvironment) {
  const auto dir = FreshDataDir("editor-clear");
  Visit(dir, Drop(1.0, 640, 360) + Drop(1.4, 560, 330) + "1.9 click EditButton\n", 2.6);
  const auto asked = Visit(dir, "0.5 click DeleteButton\n", 0.8)["editor"];
  EXPECT_TRUE(asked["deleteQuestion"]);
  EXPECT_EQ(asked["placed"].size(), 2u);
  const auto no = Visit(dir, "0.5 click DeleteButton\n0.7 click DeleteNoButton\n", 1.0)["editor"];
  EXPECT_FALSE(no["deleteQuestion"]);
  EXPECT_EQ(no["placed"].size(), 2u);
  const auto cleared = Visit(dir, "0.5 click DeleteButton\n0.7 click DeleteYesButton\n", 1.0)["editor"];
  EXPECT_EQ(cleared["placed"].size(), 0u);
  EXPECT_EQ(cleared["counter"], "0/100");
  // Not saved: the next visit still has both.
  EXPECT_EQ(Visit(dir, "", 0.5)["editor"]["placed"].size(), 2u);
}

TEST(EditorProgram, TheTrackChooserPagesStartsTheEditorAndClearsEveryTrack) {
  const auto dir = FreshDataDir("editor-chooser");
  Visit(dir, Drop(1.0, 640, 360) + "1.5 click EditButton\n", 2.5, "2");
  std::ofstream(dir / "chooser.txt") << "0.5 click PrevTrackButton\n1 click StartButton\n";
  auto r = RunFootplate({"--headless", "--scene", "TrackChooser", "--seconds", "2", "--data-dir", dir.string(), "--script",
                         (dir / "chooser.txt").string(), "--dump-state", (dir / "dump.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json dump = nlohmann::json::parse(std::ifstream(dir / "dump.json"));
  EXPECT_EQ(dump["scene"], "CustomEnvironment");
  EXPECT_EQ(dump["editor"]["TrackIndex"], 2);  // back from the first track to the last
  EXPECT_EQ(dump["editor"]["placed"].size(), 1u);

  std::ofstream(dir / "clear.txt") << "0.5 click ClearButton\n0.8 click ClearYesButton\n";
  r = RunFootplate({"--headless", "--scene", "TrackChooser", "--seconds", "1", "--data-dir", dir.string(), "--script", (dir / "clear.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string prefs = StoredPrefs(dir);
  EXPECT_EQ(prefs.find("PlacedObjectsIndex0-2"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("PlacedObjectsPosition0-2"), std::string::npos);
  EXPECT_EQ(Visit(dir, "", 0.5, "2")["editor"]["placed"].size(), 0u);
}

}  // namespace
}  // namespace fp
