// Shared lines through the program: a track dressed in the editor (objects, a dragged marker,
// painted ground) written to a file and read on another machine's store, exactly; bad files
// refused entry by entry with the store untouched; a track with entries replaced only when asked;
// and the same from the track chooser's buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Reads the file in binary mode, so a comparison of two results is a comparison of bytes, line
// ends included. A file that cannot be opened gives an empty string, and two of those would
// compare equal, which is why the tests assert that an export succeeded before they compare what
// it wrote.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The whole preference listing as text, one entry a line with key, type and value parted by tabs.
// Two listings taken before and after a run show a change to any track's entries, not only the one
// under test.
std::string StoredPrefs(const std::filesystem::path& dir) {
  return RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out;
}

// Runs one scene on the store in dir and returns the state it dumped at the end. The directory is
// not cleared here, so what one call stores the next call opens; the tests chain calls on this.
// The run has to outlast the last time in the script: kDressing ends at 3.7 s and is played for
// 4.5.
nlohmann::json Play(const std::filesystem::path& dir, const std::string& scene, const std::string& script,
                    double seconds) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the program opens the script.
  std::ofstream(dir / "script.txt") << script;
  const auto r =
      RunFootplate({"--headless", "--scene", scene, "--seconds", std::to_string(seconds), "--data-dir", dir.string(),
                    "--script", (dir / "script.txt").string(), "--dump-state", (dir / "dump.json").string()});
  // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions that
  // return void.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(std::ifstream(dir / "dump.json"));
}

// Two objects (the second turned), the marker ahead of the train dragged, the ground raised
// under the pointer, then Edit / Play stores it all on track 0.
const char* kDressing =
    "0.5 pointer move 640 360\n0.55 pointer down 640 360\n0.7 pointer up 640 360\n"
    "0.9 click RotateButton\n1.0 pointer move 500 300\n1.05 pointer down 500 300\n1.2 pointer up 500 300\n"
    "1.5 pointer move 865 465\n1.55 pointer down 865 465\n1.7 pointer move 865 420\n1.9 pointer move 865 330\n"
    "2.1 pointer move 865 330\n2.2 pointer up 865 330\n"
    "2.5 click TerrainEditButton\n2.8 pointer move 640 360\n2.9 pointer down 640 360\n3.5 pointer up 640 360\n"
    "3.7 click EditButton\n";

