// The opposing traffic on the routes that have it, through the program: the opposite train runs
// on its own line beside the main line, so that it passes the player's train side by side
// instead of through it, and it still stops at the stations from that line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

// Nearer than this to the player's line and the two trains would touch.
constexpr double kClearOfMainLine = 2.5;
// Beside each other: the opposite engine this near to one of the player's vehicles.
constexpr double kPassing = 25.0;

json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

json Level(const std::string& scene) {
  return ReadJson(std::filesystem::path(FOOTPLATE_SOURCE_DATA_DIR) / "levels" / (scene + ".json"));
}

struct Point {
  double x, z;
};

Point Flat(const json& v) {
  if (v.is_array()) return {v[0].get<double>(), v[2].get<double>()};
  return {v["x"].get<double>(), v["z"].get<double>()};
}

// Ground-plane distance from p to the closed line through these control points; the points lie
// a few units apart on the curves, so the chords stray well under a unit from the curve.
double DistanceToLine(Point p, const std::vector<Point>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < line.size(); ++i) {
    const Point a = line[i], b = line[(i + 1) % line.size()];
    const double dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(p.x - a.x - dx * t, p.z - a.z - dz * t));
  }
  return best;
}

std::vector<Point> SplinePoints(const json& level, const std::string& name) {
  std::vector<Point> out;
  for (const json& s : level["splines"])
    if (s["name"] == name)
      for (const json& p : s["points"]) out.push_back(Flat(p["position"]));
  return out;
}

// The state after `seconds` of the scene with opposing trains on and the player running at 36.
json Drive(const std::string& scene, double seconds) {
  const auto dir = FreshDataDir("opposite-line-" + scene + "-" + std::to_string(static_cast<int>(seconds * 10)));
  const auto script = dir / "script.txt";
  std::ofstream(script) << "0.5 set SpeedSlider 36\n";
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", scene, "--seconds", std::to_string(seconds), "--script",
                               script.string(), "--set-pref", "OppositeTrain", "string", "True", "--data-dir",
                               dir.string(), "--dump-state", dump.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return ReadJson(dump);
}

struct Meeting {
  const char* scene;
  double passingAt;  // game seconds: the two trains side by side
};

void PrintTo(const Meeting& m, std::ostream* os) { *os << m.scene; }

class OppositeLineTest : public ::testing::TestWithParam<Meeting> {};

TEST_P(OppositeLineTest, TheOppositeTrainPassesBesideThePlayersTrain) {
  const Meeting m = GetParam();
  const json level = Level(m.scene);
  ASSERT_EQ(level["oppositeTrain"]["spline"], "OppositeLine");
  const std::vector<Point> main = SplinePoints(level, "MainSpline");
  ASSERT_FALSE(main.empty());

  const json state = Drive(m.scene, m.passingAt);
  const json& opposite = state["opposite"];
  ASSERT_TRUE(opposite.is_object());
  EXPECT_TRUE(opposite["Active"]);
  EXPECT_EQ(opposite["Spline"], "OppositeLine") << "its own track, not the player's";
  const Point at = Flat(opposite["World"]);
  EXPECT_GE(DistanceToLine(at, main), kClearOfMainLine) << "the opposite train stands on the player's line";

  // Beside the player's train: near one of its vehicles, but never where one of them is.
  const json& train = state["train"];
  EXPECT_EQ(train["Spline"], "MainSpline");
  double nearest = std::hypot(Flat(train["WorldPosition"]).x - at.x, Flat(train["WorldPosition"]).z - at.z);
  for (const json& car : train["Cars"]) {
    const Point c = Flat(car["WorldPosition"]);
    nearest = std::min(nearest, std::hypot(c.x - at.x, c.z - at.z));
  }
  EXPECT_LE(nearest, kPassing) << "the trains are not passing each other at " << m.passingAt << " s";
  EXPECT_GE(nearest, kClearOfMainLine) << "the opposite train runs through the player's";
}

// When the two trains pass each other, the player's train at 36 from the start: about the middle
// of the three seconds or so in which the engines and cars run side by side.
const Meeting kMeetings[] = {
    {"MountainTrail", 70.5}, {"FarmLand", 66.5},   {"IndianScene", 67.0}, {"Subway", 64.0},
    {"City", 69.5},          {"AirportRun", 68.0}, {"Desert", 70.5},
};

INSTANTIATE_TEST_SUITE_P(Routes, OppositeLineTest, ::testing::ValuesIn(kMeetings),
                         [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.scene); });

struct Stop {
  const char* scene;
  double standingAt;  // game seconds: the opposite train stands at the station
  double goneAt;      // and runs on, the minute and the five seconds of leaving over
  const char* station;
};

void PrintTo(const Stop& s, std::ostream* os) { *os << s.scene; }

class OppositeStopTest : public ::testing::TestWithParam<Stop> {};

TEST_P(OppositeStopTest, TheOppositeTrainStandsAtTheStationFromItsOwnLineOnce) {
  const Stop s = GetParam();
  const json level = Level(s.scene);
  double board = -1.0;
  for (const json& b : level["features"]["stopBoards"])
    if (b["station"] == s.station && b["spline"] == "OppositeLine") board = b["distance"].get<double>();
  ASSERT_GE(board, 0.0) << "no stop for " << s.station << " on the opposing line";

  const json state = Drive(s.scene, s.standingAt);
  const json& opposite = state["opposite"];
  ASSERT_TRUE(opposite.is_object());
  EXPECT_EQ(opposite["Spline"], "OppositeLine");
  EXPECT_TRUE(opposite["Stopped"]);
  EXPECT_EQ(opposite["CurrentSpeed"], 0.0);
  // It brakes from the level's station radius short of the board and stands near it.
  EXPECT_NEAR(opposite["Position"].get<double>(), board, 40.0) << "not at " << s.station;

  // Once only: neither the board nor the platform holds it a second time as it leaves.
  const json later = Drive(s.scene, s.goneAt);
  EXPECT_FALSE(later["opposite"]["Stopped"]) << "stopped again at " << s.station;
  EXPECT_EQ(later["opposite"]["CurrentSpeed"], 10.0);
  EXPECT_GT(later["opposite"]["Position"].get<double>(), board + 40.0);
}

// A stop on the subway (its own, narrow station radius), one at a halt with the default radius
// and one at a town station with a wide radius, on the far side of the main line.
const Stop kStops[] = {
    {"Subway", 90.0, 130.0, "Canal Street"},
    {"Desert", 90.0, 135.0, "Gila Halt"},
    {"IndianScene", 245.0, 290.0, "Mathura"},
};

INSTANTIATE_TEST_SUITE_P(Routes, OppositeStopTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace fp
