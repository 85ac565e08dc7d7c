// The custom environment through the program: objects placed, turned and undone with the
// pointer and the editor's buttons, the switch to play (the train drives the track) and back,
// and a second visit that finds everything where it was left, under the stored keys; the
// premade tracks' signals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

nlohmann::json Visit(const std::filesystem::path& dir, const std::string& script, double seconds,
                     const std::string& extra = "") {
  std::ofstream(dir / "script.txt") << script;
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "CustomEnvironment",
                                   "--seconds",
                                   std::to_string(seconds),
                                   "--data-dir",
                                   dir.string(),
                                   "--script",
                                   (dir / "script.txt").string(),
                                   "--dump-state",
                                   (dir / "dump.json").string()};
  if (!extra.empty()) args.insert(args.begin(), {"--set-pref", "TrackRequested", "int", extra});
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "dump.json");
  return nlohmann::json::parse(in);
}

// A tap on the ground at a screen point: the press takes the current entry, the release drops it.
std::string Drop(double at, int x, int y) {
  // Drop(1.0, 640, 360) gives a move at 1, a press at 1.05 and a release at 1.2. The pointer is
  // moved first so that the press already finds it in place, and the next step of a script should
  // come later than at + 0.2.
  std::ostringstream s;
  s << at << " pointer move " << x << ' ' << y << '\n'
    << at + 0.05 << " pointer down " << x << ' ' << y << '\n'
    << at + 0.2 << " pointer up " << x << ' ' << y << '\n';
  return s.str();
}

std::string StoredPrefs(const std::filesystem::path& dir) {
  return RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out;
}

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
  for (const char* key : {"PlacedObjectsCount-0\tint\t3", "PlacedObjectsIndex1-0\tint\t1",
                          "PlacedObjectsRotate2-0\tstring\tTrue", "PlacedObjectsRotate0-0\tstring\tFalse",
                          "TerrainID-0\tint\t1", "ItemIndex-0\tint\t1", "PlacedObjectsPosition2-0\tstring\t"})
    EXPECT_NE(prefs.find(key), std::string::npos) << key << "\n" << prefs;
  EXPECT_EQ(prefs.find("PlacedObjectsIndex3-0"), std::string::npos);

  const auto second = Visit(dir, "", 0.5)["editor"];
  EXPECT_EQ(second["mode"], "edit");
  EXPECT_EQ(second["placed"], e["placed"]);
  EXPECT_EQ(second["groundTextureIndex"], 1);
  EXPECT_EQ(second["counter"], "3/100");
}

// The catalogue's figures are kept at a person's size in the custom environment (the models are
// some two units high, 3.3 m at the game's scale); everything else keeps its own scale.
TEST(EditorProgram, PlacedFiguresAreKeptAtAPersonsSize) {
  const auto dir = FreshDataDir("editor-figures");
  std::vector<std::string> prefs = {"--data-dir", dir.string(), "--set-pref", "PlacedObjectsCount-0", "int", "3"};
  const int entries[] = {17, 18, 1};  // Traveller, Walker, Oak
  for (int i = 0; i < 3; ++i)
    prefs.insert(
        prefs.end(),
        {"--set-pref", "PlacedObjectsIndex" + std::to_string(i) + "-0", "int", std::to_string(entries[i]), "--set-pref",
         "PlacedObjectsPosition" + std::to_string(i) + "-0", "string", std::to_string(-150 + 5 * i) + ",0,-222"});
  ASSERT_EQ(RunFootplate(prefs).exitCode, 0);
  const auto placed = Visit(dir, "", 0.5)["editor"]["placed"];
  ASSERT_EQ(placed.size(), 3u);
  for (int i : {0, 1})
    for (const auto& axis : placed[i]["scale"]) EXPECT_NEAR(axis.get<double>(), 0.55125, 1e-4) << placed[i].dump();
  for (const auto& axis : placed[2]["scale"]) EXPECT_DOUBLE_EQ(axis.get<double>(), 1.0) << "a tree keeps its size";
}