// Dresses track 0 in one store, exports it, imports it into an empty second store and exports it
// again from there. The two files must match byte for byte, and the editor opened on each store
// must report the same state.
TEST(SharedLinesProgram, ADressedTrackGoesToAnotherStoreExactlyAndOpensTheSame) {
  const auto home = FreshDataDir("share-home"), away = FreshDataDir("share-away");
  const auto made = Play(home, "CustomEnvironment", kDressing, 4.5)["editor"];
  // The script's last click is on EditButton, so "play" shows that the script ran to its end and
  // the edits were stored. The two checks after it make sure there are objects and painted ground
  // to share; without them an empty track would pass the round trip.
  ASSERT_EQ(made["mode"], "play");
  ASSERT_EQ(made["placed"].size(), 2u);
  ASSERT_GT(made["painter"]["changedSamples"].get<int>(), 0);

  const auto file = home / "track0.json";
  auto r = RunFootplate({"--data-dir", home.string(), "--export-track", "0", file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto shared = nlohmann::json::parse(Slurp(file));
  EXPECT_EQ(shared["version"], 1);
  EXPECT_EQ(shared["objects"].size(), 2u);
  EXPECT_TRUE(shared["objects"][1]["turned"]);
  EXPECT_GT(shared["markers"].size(), 100u);
  // One entry for each ground sample that the painter changed, so untouched ground is left out of
  // the file and no painted sample is lost.
  EXPECT_EQ(shared["heights"].size(), made["painter"]["changedSamples"].get<size_t>());

  r = RunFootplate({"--data-dir", away.string(), "--import-track", "0", file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(RunFootplate({"--data-dir", away.string(), "--export-track", "0", (away / "again.json").string()}).exitCode,
            0);
  EXPECT_EQ(Slurp(away / "again.json"), Slurp(file)) << "a round trip changes nothing";

  // The other machine's editor opens on the same scenery, line and ground.
  const auto there = Play(away, "CustomEnvironment", "", 0.5)["editor"];
  // The home store is opened afresh as well, instead of using the state from the dressing run, so
  // both sides of the comparison have been read back from a store.
  const auto here = Play(home, "CustomEnvironment", "", 0.5)["editor"];
  EXPECT_EQ(there["placed"], here["placed"]);
  EXPECT_EQ(there["markers"], here["markers"]);
  EXPECT_EQ(there["painter"]["heightsHash"], here["painter"]["heightsHash"]);
  EXPECT_EQ(there["groundTextureIndex"], here["groundTextureIndex"]);
}

// Track 1 starts with one object, so a refused import that cleared or partly wrote the track would
// show in the listing.
TEST(SharedLinesProgram, EveryBadEntryIsNamedAndTheStoreIsLeftAsItWas) {
  const auto dir = FreshDataDir("share-bad");
  ASSERT_EQ(
      RunFootplate({"--data-dir", dir.string(), "--set-pref", "PlacedObjectsCount-1", "int", "1", "--set-pref",
                    "PlacedObjectsIndex0-1", "int", "4", "--set-pref", "PlacedObjectsPosition0-1", "string", "1,2,3"})
          .exitCode,
      0);
  const std::string before = StoredPrefs(dir);
  // Ends in a comma and a space: each case that uses it adds its own members and the closing
  // brace.
  const std::string head = R"({"format": "footplate shared line", "version": 1, )";
  // Each case pairs a file with every message it must bring in a single run, so reading may not
  // stop at the first bad entry. In the heights case row 601 is past 600, height 1.5 is past 1,
  // and of the two entries for row 3, column 3 the later one, heights[3], is the one named.
  const struct {
    std::string text;
    std::vector<std::string> said;
  } cases[] = {
      {"{not json", {"is not JSON"}},
      {R"({"format": "something else", "version": 1})", {"is not a shared line"}},
      {R"({"format": "footplate shared line", "version": 2})", {"version: 2: this game reads version 1"}},
      {head +
           R"("objects": [{"item": 36, "position": [0, 0, 0]}, {"item": 2, "position": [0, 1e9, 0]}, {"position": [0, 0, 0]},
                             {"item": 1, "position": [0, 0, 0], "turned": "yes"}, 7]})",
       {"objects[0].item: needs a whole number from 0 to 35, not 36",
        "objects[1].position: [0,1000000000.0,0] lies outside", "objects[2]: has no \"item\"",
        "objects[3].turned: needs true or false", "objects[4]: needs {"}},
      {head + R"("markers": [{"spline": "NoSuchLine", "controlPoint": "P1", "position": [0, 0, 0]},
                             {"spline": "MainSpline", "controlPoint": "Q9", "position": [0, 0, 0]}]})",
       {"markers[0].spline: \"NoSuchLine\" is not a line of this track",
        "markers[1].controlPoint: \"Q9\" is not a control point of \"MainSpline\""}},
      {head + R"("heights": [[601, 0, 0.5], [0, 0, 1.5], [3, 3, 0.2], [3, 3, 0.3], [1, 2]]})",
       {"heights[0] row: needs a whole number from 0 to 600, not 601", "heights[1] height: needs a number from 0 to 1",
        "heights[3]: row 3, column 3 is given twice", "heights[4]: needs [row, column, height]"}},
      {head + R"("groundTexture": 4, "weather": "snow"})",
       {"groundTexture: needs a whole number from 0 to 3, not 4", "weather: is not part"}},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "bad.json") << c.text;
    // Given --replace, so the refusal has to come from the file's content and not from the object
    // already on track 1.
    const auto r =
        RunFootplate({"--data-dir", dir.string(), "--import-track", "1", (dir / "bad.json").string(), "--replace"});
    EXPECT_EQ(r.exitCode, 1) << c.text;
    for (const std::string& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;
    EXPECT_NE(r.err.find("track 1 is as it was"), std::string::npos) << r.err;
    EXPECT_EQ(StoredPrefs(dir), before) << c.text;
  }
  const auto missing = RunFootplate({"--data-dir", dir.string(), "--import-track", "1", (dir / "none.json").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.json"), std::string::npos) << missing.err;
  const auto noTrack = RunFootplate({"--data-dir", dir.string(), "--export-track", "3", (dir / "out.json").string()});
  EXPECT_EQ(noTrack.exitCode, 1);
  EXPECT_NE(noTrack.err.find("track 3 is not one of the custom tracks (0 to 2)"), std::string::npos) << noTrack.err;
  // --replace without an import is a misuse of the command line and exits with 2, unlike the 1 of
  // an import or export that failed.
  EXPECT_EQ(RunFootplate({"--replace"}).exitCode, 2);
}

// Track 2 starts with two objects and one height, more than the new file brings, so entries left
// over from the old track can be told from the new ones.
TEST(SharedLinesProgram, ATrackWithEntriesIsReplacedOnlyWithReplaceAndThenWholly) {
  const auto dir = FreshDataDir("share-replace");
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "PlacedObjectsCount-2",
                          "int",        "2",          "--set-pref", "PlacedObjectsIndex0-2",
                          "int",        "4",          "--set-pref", "PlacedObjectsPosition0-2",
                          "string",     "1,2,3",      "--set-pref", "PlacedObjectsIndex1-2",
                          "int",        "5",          "--set-pref", "PlacedObjectsPosition1-2",
                          "string",     "4,5,6",      "--set-pref", "TER3-7-8",
                          "float",      "0.25"})
                .exitCode,
            0);
  std::ofstream(dir / "line.json") << R"({"format": "footplate shared line", "version": 1, "groundTexture": 3,
    "objects": [{"item": 9, "position": [10, 11, 12], "turned": true}], "heights": [[1, 2, 0.125]]})";
  const std::string before = StoredPrefs(dir);
  auto r = RunFootplate({"--data-dir", dir.string(), "--import-track", "2", (dir / "line.json").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("track 2 has objects, markers or heights; --replace replaces them"), std::string::npos) << r.err;
  EXPECT_EQ(StoredPrefs(dir), before);

  r = RunFootplate({"--data-dir", dir.string(), "--import-track", "2", (dir / "line.json").string(), "--replace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string after = StoredPrefs(dir);
  // The entries the file must turn into. The height [1, 2, 0.125] becomes TER3-1-2, row before
  // column, and "turned": true is stored as the string True.
  for (const char* key :
       {"PlacedObjectsCount-2\tint\t1\n", "PlacedObjectsIndex0-2\tint\t9\n", "PlacedObjectsRotate0-2\tstring\tTrue\n",
        "PlacedObjectsPosition0-2\tstring\t10,11,12\n", "TER3-1-2\tfloat\t0.125\n", "TerrainID-2\tint\t3\n"})
    EXPECT_NE(after.find(key), std::string::npos) << key << "\n" << after;
  // The new file has one object and no height at row 7, column 8, so these old keys must be gone.
  // The count of 1 alone would not show that the second object's entry had been left behind.
  EXPECT_EQ(after.find("PlacedObjectsIndex1-2"), std::string::npos) << after;
  EXPECT_EQ(after.find("TER3-7-8"), std::string::npos) << after;
}

// Takes the same journey through the track chooser's buttons. Every Play is a new run of the
// program, so a question left open does not carry over and each script has to click ImportButton
// again before it can answer.
TEST(SharedLinesProgram, TheChooserExportsAndImportsAndAsksBeforeReplacing) {
  const auto home = FreshDataDir("share-chooser-home"), away = FreshDataDir("share-chooser-away");
  Play(home, "CustomEnvironment", kDressing, 4.5);
  const auto exported = Play(home, "TrackChooser", "0.5 click ExportButton\n", 0.8)["trackChooser"];
  const std::filesystem::path file = exported["sharedLinePath"].get<std::string>();
  EXPECT_EQ(file, home / "shared-lines" / "track0.json");
  EXPECT_NE(exported["sharedLineMessage"].get<std::string>().find(file.string()), std::string::npos) << exported;
  ASSERT_TRUE(std::filesystem::exists(file));

  // Nothing to read yet on the other machine: it says where it looked.
  EXPECT_NE(Play(away, "TrackChooser", "0.5 click ImportButton\n", 0.8)["trackChooser"]["sharedLineMessage"]
                .get<std::string>()
                .find("track0.json"),
            std::string::npos);
  // copy_file does not create missing folders, so the one that the chooser reads from is made
  // first.
  std::filesystem::create_directories(away / "shared-lines");
  std::filesystem::copy_file(file, away / "shared-lines" / "track0.json");
  const auto imported = Play(away, "TrackChooser", "0.5 click ImportButton\n", 0.8)["trackChooser"];
  // The track on this store is still empty, so the import goes ahead without asking.
  EXPECT_FALSE(imported["importQuestion"]);
  EXPECT_EQ(imported["sharedLineMessage"], "Shared line read into this track");
  ASSERT_EQ(RunFootplate({"--data-dir", away.string(), "--export-track", "0", (away / "again.json").string()}).exitCode,
            0);
  EXPECT_EQ(Slurp(away / "again.json"), Slurp(file));

  // Now the track has entries: the import asks; No keeps them, Yes replaces them.
  std::ofstream(away / "shared-lines" / "track0.json") << R"({"format": "footplate shared line", "version": 1,
    "objects": [{"item": 2, "position": [0, 0, 0]}]})";
  // Taken before the unanswered import and the one answered No; the comparison after them covers
  // both.
  const std::string before = StoredPrefs(away);
  EXPECT_TRUE(Play(away, "TrackChooser", "0.5 click ImportButton\n", 0.8)["trackChooser"]["importQuestion"]);
  EXPECT_FALSE(Play(away, "TrackChooser", "0.5 click ImportButton\n0.7 click ImportNoButton\n",
                    0.9)["trackChooser"]["importQuestion"]);
  EXPECT_EQ(StoredPrefs(away), before);
  Play(away, "TrackChooser", "0.5 click ImportButton\n0.7 click ImportYesButton\n", 0.9);
  // The dressed track had two objects and the new file has one, so a count of 1 means replaced,
  // not added to.
  EXPECT_EQ(Play(away, "CustomEnvironment", "", 0.5)["editor"]["placed"].size(), 1u);

  // A bad file is named on the screen and changes nothing.
  std::ofstream(away / "shared-lines" / "track0.json")
      << R"({"format": "footplate shared line", "version": 1, "objects": [{"item": 99}]})";
  const std::string kept = StoredPrefs(away);
  // The track still holds an object, so the script also answers Yes; what stops this import is
  // item 99, outside the range 0 to 35.
  const auto refused =
      Play(away, "TrackChooser", "0.5 click ImportButton\n0.7 click ImportYesButton\n", 0.9)["trackChooser"];
  EXPECT_NE(refused["sharedLineMessage"].get<std::string>().find("objects[0].item"), std::string::npos) << refused;
  EXPECT_EQ(StoredPrefs(away), kept);
}

}  // namespace
}  // namespace fp
