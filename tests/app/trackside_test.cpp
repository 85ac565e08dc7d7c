// The lineside and the road through the program: signals that turn red as the train passes and
// green 20 s after it has left, level crossings that close for the whole train with their lamps
// and bell, road vehicles waiting at a closed crossing, the opposite train's station stop and its
// pantograph under the wire far from the player, and one lap of four routes with all of it and a
// pantograph engine under its wires, through the passing loops too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

// The state after `seconds` of EnglishCountry; `fast` puts the speed slider at 40 first.
json RunEnglishCountry(const std::string& tag, double seconds, bool fast, bool opposite = false) {
  const auto dir = FreshDataDir("trackside-" + tag);
  const auto script = dir / "script.txt";
  std::ofstream(script) << (fast ? "0.5 set SpeedSlider 40\n" : "");
  const auto dump = dir / "state.json";
  const auto r =
      RunFootplate({"--headless", "--scene", "EnglishCountry", "--frame-time", "0.05", "--seconds",
                    std::to_string(seconds), "--script", script.string(), "--set-pref", "OppositeTrain", "string",
                    opposite ? "True" : "False", "--data-dir", dir.string(), "--dump-state", dump.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return ReadJson(dump);
}

const json& Named(const json& list, const std::string& name) {
  for (const json& item : list)
    if (item["Name"] == name) return item;
  static const json none;
  ADD_FAILURE() << "no " << name;
  return none;
}

// Every crossing is down exactly while the front or the rear of its train is within its distance.
void ExpectCrossingsFollowTheirTrains(const json& dump) {
  for (const json& c : dump["crossings"]["Crossings"]) {
    if (c["Watches"].is_null() || c["FrontDistance"].get<double>() < 0.0) continue;
    const double nearest = std::min(c["FrontDistance"].get<double>(), c["RearDistance"].get<double>());
    EXPECT_EQ(c["State"].get<bool>(), nearest <= c["Distance"].get<double>()) << c["Name"];
    EXPECT_EQ(c["BellPlaying"].get<bool>(), c["State"].get<bool>()) << c["Name"];
  }
}

TEST(TracksideProgram, SignalTurnsRedAsTheTrainPassesAndGreenTwentySecondsAfter) {
  // The train passes Down Signal 0 (60 along the line) at about 8 s and is 10 beyond it soon after.
  const json passing = RunEnglishCountry("signal-8", 8.0, true);
  ASSERT_TRUE(passing["signals"].is_array());
  EXPECT_GE(passing["signals"].size(), 12u) << "signals along the whole line";
  EXPECT_EQ(Named(passing["signals"], "Down Signal 0")["Aspect"], "Red");
  EXPECT_EQ(Named(passing["signals"], "Down Signal 3")["Aspect"], "Green") << "not reached yet";
  EXPECT_EQ(Named(RunEnglishCountry("signal-25", 25.0, true)["signals"], "Down Signal 0")["Aspect"], "Red")
      << "less than 20 s after the train left";
  EXPECT_EQ(Named(RunEnglishCountry("signal-40", 40.0, true)["signals"], "Down Signal 0")["Aspect"], "Green");
}

TEST(TracksideProgram, CrossingClosesForTheWholeTrainWithLampsAndBell) {
  // At full speed the train comes within 160 of Mill Lane at about 46 s and its rear leaves it at about 57.
  const json before = RunEnglishCountry("crossing-40", 40.0, true);
  EXPECT_FALSE(Named(before["crossings"]["Crossings"], "Mill Lane Crossing")["State"]);
  ExpectCrossingsFollowTheirTrains(before);

  const json down = RunEnglishCountry("crossing-49", 49.0, true);
  const json& mill = Named(down["crossings"]["Crossings"], "Mill Lane Crossing");
  EXPECT_TRUE(mill["State"]);
  EXPECT_TRUE(mill["BellPlaying"]);
  EXPECT_NE(mill["Lamps"][0], mill["Lamps"][1]) << "the lamps alternate";
  ExpectCrossingsFollowTheirTrains(down);

  const json rearStillNear = RunEnglishCountry("crossing-55", 55.5, true);
  const json& held = Named(rearStillNear["crossings"]["Crossings"], "Mill Lane Crossing");
  EXPECT_GT(held["FrontDistance"].get<double>(), held["Distance"].get<double>()) << "the engine is past";
  EXPECT_TRUE(held["State"]) << "the last car is not";
  ExpectCrossingsFollowTheirTrains(rearStillNear);

  const json after = RunEnglishCountry("crossing-62", 62.0, true);
  const json& up = Named(after["crossings"]["Crossings"], "Mill Lane Crossing");
  EXPECT_FALSE(up["State"]);
  EXPECT_EQ(up["Lamps"], json::array({false, false}));
  ExpectCrossingsFollowTheirTrains(after);
}

TEST(TracksideProgram, RoadVehiclesWaitWithinThirtyOfAClosedCrossing) {
  // A copy of the game's data whose EnglishCountry has a lane crossing the line just ahead of the
  // start: with the train standing there, the barrier stays down and the traffic queues.
  const auto data = FreshDataDir("trackside-data");
  std::filesystem::copy(FOOTPLATE_SOURCE_DATA_DIR, data, std::filesystem::copy_options::recursive);
  const auto levelFile = data / "levels" / "EnglishCountry.json";
  json level = ReadJson(levelFile);
  level["features"]["crossings"] = json::array({{{"name", "Test Crossing"},
                                                 {"spline", "MainSpline"},
                                                 {"distance", 30},
                                                 {"road", "Test Lane"},
                                                 {"warningDistance", 160}}});
  level["features"]["roads"] = json::array(
      {{{"name", "Test Lane"},
        {"points", json::array({json::array({-470, -600}), json::array({-470, -420}), json::array({-470, -260})})},
        {"vehicles", json::array({{{"kind", "car"}, {"at", 20}, {"speed", 8}},
                                  {{"kind", "lorry"}, {"at", 330}, {"speed", 6}, {"direction", "backward"}},
                                  {{"kind", "van"}, {"at", 0}, {"speed", 2}}})}}});
  std::ofstream(levelFile) << level.dump(2);

  const auto dir = FreshDataDir("trackside-queue");
  const auto dump = dir / "state.json";
  const char* before = std::getenv("FOOTPLATE_DATA");
  const std::string saved = before ? before : "";
  setenv("FOOTPLATE_DATA", data.c_str(), 1);
  const auto r =
      RunFootplate({"--headless", "--scene", "EnglishCountry", "--frame-time", "0.05", "--seconds", "40", "--set-pref",
                    "StartStopped", "string", "True", "--data-dir", dir.string(), "--dump-state", dump.string()});
  setenv("FOOTPLATE_DATA", saved.c_str(), 1);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json state = ReadJson(dump);
  const json& crossing = Named(state["crossings"]["Crossings"], "Test Crossing");
  ASSERT_TRUE(crossing["State"]) << "the standing train keeps it down";
  int waiting = 0;
  for (const json& v : state["crossings"]["Vehicles"]) {
    const double d = v["NearestCrossing"];
    if (d <= 30.0) {
      EXPECT_EQ(v["Speed"], 0.0) << v["Name"] << " at " << d;
      EXPECT_GT(d, 29.0) << v["Name"] << " stopped the moment it came within 30";
      ++waiting;
    } else {
      EXPECT_EQ(v["Speed"], v["initialSpeed"]) << v["Name"] << " at " << d << " drives on";
    }
  }
  EXPECT_EQ(waiting, 2) << "the car and the lorry wait; the slow van has not arrived";
}

TEST(TracksideProgram, OppositeTrainStopsAMinuteAtAshbyAndSetsOffAgain) {
  const json standing = RunEnglishCountry("opposite-200", 200.0, false, true);
  const json& at = standing["opposite"];
  ASSERT_TRUE(at.is_object());
  EXPECT_TRUE(at["Active"]);
  EXPECT_EQ(at["Spline"], "OppositeLine") << "its own track beside the main line";
  EXPECT_EQ(at["Engine"], standing["train"]["EngineName"]) << "it copies the player's engine";
  EXPECT_TRUE(at["Stopped"]);
  EXPECT_EQ(at["CurrentSpeed"], 0.0);
  EXPECT_EQ(at["Station"], "Ashby");

  const json leaving = RunEnglishCountry("opposite-252", 252.0, false, true);
  EXPECT_EQ(leaving["opposite"]["CurrentSpeed"], 10.0) << "departs at 10 after a minute";
  EXPECT_TRUE(leaving["opposite"]["Stopped"]) << "and takes no station for 5 s";
  EXPECT_GT(leaving["opposite"]["Position"].get<double>(), at["Position"].get<double>());

  const json running = RunEnglishCountry("opposite-258", 258.0, false, true);
  EXPECT_FALSE(running["opposite"]["Stopped"]);
  EXPECT_EQ(running["opposite"]["CurrentSpeed"], 10.0);
  EXPECT_TRUE(running["opposite"]["Station"].is_null());
}

TEST(TracksideProgram, OppositeTrainSwitchedOffLeavesNone) {
  const json state = RunEnglishCountry("opposite-off", 30.0, false, false);
  EXPECT_FALSE(state["opposite"]["Active"]);
  for (const json& c : state["crossings"]["Crossings"])
    if (c["Watches"] == "OppositeTrain") {
      EXPECT_FALSE(c["State"]) << c["Name"];
    }
}

// One lap of a route at line speed with a pantograph engine (stored 51 shows the Acela).
struct Lap {
  const char* scene;
  bool crossings;    // its roads meet the line at level crossings
  bool wired;        // overhead wires all round
  const char* loop;  // the passing loop the train takes out of the start and again at the end, or null
};

void PrintTo(const Lap& l, std::ostream* os) { *os << l.scene; }

const Lap kLaps[] = {{"FarmLand", true, false, nullptr},
                     {"AirportRun", true, true, "Terminal1Loop"},
                     {"City", false, true, "BostonLoop"},
                     {"Japan", false, true, nullptr}};

// The points set for the loop at the start, back to the main line once the train is on it (so
// that it passes the sidings beyond), and for the loop again as the next lap comes up to it. The
// interface hides itself after a while: a tap brings it back before each later click.
constexpr const char* kTakeTheLoop =
    "0.6 click ToggleTrackButton\n"
    "24.5 pointer down 640 300\n24.6 pointer up 640 300\n25 click ToggleTrackButton\n"
    "160 pointer down 640 300\n160.1 pointer up 640 300\n160.5 click ToggleTrackButton\n";

class LapOfTheLineside : public ::testing::TestWithParam<Lap> {};

TEST_P(LapOfTheLineside, SignalsCrossingsAndWiresWorkAllRound) {
  const Lap& lap = GetParam();
  const auto dir = FreshDataDir(std::string("lap-") + lap.scene);
  std::ofstream(dir / "script.txt") << "0.5 set SpeedSlider 36\n" << (lap.loop ? kTakeTheLoop : "");
  // Up to speed at 40 s and 939.6 along, then 36 a second: the lap is done by 175 s.
  const auto r = RunFootplate({"--headless",   "--scene",        lap.scene,
                               "--frame-time", "0.05",           "--seconds",
                               "175",          "--script",       (dir / "script.txt").string(),
                               "--set-pref",   "SelectedEngine", "int",
                               "51",           "--set-pref",     "OppositeTrain",
                               "string",       "False",          "--data-dir",
                               dir.string(),   "--dump-state",   (dir / "state.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json state = ReadJson(dir / "state.json");
  const double along = state["train"]["Position"];
  ASSERT_GT(along, 100.0) << "round the line and on into the next lap";
  if (lap.loop) {
    EXPECT_EQ(state["train"]["Spline"], lap.loop) << "on the loop again";
  }

  // Every signal of the main line has turned red at the train; those it passed more than 20 s
  // (at most 720 units) ago show green again.
  int green = 0;
  for (const json& s : state["signals"]) {
    if (s["Name"].get<std::string>().rfind("Down", 0) != 0) continue;
    EXPECT_GE(s["TimesRed"].get<int>(), 1) << s["Name"] << " never turned red";
    green += s["Aspect"] == "Green";
  }
  EXPECT_GT(green, 2);
  const json& firstSignal = Named(state["signals"], "Down Signal 2");
  EXPECT_EQ(firstSignal["Aspect"], "Green");
  EXPECT_EQ(firstSignal["TimesRed"], 1);

  if (lap.crossings) {
    // The player's crossings have all closed and opened again; the road traffic waited at them.
    for (const json& c : state["crossings"]["Crossings"]) {
      if (c["Watches"] != "PlayerTrain") continue;
      EXPECT_GE(c["Closings"].get<int>(), 1) << c["Name"];
      if (c["FrontDistance"].get<double>() > 200.0) {
        EXPECT_FALSE(c["State"]) << c["Name"] << " stays down";
      }
    }
    int waited = 0;
    for (const json& v : state["crossings"]["Vehicles"]) waited += v["Waits"].get<int>() > 0;
    EXPECT_GE(waited, 1) << "no vehicle was held at a closed crossing";
  }

  // The engine's pantograph: on a wired line under a wire on every frame of the lap (the loop's
  // too), on the others folded all the way.
  int pantographs = 0;
  for (const json& p : state["scenery"]["Pantographs"]) {
    if (p["Active"] != true) continue;  // the roster's other engines wait inactive
    ++pantographs;
    if (lap.wired) {
      EXPECT_EQ(p["FramesWithoutWire"], 0) << p["Name"];
      EXPECT_GT(p["FramesUnderWire"].get<int>(), 3000);
      EXPECT_NEAR(p["HeadY"].get<double>(), p["ContactWireY"].get<double>(), 0.3) << "pressing the wire";
    } else {
      EXPECT_EQ(p["FramesUnderWire"], 0) << p["Name"];
    }
  }
  EXPECT_GE(pantographs, 1);
}

// The opposite train's pantograph keeps to its wire all the way round, however far it runs from
// the player's train (whose nearness decides which spans are drawn).
TEST(TracksideProgram, OppositeTrainsPantographKeepsItsWireFarFromThePlayer) {
  const auto dir = FreshDataDir("opposite-pantograph");
  const auto r = RunFootplate({"--headless",
                               "--scene",
                               "City",
                               "--frame-time",
                               "0.05",
                               "--seconds",
                               "60",
                               "--set-pref",
                               "SelectedEngine",
                               "int",
                               "51",
                               "--set-pref",
                               "StartStopped",
                               "string",
                               "True",
                               "--set-pref",
                               "OppositeTrain",
                               "string",
                               "True",
                               "--data-dir",
                               dir.string(),
                               "--dump-state",
                               (dir / "state.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json state = ReadJson(dir / "state.json");
  const json& at = state["train"]["WorldPosition"];
  const json& opposite = state["opposite"]["World"];
  EXPECT_GT(
      std::hypot(opposite[0].get<double>() - at["x"].get<double>(), opposite[2].get<double>() - at["z"].get<double>()),
      500.0)
      << "far from the player's train all the while";
  int pantographs = 0;
  for (const json& p : state["scenery"]["Pantographs"]) {
    if (p["Active"] != true || p["Train"] != "OppositeTrain") continue;
    ++pantographs;
    EXPECT_EQ(p["FramesWithoutWire"], 0) << p["Name"];
    EXPECT_NEAR(p["HeadY"].get<double>(), p["ContactWireY"].get<double>(), 0.3) << "pressing the wire";
  }
  EXPECT_GE(pantographs, 1);
}

INSTANTIATE_TEST_SUITE_P(Routes, LapOfTheLineside, ::testing::ValuesIn(kLaps),
                         [](const ::testing::TestParamInfo<Lap>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace fp