// The editor's view stays over the track's ground (track 0: 800 units square round the origin)
// however long an arrow key is held, and never sinks into a hill the painter raised.
TEST(EditorProgram, TheViewStaysOverTheGroundAndAboveIt) {
  const auto dir = FreshDataDir("editor-bounds");
  std::string script = "0.2 scroll -20\n";  // zoomed out: the view moves faster
  script += "0.5 keydown UpArrow\n0.5 keydown RightArrow\n25.0 keyup UpArrow\n25.0 keyup RightArrow\n";
  const auto e = Visit(dir, script, 25.5)["editor"];
  const auto& focus = e["view"]["Focus"];
  EXPECT_FLOAT_EQ(focus[0].get<float>(), 400.0f) << "the ground's east edge";
  EXPECT_FLOAT_EQ(focus[2].get<float>(), 400.0f) << "its far edge";
  EXPECT_GE(e["view"]["Height"].get<double>(), 6.0);

  // A hill raised (stored heights of terrain 1) where the camera stands at the start: the view
  // rises over it instead of looking out from inside it.
  const auto hill = FreshDataDir("editor-hill");
  std::vector<std::string> prefs = {"--data-dir", hill.string()};
  for (int row = 45; row <= 65; ++row)
    for (int column = 90; column <= 110; ++column)
      prefs.insert(prefs.end(),
                   {"--set-pref", "TER1-" + std::to_string(row) + "-" + std::to_string(column), "float", "0.9"});
  ASSERT_EQ(RunFootplate(prefs).exitCode, 0);
  const auto view = Visit(hill, "", 0.5)["editor"]["view"];
  EXPECT_GE(view["Height"].get<double>(), 5.99) << view.dump();
}

TEST(EditorProgram, TheZoomSliderAtTheRightEdgeZoomsAndPlacesNothing) {
  // The slider runs down the right edge from 28 % to 78 % of the height: near at the top.
  const auto dir = FreshDataDir("editor-zoom");
  const auto find = [](const nlohmann::json& dump) {
    for (const auto& e : dump["interface"])
      if (e["kind"] == "gui-vertical-slider") return e;
    return nlohmann::json();
  };
  const auto before = Visit(dir, "", 0.5);
  const auto slider = find(before);
  ASSERT_TRUE(slider.is_object()) << "the editor shows its zoom slider";
  EXPECT_NEAR(slider["value"].get<double>(), before["editor"]["view"]["Distance"].get<double>(), 1e-3);
  const auto e = Visit(
      dir, "1.0 pointer down 1241 481\n1.2 pointer move 1241 350\n1.4 pointer move 1241 220\n1.6 pointer up 1241 220\n",
      2.0)["editor"];
  EXPECT_GT(e["view"]["Distance"].get<double>(), 200.0) << "dragged most of the way down: far out";
  EXPECT_EQ(e["counter"], "0/100") << "the drag on the slider placed nothing";
  EXPECT_TRUE(e["placed"].empty());
}

TEST(EditorProgram, EachTrackKeepsItsOwnEnvironment) {
  const auto dir = FreshDataDir("editor-tracks");
  // Track 1 gets one object, and the edit button stores it before the run ends.
  const auto one = Visit(dir, Drop(1.0, 640, 360) + "1.5 click EditButton\n", 2.5, "1")["editor"];
  EXPECT_EQ(one["TrackIndex"], 1);
  EXPECT_EQ(one["placed"].size(), 1u);
  // The same data folder, but track 0 must not show the object of track 1. The visit after it
  // shows that opening track 0 did not remove that object either.
  EXPECT_EQ(Visit(dir, "", 0.5, "0")["editor"]["placed"].size(), 0u);
  EXPECT_EQ(Visit(dir, "", 0.5, "1")["editor"]["placed"].size(), 1u);
  EXPECT_NE(StoredPrefs(dir).find("PlacedObjectsIndex0-1\tint\t0"), std::string::npos);
}

TEST(EditorProgram, EveryPremadeTrackHasSignalsThatTurnRedForTheTrainInPlay) {
  for (const char* track : {"0", "1", "2"}) {
    const auto dir = FreshDataDir(std::string("editor-signals-") + track);
    const auto state = Visit(dir, "0.5 click EditButton\n1.0 set SpeedSlider 20\n", 40.0, track);
    ASSERT_TRUE(state["signals"].is_array()) << track;
    EXPECT_GE(state["signals"].size(), 4u) << track;
    // Played and driven 700 along: the first signals have gone red at the train, the first
    // green again 20 s after.
    EXPECT_EQ(state["signals"][0]["TimesRed"], 1) << track;
    EXPECT_EQ(state["signals"][0]["Aspect"], "Green") << track;
    EXPECT_EQ(state["signals"][1]["TimesRed"], 1) << track;
  }
}

