// Input made to hurt: far and huge numbers in level files and stored values, counts that claim
// billions of entries, files that never end. The program refuses each with a message naming
// the file, the key and the limit, never aborts, and stays quick.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/data_copy.h"
#include "tests/app/journal.h"
#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::DataWithLevelChanged;
using testing::FreshDataDir;
using testing::ProgramResult;
using testing::RunFootplate;

nlohmann::json ReadDump(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// A shipped level's text with one change made to its parsed form.
template <typename Change>
std::string LevelChanged(const std::string& level, Change change) {
  std::ifstream in(std::filesystem::path(FOOTPLATE_SOURCE_DATA_DIR) / "levels" / (level + ".json"));
  nlohmann::json doc = nlohmann::json::parse(in);
  change(doc);
  return doc.dump();
}

// Runs a scene headless for a moment with a script; the state dump.
nlohmann::json RunScene(const std::filesystem::path& dir, const std::string& scene, const std::string& script,
                        double seconds, ProgramResult* result = nullptr, std::vector<std::string> extra = {}) {
  std::ofstream(dir / "script.txt") << script;
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   scene,
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--data-dir",
                                   dir.string(),
                                   "--script",
                                   (dir / "script.txt").string(),
                                   "--dump-state",
                                   (dir / "dump.json").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const ProgramResult r = RunFootplate(args);
  if (result)
    *result = r;
  else
    EXPECT_EQ(r.exitCode, 0) << r.err;
  return ReadDump(dir / "dump.json");
}

void StorePrefs(const std::filesystem::path& dir, const std::vector<std::vector<std::string>>& prefs) {
  std::vector<std::string> args = {"--data-dir", dir.string()};
  for (const auto& p : prefs) args.insert(args.end(), {"--set-pref", p[0], p[1], p[2]});
  const ProgramResult r = RunFootplate(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

std::string StoredPrefs(const std::filesystem::path& dir) {
  return RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out;
}

const nlohmann::json* Marker(const nlohmann::json& editor, const std::string& spline, const std::string& name) {
  for (const auto& m : editor["markers"])
    if (m["spline"] == spline && m["name"] == name) return &m;
  return nullptr;
}

bool Logged(const nlohmann::json& dump, const std::string& what) {
  for (const auto& line : dump["log"])
    if (line.get<std::string>().find(what) != std::string::npos) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Level coordinates

TEST(HostileInput, ALevelPointOutsideTheWorldIsRefusedNamingTheFileTheFieldAndTheExtent) {
  const struct {
    const char* name;
    nlohmann::json position;  // of EnglishCountry's MainSpline's second point
    const char* reason;
    nlohmann::json fourth = nullptr;  // and its fourth, where one far point is not enough
  } cases[] = {
      {"a million metres out",
       {1e6, 0, 0},
       "EnglishCountry.json: splines[0].points[1].position: lies outside the world (every coordinate from -20000 to "
       "20000)"},
      {"ten million metres up",
       {0, 1e7, 0},
       "EnglishCountry.json: splines[0].points[1].position: lies outside the world"},
      {"beyond a float", {3e38, 0, 3e38}, "EnglishCountry.json: splines[0].points[1].position: expected 3 numbers"},
      {"too long a line",
       {19000, 0, 19000},
       "EnglishCountry.json: splines[0].points: brings the level's track past the 50000 units a level may lay",
       {-19000, 0, 19000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = FreshDataDir("far-level-point");
    const DataWithLevelChanged data(dir, "EnglishCountry", LevelChanged("EnglishCountry", [&](nlohmann::json& d) {
                                                             d["splines"][0]["points"][1]["position"] = c.position;
                                                             if (!c.fourth.is_null())
                                                               d["splines"][0]["points"][3]["position"] = c.fourth;
                                                           }).c_str());
    const auto dump = RunScene(dir, "Menu3d", "", 0.5);
    ASSERT_TRUE(dump.is_object());
    const auto& problems = dump["levelProblems"]["Levels"];
    ASSERT_EQ(problems.size(), 1u) << problems;
    EXPECT_EQ(problems[0]["Reason"].get<std::string>().rfind(c.reason, 0), 0u) << problems;
  }
}

TEST(HostileInput, ALevelStretchedToTheWorldsEdgeLoadsAndDrivesInMoments) {
  const auto dir = FreshDataDir("edge-level-point");
  // Two straights of 33 km out to near the world's corner and back.
  const DataWithLevelChanged data(dir, "BendySandBox", LevelChanged("BendySandBox", [](nlohmann::json& d) {
                                                         d["splines"][0]["points"][1]["position"] = {14000, 0, 14000};
                                                       }).c_str());
  const auto dump = RunScene(dir, "BendySandBox", "0.2 set SpeedSlider 10\n", 2.0);
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["scene"], "BendySandBox");
  EXPECT_TRUE(dump["levelProblems"]["Levels"].empty()) << dump["levelProblems"];
}

// Ten thousand signals are a level's most; one more is refused by its list.
TEST(HostileInput, ALevelOfTooManySignalsIsRefusedWithTheLimit) {
  const auto dir = FreshDataDir("many-signals");
  const DataWithLevelChanged data(dir, "EnglishCountry", LevelChanged("EnglishCountry", [](nlohmann::json& d) {
                                                           nlohmann::json& signals = d["features"]["signals"];
                                                           const nlohmann::json first = signals[0];
                                                           for (int i = 0; signals.size() <= 10000; ++i) {
                                                             nlohmann::json s = first;
                                                             s["name"] = "Extra " + std::to_string(i);
                                                             signals.push_back(s);
                                                           }
                                                         }).c_str());
  const auto dump = RunScene(dir, "Menu3d", "", 0.5);
  const auto& problems = dump["levelProblems"]["Levels"];
  ASSERT_EQ(problems.size(), 1u) << problems;
  EXPECT_EQ(problems[0]["Reason"],
            "EnglishCountry.json: features.signals: 10001 items, more than the 10000 a list may have");
}

// ---------------------------------------------------------------------------------------------
// Data files that are not files

TEST(HostileInput, ADeviceOrAPipeInPlaceOfADataFileIsRefusedByName) {
  const struct {
    const char* name;
    const char* file;  // under the data folder
    bool pipe;         // a FIFO nobody writes to; else a link to /dev/zero
    const char* said;
  } cases[] = {
      {"a level that never ends", "levels/EnglishCountry.json", false,
       "EnglishCountry.json: is not a regular file (a device or a pipe), not a level file"},
      {"a level nobody writes", "levels/FarmLand.json", true,
       "FarmLand.json: is not a regular file (a device or a pipe), not a level file"},
      {"a language nobody writes", "i18n/en.json", true,
       "en.json: is not a regular file (a device or a pipe), not a language table"},
      {"a roster that never ends", "roster.json", false,
       "roster.json: is not a regular file (a device or a pipe), not a roster file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = FreshDataDir("not-a-file");
    // A copy of the shipped data (Japan as it is) with one file put in the way.
    const DataWithLevelChanged data(dir, "Japan", LevelChanged("Japan", [](nlohmann::json&) {}).c_str());
    const auto file = dir / "data" / c.file;
    std::filesystem::remove(file);
    if (c.pipe)
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/zero", file);
    // A line reads the roster as it is built.
    const ProgramResult r = RunFootplate(
        {"--headless", "--scene", "BendySandBox", "--seconds", "0.5", "--data-dir", (dir / "user").string()});
    EXPECT_LT(r.exitCode, 128) << "no crash: " << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

// Where the program writes, or reads a script from, a pipe or a device is as good as a file.
TEST(HostileInput, OutputPathsAndScriptsStillTakePipesAndDevices) {
  const auto dir = FreshDataDir("pipes");
  const std::string command = std::string(FOOTPLATE_PROGRAM) + " --headless --seconds 0.5 --data-dir " + dir.string() +
                              " --script <(echo '0.2 click NextButton') --dump-state /dev/stdout";
  const ProgramResult r = testing::RunCommand({"/bin/bash", "-c", command});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dump = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(dump.is_object()) << r.out;
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 1) << "the script's click was played";
}

// ---------------------------------------------------------------------------------------------
// The editor's stored environment

// A stored marker far out, or at a place no float distance can span, is left out by its key:
// the track keeps its own point there.
TEST(HostileInput, AStoredMarkerOutsideTheWorldIsLeftOutByItsKeyAndTheTrackKeepsItsPoint) {
  const auto fresh = RunScene(FreshDataDir("marker-fresh"), "CustomEnvironment", "", 0.5);
  const nlohmann::json* own = Marker(fresh["editor"], "MainSpline", "P1");
  ASSERT_TRUE(own);
  for (const char* far : {"1000000,0,-200", "10000000,0,-200", "3e38,0,3e38", "nan,0,0", "inf,0,0"}) {
    SCOPED_TRACE(far);
    const auto dir = FreshDataDir("marker-far");
    StorePrefs(dir, {{"TrackMarkerCount-0", "int", "3"},
                     {"TrackMarkerPosition1-0", "string", far},
                     {"TrackMarkerSplineName1-0", "string", "MainSpline"},
                     {"TrackMarkerSegmentName1-0", "string", "P1"},
                     {"TrackMarkerPosition2-0", "string", "-109,0,-205"},
                     {"TrackMarkerSplineName2-0", "string", "MainSpline"},
                     {"TrackMarkerSegmentName2-0", "string", "P2"}});
    ProgramResult r;
    const auto dump = RunScene(dir, "CustomEnvironment", "1 click EditButton\n", 3.0, &r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(dump.is_object());
    EXPECT_TRUE(Logged(dump, "TrackMarkerPosition1-0")) << dump["log"];
    EXPECT_TRUE(Logged(dump, "lies outside the world (every coordinate from -20000 to 20000)")) << dump["log"];
    // Only the good marker was rebuilt, where it was stored; the line drives.
    ASSERT_EQ(dump["editor"]["markers"].size(), 1u) << dump["editor"]["markers"];
    EXPECT_EQ(dump["editor"]["markers"][0]["name"], "P2");
    EXPECT_EQ(dump["editor"]["mode"], "play");
  }
}

TEST(HostileInput, StoredCountsOfBillionsOpenSaveAndClearTheEditorAtOnce) {
  const auto dir = FreshDataDir("huge-counts");
  StorePrefs(dir, {{"PlacedObjectsCount-0", "int", "2147483647"},
                   {"PlacedObjectsIndex5-0", "int", "1"},
                   {"PlacedObjectsPosition5-0", "string", "-100,0,-180"},
                   {"PlacedObjectsIndex400000-0", "int", "1"},
                   {"PlacedObjectsPosition400000-0", "string", "-90,0,-180"},
                   {"TrackMarkerCount-0", "int", "2147483647"},
                   {"TrackMarkerPosition7-0", "string", "-109,0,-205"},
                   {"TrackMarkerSplineName7-0", "string", "MainSpline"},
                   {"TrackMarkerSegmentName7-0", "string", "P2"}});
  // Open, then save through Edit / Play: every stored entry is found, however far its number.
  const auto dump = RunScene(dir, "CustomEnvironment", "1 click EditButton\n", 2.0);
  EXPECT_EQ(dump["editor"]["placed"].size(), 2u) << dump["editor"]["placed"];
  EXPECT_EQ(dump["editor"]["markers"].size(), 1u);
  std::string prefs = StoredPrefs(dir);
  EXPECT_NE(prefs.find("PlacedObjectsCount-0\tint\t2\n"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("PlacedObjectsIndex400000-0"), std::string::npos) << "saved again from 0 on";
  // The chooser's clear, the player's way out.
  StorePrefs(dir, {{"PlacedObjectsCount-1", "int", "2147483647"}, {"PlacedObjectsIndex123456789-1", "int", "2"}});
  RunScene(dir, "TrackChooser", "0.5 click ClearButton\n0.8 click ClearYesButton\n", 1.0);
  prefs = StoredPrefs(dir);
  for (const char* gone :
       {"PlacedObjectsIndex", "PlacedObjectsPosition", "TrackMarkerPosition", "TrackMarkerSplineName"})
    EXPECT_EQ(prefs.find(gone), std::string::npos) << gone << "\n" << prefs;
}

// A placed object stored far out does not come back; the others do.
TEST(HostileInput, APlacedObjectStoredOutsideTheWorldIsLeftOutByItsKey) {
  const auto dir = FreshDataDir("placed-far");
  StorePrefs(dir, {{"PlacedObjectsCount-0", "int", "2"},
                   {"PlacedObjectsIndex0-0", "int", "1"},
                   {"PlacedObjectsPosition0-0", "string", "3e38,0,3e38"},
                   {"PlacedObjectsIndex1-0", "int", "1"},
                   {"PlacedObjectsPosition1-0", "string", "-100,0,-180"}});
  const auto dump = RunScene(dir, "CustomEnvironment", "", 0.5);
  EXPECT_EQ(dump["editor"]["placed"].size(), 1u) << dump["editor"]["placed"];
  EXPECT_TRUE(Logged(dump, "PlacedObjectsPosition0-0")) << dump["log"];
}

// ---------------------------------------------------------------------------------------------
// The state dump and the store's promise

// Bytes that are not UTF-8 in a stored string or in the data folder's name: the dump is written
// with them replaced, and the run's last change is saved as ever.
TEST(HostileInput, TheDumpReplacesBytesThatAreNotTextAndTheLastChangeIsStillSaved) {
  const struct {
    const char* name;
    std::string folder;
    std::vector<std::vector<std::string>> stored;
  } cases[] = {
      {"a stored language of 0xff", "dump-lang", {{"Lang", "string", "\xff"}}},
      {"a data folder named in Latin-1", "dump-folder-\xe9t\xe9", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = FreshDataDir(c.folder);
    if (!c.stored.empty()) StorePrefs(dir, c.stored);
    ProgramResult r;
    const auto dump = RunScene(dir, "Menu3d", "0.2 click NextButton\n", 0.3, &r);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(dump.is_object()) << "the dump is JSON";
    EXPECT_EQ(dump["menu"]["CurrentLevel"], 1);
    EXPECT_NE(dump.dump().find("\xef\xbf\xbd"), std::string::npos) << "the byte is shown as a replacement character";
    EXPECT_NE(StoredPrefs(dir).find("CurrentLevel\tint\t1\n"), std::string::npos) << "the last change is saved";
  }
}

// A store that cannot have its file keeps the run's changes in memory only: the exit says how
// many were lost and why.
TEST(HostileInput, ChangesThatOnlyLivedInMemoryGiveExitOneAndTheReason) {
  const auto base = FreshDataDir("memory-only");
  std::ofstream(base / "a-file") << "not a folder";
  std::string deep = (base / "deep").string();
  while (deep.size() <= 4200) deep += "/" + std::string(200, 'd');
  const struct {
    const char* name;
    std::filesystem::path folder;
  } cases[] = {
      {"a folder name of 256 characters", base / std::string(256, 'n')},
      {"a path over 4096 bytes", deep},
      {"a data folder that is a file", base / "a-file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult r = RunFootplate({"--headless", "--seconds", "0.5", "--data-dir", c.folder.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("running with preferences in memory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("preference changes could not be saved: "), std::string::npos) << r.err;
  }
}

// A nearly full disk: the shared-memory file a journalled store needs cannot be made. What was
// committed, the journal's last commit too, is read; what changes is reported at exit.
TEST(HostileInput, OnAFullDiskTheStoredValuesAreReadAndTheUnsavedOnesReported) {
  const auto mountPoint = FreshDataDir("full-disk");
  const ProgramResult mounted =
      testing::RunCommand({"/bin/mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", mountPoint.string()});
  if (mounted.exitCode != 0) GTEST_SKIP() << "no small disk can be mounted here: " << mounted.err;
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { testing::RunCommand({"/bin/umount", at.string()}); }
  } unmount{mountPoint};
  const auto dir = mountPoint / "data";
  std::filesystem::create_directories(dir);
  StorePrefs(dir, {{"CurrentLevel", "int", "2"}, {"Score", "int", "10"}});
  ASSERT_TRUE(testing::LeaveCommitInJournal(dir, "UPDATE prefs SET value = 4 WHERE key = 'CurrentLevel'"));
  {
    std::ofstream fill(mountPoint / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) fill.flush();
  }
  const auto dumpDir = FreshDataDir("full-disk-dump");
  const ProgramResult run = RunFootplate(
      {"--headless", "--seconds", "0.5", "--data-dir", dir.string(), "--dump-state", (dumpDir / "dump.json").string()});
  const auto dump = ReadDump(dumpDir / "dump.json");
  ASSERT_TRUE(dump.is_object()) << run.err;
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 4) << "the journal's commit is read: " << run.err;
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("preference changes could not be saved: "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace fp