TEST(EditorProgram, AStoredTrackThatDoesNotExistOpensTheFirstTrack) {
  const auto dir = FreshDataDir("editor-badtrack");
  std::ofstream(dir / "script.txt") << Drop(1.0, 640, 360) + "1.5 click EditButton\n";
  const auto r = RunFootplate({"--set-pref", "TrackRequested", "int", "7", "--headless", "--scene", "CustomEnvironment",
                               "--seconds", "2.5", "--data-dir", dir.string(), "--script",
                               (dir / "script.txt").string(), "--dump-state", (dir / "dump.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("TrackRequested 7"), std::string::npos) << r.err;
  EXPECT_EQ(nlohmann::json::parse(std::ifstream(dir / "dump.json"))["editor"]["TrackIndex"], 0);
  const std::string prefs = StoredPrefs(dir);
  EXPECT_NE(prefs.find("PlacedObjectsCount-0\tint\t1"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("PlacedObjectsCount-7"), std::string::npos);
}

TEST(EditorProgram, ClearAsksFirstAndLeavingWithoutPlayingKeepsTheStoredEnvironment) {
  const auto dir = FreshDataDir("editor-clear");
  // Two objects are stored by switching to play. The visits below never switch, so whatever they
  // clear is gone only for that visit.
  Visit(dir, Drop(1.0, 640, 360) + Drop(1.4, 560, 330) + "1.9 click EditButton\n", 2.6);
  // The run ends while the question is still open, and both objects must still be there.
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
  auto r = RunFootplate({"--headless", "--scene", "TrackChooser", "--seconds", "2", "--data-dir", dir.string(),
                         "--script", (dir / "chooser.txt").string(), "--dump-state", (dir / "dump.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json dump = nlohmann::json::parse(std::ifstream(dir / "dump.json"));
  EXPECT_EQ(dump["scene"], "CustomEnvironment");
  EXPECT_EQ(dump["editor"]["TrackIndex"], 2);  // back from the first track to the last
  EXPECT_EQ(dump["editor"]["placed"].size(), 1u);

  std::ofstream(dir / "clear.txt") << "0.5 click ClearButton\n0.8 click ClearYesButton\n";
  r = RunFootplate({"--headless", "--scene", "TrackChooser", "--seconds", "1", "--data-dir", dir.string(), "--script",
                    (dir / "clear.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string prefs = StoredPrefs(dir);
  EXPECT_EQ(prefs.find("PlacedObjectsIndex0-2"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("PlacedObjectsPosition0-2"), std::string::npos);
  EXPECT_EQ(Visit(dir, "", 0.5, "2")["editor"]["placed"].size(), 0u);
}

// The marker just ahead of the waiting train on track 0 ("P1"), dragged toward the camera.
const char* kDragMarker =
    "1.0 pointer move 865 465\n1.05 pointer down 865 465\n1.2 pointer move 865 420\n"
    "1.4 pointer move 865 330\n1.6 pointer move 865 330\n1.7 pointer up 865 330\n";

// Finds a marker by its line and its name together, or returns null. The pointer leads into the
// json passed in, so that json must outlive it; never pass a temporary.
const nlohmann::json* Marker(const nlohmann::json& editor, const std::string& spline, const std::string& name) {
  for (const auto& m : editor["markers"])
    if (m["spline"] == spline && m["name"] == name) return &m;
  return nullptr;
}

TEST(EditorProgram, ADraggedMarkerReshapesTheTrackTheTrainDrivesItAndItComesBackOnTheNextVisit) {
  const auto dir = FreshDataDir("editor-markers");
  // The pointer is released at 1.7 s, before the switch to play at 2.0 s, which leaves the train
  // about six seconds to reach the bend.
  const auto first = Visit(dir, std::string(kDragMarker) + "2.0 click EditButton\n", 8.0);
  const auto& e = first["editor"];
  ASSERT_EQ(e["mode"], "play");
  // A marker on every point of the three lines, the siding's and the loop's junction ends left
  // to the main line's.
  EXPECT_EQ(e["markers"].size(), 131u + 9u + 10u - 3u);
  EXPECT_FALSE(Marker(e, "SidingSpline", "S0"));
  const nlohmann::json* p1 = Marker(e, "MainSpline", "P1");
  ASSERT_TRUE(p1);
  // The third coordinate is z. Anything below -210 is more than 10 units off the old straight.
  const double z = (*p1)["position"][2].get<double>();
  EXPECT_LT(z, -210.0) << "dragged off the straight at z = -200";
  EXPECT_EQ((*p1)["controlPoint"], (*p1)["position"]) << "the line's point went with it";
  // The train has driven into the new bend: off the old straight, toward the dragged point.
  const auto& train = first["train"];
  EXPECT_EQ(train["Spline"], "MainSpline");
  // Play mode: sound on, the scenery culled by distance again.
  EXPECT_FALSE(e["audioPaused"]);
  // The group is taken by its place in the list, so its name is asserted before its numbers are
  // used.
  const auto& mileposts = first["scenery"]["Groups"][0];
  ASSERT_EQ(mileposts["Name"], "Mileposts");
  EXPECT_LT(mileposts["ActiveChildren"].get<int>(), mileposts["Children"].get<int>());
  EXPECT_GT(train["Position"].get<double>(), 5.0);
  // The train need not reach the dragged point; being 5 units off the old straight shows that it
  // follows the new line.
  EXPECT_LT(train["WorldPosition"]["z"].get<double>(), -205.0) << train.dump();

  const std::string prefs = StoredPrefs(dir);
  // The line ends are part of the search where the whole value matters: without one, "P1" would
  // also match "P10" and 147 would match 1470. The last key gives only the beginning of the
  // dragged marker's x.
  for (const char* key : {"TrackMarkerCount-0\tint\t147\n", "TrackMarkerSplineName1-0\tstring\tMainSpline\n",
                          "TrackMarkerSegmentName1-0\tstring\tP1\n", "TrackMarkerSplineName140-0\tstring\tLoopSpline\n",
                          "TrackMarkerPosition0-0\tstring\t-150,0,-200\n", "TrackMarkerPosition1-0\tstring\t-132.9"})
    EXPECT_NE(prefs.find(key), std::string::npos) << key;
  // The 147 markers are numbered 0 to 146, so a key with 147 would be one too many.
  EXPECT_EQ(prefs.find("TrackMarkerPosition147-0"), std::string::npos);
  EXPECT_EQ(prefs.find("TrackMarkerCount-1"), std::string::npos);

  // The next visit: every marker where it was left, and the line through them from the start.
  const auto second = Visit(dir, "", 0.5)["editor"];
  // The loop below pairs the markers by index, which needs lists of equal length; name and line
  // are asserted to show that the order held too.
  ASSERT_EQ(second["markers"].size(), e["markers"].size());
  for (size_t i = 0; i < e["markers"].size(); ++i) {
    const auto& a = e["markers"][i];
    const auto& b = second["markers"][i];
    ASSERT_EQ(a["name"], b["name"]);
    ASSERT_EQ(a["spline"], b["spline"]);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a["position"][k].get<double>(), b["position"][k].get<double>(), 1e-4) << a["name"];
      // Compared with the loaded position of the same visit: this tells whether the line was
      // rebuilt through the markers, not only whether the markers came back.
      EXPECT_NEAR(b["controlPoint"][k].get<double>(), b["position"][k].get<double>(), 1e-4) << a["name"];
    }
  }
}

// Still editing, just after the drag: the signals beside the reshaped stretch have gone with the
// line; those beyond the stretch stand where they stood.
TEST(EditorProgram, TheSignalsBesideADraggedMarkerGoWithTheLineAtOnce) {
  const auto still = Visit(FreshDataDir("editor-signals-still"), "", 1.9)["signals"];
  const auto dragged = Visit(FreshDataDir("editor-signals-dragged"), kDragMarker, 1.9)["signals"];
  ASSERT_EQ(still.size(), dragged.size());
  const auto moved = [&](size_t i) {
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k)
      d2 += std::pow(dragged[i]["Position"][k].get<double>() - still[i]["Position"][k].get<double>(), 2);
    return std::sqrt(d2);
  };
  // Down Signal 0 and 1 stand beside the stretch round P1, the others far along the line.
  for (size_t i = 0; i < still.size(); ++i) {
    ASSERT_EQ(dragged[i]["Name"], still[i]["Name"]);
    if (i < 2) {
      EXPECT_GT(moved(i), 0.5) << still[i]["Name"];
    } else {
      EXPECT_LT(moved(i), 1e-3) << still[i]["Name"];
    }
  }
}

TEST(EditorProgram, AClearPutsEveryDraggedMarkerBackOnItsSplinesOwnPoint) {
  const auto dir = FreshDataDir("editor-clear-markers");
  const auto own = Visit(FreshDataDir("editor-clear-markers-fresh"), "", 0.5)["editor"];
  const auto dragged = Visit(dir, std::string(kDragMarker) + "2.0 click EditButton\n", 2.5)["editor"];
  ASSERT_NE((*Marker(dragged, "MainSpline", "P1"))["position"], (*Marker(own, "MainSpline", "P1"))["position"]);
  std::ofstream(dir / "clear.txt") << "0.5 click ClearButton\n0.8 click ClearYesButton\n";
  const auto r = RunFootplate({"--headless", "--scene", "TrackChooser", "--seconds", "1", "--data-dir", dir.string(),
                               "--script", (dir / "clear.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string prefs = StoredPrefs(dir);
  for (const char* gone : {"TrackMarkerPosition", "TrackMarkerSplineName", "TrackMarkerSegmentName"})
    EXPECT_EQ(prefs.find(gone), std::string::npos) << gone;
  EXPECT_NE(prefs.find("TrackMarkerCount-0"), std::string::npos) << "the count stays, as the clear leaves counts";
  const auto after = Visit(dir, "", 0.5)["editor"];
  ASSERT_EQ(after["markers"].size(), own["markers"].size());
  for (size_t i = 0; i < own["markers"].size(); ++i) {
    EXPECT_EQ(after["markers"][i]["name"], own["markers"][i]["name"]);
    EXPECT_EQ(after["markers"][i]["position"], own["markers"][i]["position"]) << own["markers"][i]["name"];
  }
}

TEST(EditorProgram, TheChoosersStartGoesThroughTheLoaderAndItsPreloadedInterstitial) {
  const auto dir = FreshDataDir("editor-chooser-loader");
  std::ofstream(dir / "start.txt") << "0.5 click StartButton\n1.0 click AdCloseButton\n";
  auto run = [&](double seconds) {
    const auto r =
        RunFootplate({"--headless", "--scene", "TrackChooser", "--network", "on", "--set-pref", "ShowInterstitials",
                      "string", "True", "--seconds", std::to_string(seconds), "--data-dir", dir.string(), "--script",
                      (dir / "start.txt").string(), "--dump-state", (dir / "dump.json").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(std::ifstream(dir / "dump.json"));
  };
  // The press shows the interstitial asked for when the chooser opened; the editor waits for it.
  const auto shown = run(0.8);
  EXPECT_EQ(shown["scene"], "TrackChooser");
  EXPECT_EQ(shown["flow"]["Interstitial"], true);
  EXPECT_EQ(shown["flow"]["InterstitialsShown"], 1);
  const auto closed = run(3.0);
  EXPECT_EQ(closed["scene"], "CustomEnvironment");
  EXPECT_EQ(closed["flow"]["LevelRequested"], "CustomEnvironment");
}

TEST(EditorProgram, APlacedObjectIsTakenUpAgainAndStaysWhereItWasCarried) {
  const auto dir = FreshDataDir("editor-carry");
  const std::string carry = Drop(1.0, 640, 300) +
                            "1.5 pointer move 640 300\n1.55 pointer down 640 300\n1.7 pointer move 600 250\n" +
                            "1.9 pointer move 560 200\n2.0 pointer up 560 200\n";
  const auto placedOnly = Visit(dir, Drop(1.0, 640, 300), 1.4)["editor"];
  const auto carried = Visit(FreshDataDir("editor-carry2"), carry, 2.3)["editor"];
  ASSERT_EQ(placedOnly["placed"].size(), 1u);
  ASSERT_EQ(carried["placed"].size(), 1u) << "carried, not placed twice";
  EXPECT_TRUE(carried["held"].is_null());
  EXPECT_EQ(carried["StackIndex"], 0);
  const auto& was = placedOnly["placed"][0]["position"];
  const auto& now = carried["placed"][0]["position"];
  EXPECT_GT(std::hypot(now[0].get<double>() - was[0].get<double>(), now[2].get<double>() - was[2].get<double>()), 3.0);
  // Saved where it was carried to.
  const auto dir3 = FreshDataDir("editor-carry3");
  Visit(dir3, carry + "2.3 click EditButton\n", 2.8);
  EXPECT_EQ(Visit(dir3, "", 0.5)["editor"]["placed"][0]["position"], now);
}

TEST(EditorProgram, DesktopShortcutsUndoAskZoomAndTurnAndTheTracksOwnTreesEarnNothing) {
  const auto dir = FreshDataDir("editor-keys");
  // Three objects, so that the two left after the undo differ from both nothing undone and
  // everything cleared.
  std::string script = Drop(1.0, 640, 300) + Drop(1.4, 420, 250) + Drop(1.8, 900, 250);
  // Control has to be down before Z and released after it, or the key would arrive without it.
  script += "2.3 keydown LeftControl\n2.35 key Z\n2.45 keyup LeftControl\n";
  script += "2.6 scroll 2\n";
  // The last number on the press and release is the mouse button; 1 is the right one. A left press
  // here would place another object.
  script += "2.8 pointer move 700 250\n2.85 pointer down 700 250 1\n2.9 pointer up 700 250 1\n";
  script += "3.2 key Delete\n";
  const auto dump = Visit(dir, script, 3.5);
  const auto& e = dump["editor"];
  EXPECT_EQ(e["placed"].size(), 2u) << "Ctrl+Z undid the last";
  EXPECT_LT(e["view"]["Distance"].get<double>(), 45.0) << "the wheel zoomed in";
  EXPECT_TRUE(e["RotationOn"]) << "a right click turns";
  EXPECT_TRUE(e["deleteQuestion"]) << "Delete asks first";
  EXPECT_EQ(e["placed"].size(), 2u) << "and clears nothing by itself";
  // Edit mode: sound paused, every piece of scenery shown whatever its distance.
  EXPECT_TRUE(e["audioPaused"]);
  const auto& mileposts = dump["scenery"]["Groups"][0];
  ASSERT_EQ(mileposts["Name"], "Mileposts");
  // The opposite of play mode, where only part of the group is active.
  EXPECT_EQ(mileposts["ActiveChildren"], mileposts["Children"]);
  // The premade track's own trees and station are scenery, not the player's.
  for (const auto& title : dump["achievements"]["Earned"]) {
    // This passes for any other text, so the title has to be written exactly, trailing spaces
    // included, for the check to mean anything.
    EXPECT_NE(title, "森林看守    ");
    EXPECT_NE(title, "车站     ");
  }
}

TEST(EditorProgram, AFingerDragsAMarkerAndTwoFingersPanTheViewWithoutPlacingAnything) {
  const auto dir = FreshDataDir("editor-touch");
  const std::string script =
      "1.0 touch begin 1 865 465\n1.2 touch move 1 865 420\n1.4 touch move 1 865 330\n1.7 touch end 1 865 330\n"
      "2.0 touch begin 1 640 300\n2.0 touch begin 2 700 300\n2.2 touch move 1 1000 200\n2.2 touch move 2 1060 200\n";
  const auto during = Visit(dir, script, 2.6)["editor"];
  const nlohmann::json* p1 = Marker(during, "MainSpline", "P1");
  ASSERT_TRUE(p1);
  EXPECT_LT((*p1)["position"][2].get<double>(), -210.0);
  EXPECT_EQ(during["held"]["name"], "BlankTarget");
  EXPECT_EQ(during["view"]["target"], "BlankTarget") << "the view follows the blank target";
  const auto after = Visit(FreshDataDir("editor-touch2"),
                           script + "3.5 touch end 1 1000 200\n3.5 touch end 2 1060 200\n", 3.8)["editor"];
  EXPECT_TRUE(after["held"].is_null()) << "lifting the fingers ends the gesture";
  EXPECT_EQ(after["placed"].size(), 0u);
  EXPECT_NE(after["view"]["Focus"], during["view"]["Focus"]) << "the view has moved after the target";
}

// A press on an editor button is the button's alone: Ground changes the ground and nothing is
// placed where the button stands (the placement area reaches under the bottom row of buttons).
TEST(EditorProgram, PressingTheGroundButtonPlacesNothingUnderIt) {
  const auto dir = FreshDataDir("editor-ground");
  const auto e = Visit(dir, Drop(1.0, 265, 56), 2.0)["editor"];
  EXPECT_EQ(e["groundTextureIndex"], 1) << "the press reached the button";
  EXPECT_EQ(e["placed"].size(), 0u);
  EXPECT_EQ(e["counter"], "0/100");
  // The same tap beside the buttons still places.
  EXPECT_EQ(Visit(FreshDataDir("editor-ground2"), Drop(1.0, 640, 300), 2.0)["editor"]["placed"].size(), 1u);
}

// The siding's buffer stop stands on the siding's last point: with the view moved over it (its
// centre on the marker "S8"), the marker is dragged away and the stop goes along.
TEST(EditorProgram, TheBufferStopFollowsTheSidingsDraggedEnd) {
  const std::string overTheEnd = "0.5 keydown D\n0.5 keydown W\n1.18 keyup W\n10.66 keyup D\n";
  const std::string drag =
      "11.0 pointer move 640 360\n11.05 pointer down 640 360\n11.2 pointer move 640 300\n"
      "11.4 pointer move 640 250\n11.6 pointer move 640 250\n11.7 pointer up 640 250\n";
  const auto dir = FreshDataDir("editor-stop");
  const auto before = Visit(dir, overTheEnd, 10.9);
  const nlohmann::json* end = Marker(before["editor"], "SidingSpline", "S8");
  ASSERT_TRUE(end);
  const auto& focus = before["editor"]["view"]["Focus"];
  ASSERT_LT(std::hypot(focus[0].get<double>() - (*end)["position"][0].get<double>(),
                       focus[2].get<double>() - (*end)["position"][2].get<double>()),
            1.5)
      << "the view looks at the siding's end";
  ASSERT_EQ(before["crash"]["BufferStops"][0]["Position"], (*end)["position"]);

  const auto after = Visit(FreshDataDir("editor-stop2"), overTheEnd + drag, 12.0);
  const nlohmann::json* moved = Marker(after["editor"], "SidingSpline", "S8");
  ASSERT_TRUE(moved);
  const auto& was = (*end)["position"];
  const auto& now = (*moved)["position"];
  ASSERT_GT(std::hypot(now[0].get<double>() - was[0].get<double>(), now[2].get<double>() - was[2].get<double>()), 5.0)
      << "the end was dragged";
  const auto& stop = after["crash"]["BufferStops"][0]["Position"];
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(stop[k].get<double>(), now[k].get<double>(), 1e-3) << "the stop went with it";
}

// "Custom Driver" is earned as the train sets off in play mode, and the achievement list tells
// the player just that (it is on the list's second page, with the yellow marker of an earned one).
TEST(EditorProgram, CustomDriverIsEarnedOnSettingOffAndTheListSaysSo) {
  const auto dir = FreshDataDir("editor-driver");
  const auto played = Visit(dir, "1.0 click EditButton\n", 3.5);
  ASSERT_EQ(played["editor"]["mode"], "play");
  bool earned = false;
  for (const auto& title : played["achievements"]["Earned"]) earned = earned || title == "定制司机 ";
  EXPECT_TRUE(earned) << "two seconds after Play";

  std::ofstream(dir / "list.txt") << "0.5 click NextPageButton\n";
  const auto r = RunFootplate({"--headless", "--scene", "Achievements", "--seconds", "1", "--data-dir", dir.string(),
                               "--script", (dir / "list.txt").string(), "--dump-state", (dir / "list.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "list.json");
  const auto list = nlohmann::json::parse(in);
  const nlohmann::json* line = nullptr;
  for (const auto& l : list["achievementScreen"]["Lines"])
    if (l["Title"] == "定制司机 ") line = &l;
  ASSERT_TRUE(line) << list["achievementScreen"].dump();
  EXPECT_EQ((*line)["Gloss"], "Custom Driver: Set off on a custom track in play mode");
  EXPECT_EQ((*line)["Marker"], "yellow");
}

}  // namespace
}  // namespace fp
