// The views of the player's train through the program: the camera button's cycle with its
// labels and what each view switches on, the cab views of a steam, an electric and a diesel
// engine, the tunnel portals, the ground camera's wait and the outside view's orbit.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

// Writes an input script and returns its path.
std::string Script(const std::string& name, const std::string& lines) {
  const auto path = std::filesystem::temp_directory_path() / ("fp-views-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path) << lines;
  return path.string();
}

// Presses the camera button n times, two seconds apart, waking the interface before each.
std::string CameraPresses(int n) {
  std::ostringstream lines;
  for (int i = 0; i < n; ++i) {
    const double at = 1.0 + 2.0 * i;
    lines << at - 0.1 << " pointer move " << (600 + 10 * (i % 2)) << " 300\n" << at << " click CameraButton\n";
  }
  return lines.str();
}

// Runs EnglishCountry for some seconds and returns the dump.
json RunLevel(const std::string& name, const std::string& script, double seconds, std::vector<std::string> extra = {}) {
  const auto dir = FreshDataDir("views-" + name);
  const auto dump = dir / "state.json";
  std::vector<std::string> args = {"--headless", "--scene",    "EnglishCountry", "--seconds",  std::to_string(seconds),
                                   "--data-dir", dir.string(), "--dump-state",   dump.string()};
  if (!script.empty()) {
    args.push_back("--script");
    args.push_back(Script(name, script));
  }
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return json::parse(in);
}

std::vector<std::string> Strings(const json& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.get<std::string>());
  return out;
}

struct Press {
  int presses;
  const char* label;
  const char* camera;
};

void PrintTo(const Press& p, std::ostream* os) { *os << p.presses << " presses"; }

class CameraCycleProgramTest : public ::testing::TestWithParam<Press> {};

// The level starts with the Flying Scotsman and its green coaches (car set 22).
TEST_P(CameraCycleProgramTest, EachPressShowsTheNextViewUnderItsLabel) {
  const Press p = GetParam();
  const json dump = RunLevel("cycle" + std::to_string(p.presses), CameraPresses(p.presses), 2.0 * p.presses + 0.5);
  const json& views = dump["views"];
  ASSERT_TRUE(views.is_object());
  EXPECT_EQ(views["CameraText"], p.label);
  EXPECT_EQ(dump["driving"]["Labels"]["CameraText"], p.label) << "the button shows it";
  EXPECT_EQ(Strings(views["ActiveCameras"]), std::vector<std::string>{p.camera});
  const bool inside = p.presses == 1 || p.presses == 2 || p.presses == 3 || p.presses == 8;
  EXPECT_EQ(views["InsideCab"], inside) << "the cab flag stays until the ground view";
  for (const auto& line : dump["log"]) EXPECT_EQ(line.get<std::string>().find("failed"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Presses, CameraCycleProgramTest,
                         ::testing::Values(Press{0, "Outside", "CameraMain"}, Press{1, "Cab", "CameraFlyingScotsman"},
                                           Press{2, "Coach", "CameraWagonGreen"}, Press{3, "Rear", "CameraRear"},
                                           Press{4, "Trackside", "GroundCamera"}, Press{5, "Front", "FrontCamera"},
                                           Press{6, "Above", "TopCamera"}, Press{7, "Outside", "CameraMain"},
                                           Press{8, "Cab", "CameraFlyingScotsman"}));

struct CabCase {
  const char* kind;
  int storedEngine;     // one less than the engine shown
  const char* cabKind;  // what it is driven from
  const char* camera;
  std::vector<std::string> cabs;
  const char* hood;
  const char* hoodState;
  int round;  // presses from the cab back outside: one fewer for a freight train (no coach view)
};

void PrintTo(const CabCase& c, std::ostream* os) { *os << c.kind; }

class CabViewProgramTest : public ::testing::TestWithParam<CabCase> {};

TEST_P(CabViewProgramTest, TheCabShowsItsInteriorAndMovesTheBodyAside) {
  const CabCase c = GetParam();
  const std::vector<std::string> pref = {"--set-pref", "SelectedEngine", "int", std::to_string(c.storedEngine)};
  const json inside = RunLevel(std::string("cab-") + c.kind, CameraPresses(1), 2.5, pref);
  EXPECT_EQ(Strings(inside["views"]["ActiveCameras"]), std::vector<std::string>{c.camera});
  EXPECT_EQ(Strings(inside["views"]["ShownCabs"]), c.cabs);
  if (*c.hood) {
    EXPECT_EQ(inside["views"]["Hoods"][c.hood], c.hoodState);
  }
  // The cab is its engine's kind, and its speedometer reads the train's speed.
  const json& speedometer = inside["views"]["CabSpeedometer"];
  ASSERT_TRUE(speedometer.is_object());
  EXPECT_EQ(speedometer["Kind"], c.cabKind);
  EXPECT_NEAR(speedometer["Kmh"].get<double>(), inside["train"]["CurrentSpeed"].get<double>() * 6.0, 0.01);

  // Back outside: the body is whole again, no cab is left on.
  const json outside = RunLevel(std::string("cab-out-") + c.kind, CameraPresses(c.round), 2.0 * c.round + 0.5, pref);
  EXPECT_EQ(Strings(outside["views"]["ActiveCameras"]), std::vector<std::string>{"CameraMain"});
  EXPECT_TRUE(outside["views"]["ShownCabs"].empty());
  EXPECT_TRUE(outside["views"]["CabSpeedometer"].is_null()) << "no cab is shown outside";
  if (*c.hood) {
    EXPECT_EQ(outside["views"]["Hoods"][c.hood], "On");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CabViewProgramTest,
    ::testing::Values(
        CabCase{"steam", 11, "Steam", "CameraFlyingScotsman", {"CabFlyingScotsman"}, "HoodFlyingScotsman", "Off", 7},
        CabCase{"electric", 38, "Electric", "CameraGG1", {"CabGG1"}, "HoodGG1", "Off", 7},
        CabCase{"diesel", 9, "Diesel", "CameraDash9", {"CabDash9"}, "HoodDash9", "Unrendered", 6},
        CabCase{"electricNoCab", 7, "Electric", "CameraEP1", {}, "", "", 7}));

struct NeedleCase {
  const char* kind;
  int storedEngine;  // one less than the engine driven
  const char* cabKind;
};

void PrintTo(const NeedleCase& c, std::ostream* os) { *os << c.kind; }

class CabSpeedometerProgramTest : public ::testing::TestWithParam<NeedleCase> {};

// Opening up in the cab: the needle reads what the speed readout shows, and moves round the dial
// as the train gathers speed.
TEST_P(CabSpeedometerProgramTest, TheNeedleFollowsTheSpeedShown) {
  const NeedleCase c = GetParam();
  const std::vector<std::string> pref = {"--set-pref", "SelectedEngine", "int", std::to_string(c.storedEngine)};
  const std::string script = "0.5 set SpeedSlider 30\n" + CameraPresses(1);
  double lastKmh = -1.0, lastAngle = 0.0;
  for (double seconds : {3.0, 12.0}) {
    SCOPED_TRACE(std::to_string(seconds) + " s");
    const json dump =
        RunLevel(std::string("needle-") + c.kind + std::to_string(static_cast<int>(seconds)), script, seconds, pref);
    const json& needle = dump["views"]["CabSpeedometer"];
    ASSERT_TRUE(needle.is_object());
    EXPECT_EQ(needle["Kind"], c.cabKind);
    const double kmh = needle["Kmh"].get<double>();
    EXPECT_NEAR(kmh, dump["train"]["CurrentSpeed"].get<double>() * 6.0, 0.01);
    const double shown = std::stod(dump["driving"]["Labels"]["NewSpeedText"].get<std::string>());
    EXPECT_EQ(shown, std::trunc(dump["train"]["CurrentSpeed"].get<double>() * 6.0))
        << "the number reads the needle's speed";
    if (lastKmh >= 0.0) {
      EXPECT_GT(kmh, lastKmh + 5.0) << "the train gathered speed";
      EXPECT_NE(needle["Angle"].get<double>(), lastAngle) << "and the needle moved with it";
    }
    lastKmh = kmh;
    lastAngle = needle["Angle"].get<double>();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CabSpeedometerProgramTest,
                         ::testing::Values(NeedleCase{"steam", 11, "Steam"}, NeedleCase{"diesel", 9, "Diesel"},
                                           NeedleCase{"subway", 12, "Subway"}));

// With a frame as long as a speed step, every frame changes the speed: the number and the needle
// still read the speed of the same frame.
TEST(ViewsProgramTest, TheSpeedNumberAndTheNeedleReadTheSameFrame) {
  const std::vector<std::string> coarse = {"--frame-time", "0.25", "--set-pref", "SelectedEngine", "int", "11"};
  const std::string script = "0.5 set SpeedSlider 30\n" + CameraPresses(1);
  for (double seconds : {2.5, 3.0, 4.0}) {
    SCOPED_TRACE(std::to_string(seconds) + " s");
    const json dump = RunLevel("same-frame" + std::to_string(static_cast<int>(seconds * 10)), script, seconds, coarse);
    const json& needle = dump["views"]["CabSpeedometer"];
    ASSERT_TRUE(needle.is_object());
    const double kmh = dump["train"]["CurrentSpeed"].get<double>() * 6.0;
    ASSERT_GT(kmh, 0.0) << "the train is gathering speed";
    EXPECT_NEAR(needle["Kmh"].get<double>(), kmh, 0.01);
    EXPECT_EQ(std::stod(dump["driving"]["Labels"]["NewSpeedText"].get<std::string>()), std::trunc(kmh));
  }
}

// The steam regulator stands where the driver set the throttle: open wide while the train is
// still slow, shut while it still rolls.
TEST(ViewsProgramTest, TheRegulatorFollowsTheThrottleNotTheSpeed) {
  const std::vector<std::string> pref = {"--set-pref", "SelectedEngine", "int", "11"};
  struct Case {
    const char* name;
    std::string script;
    double seconds;
    double regulatorKmh;  // the setting the handle shows
  };
  const std::string open = "0.5 set SpeedSlider 20\n" + CameraPresses(1);
  for (const Case& c : {Case{"opened", open, 2.0, 120.0}, Case{"shut", open + "3.5 set SpeedSlider 0\n", 4.0, 0.0}}) {
    SCOPED_TRACE(c.name);
    const json dump = RunLevel(std::string("regulator-") + c.name, c.script, c.seconds, pref);
    const json& regulator = dump["views"]["CabRegulator"];
    ASSERT_TRUE(regulator.is_object()) << "the steam cab is shown";
    const double kmh = dump["train"]["CurrentSpeed"].get<double>() * 6.0;
    EXPECT_NEAR(regulator["Kmh"].get<double>(), c.regulatorKmh, 0.5);
    EXPECT_GT(std::fabs(kmh - c.regulatorKmh), 20.0)
        << "the train's own speed (" << kmh << " km/h) is far from the setting";
  }
}

TEST(ViewsProgramTest, TheTunnelSwitchesToTheCabAndBackToTheViewBeforeIt) {
  // At full speed the train reaches the Hollow Hill tunnel after about 105 seconds and leaves it
  // about four seconds later.
  const std::string fast = "0.5 set SpeedSlider 40\n";
  const std::vector<std::string> coarse = {"--frame-time", "0.05"};
  const json inside = RunLevel("tunnel-inside", fast, 107.0, coarse);
  ASSERT_EQ(inside["views"]["TunnelPortals"][0], "Hollow Hill TunnelEntrance");
  EXPECT_TRUE(inside["views"]["Subway"].get<bool>());
  EXPECT_EQ(Strings(inside["views"]["ActiveCameras"]), std::vector<std::string>{"CameraFlyingScotsman"});
  EXPECT_EQ(inside["views"]["CameraText"], "Cab");
  EXPECT_EQ(inside["views"]["LastTrainCameraIndex"], 6) << "the outside view was on before";

  const json after = RunLevel("tunnel-after", fast, 112.0, coarse);
  EXPECT_FALSE(after["views"]["Subway"].get<bool>());
  EXPECT_EQ(Strings(after["views"]["ActiveCameras"]), std::vector<std::string>{"CameraMain"});
  EXPECT_EQ(after["views"]["CameraText"], "Outside");
}

TEST(ViewsProgramTest, TheGroundCameraStandsAheadAndWaitsForTheTrain) {
  const json placed = RunLevel("ground-placed", CameraPresses(4), 8.0);
  const json later = RunLevel("ground-later", CameraPresses(4), 20.0);
  ASSERT_TRUE(placed["views"]["GroundCamera"].is_object());
  EXPECT_TRUE(placed["views"]["GroundCamera"]["GroundCameraPositionDone"].get<bool>());
  EXPECT_EQ(placed["views"]["GroundCamera"]["Position"], later["views"]["GroundCamera"]["Position"])
      << "it keeps its place for fourteen seconds while the train runs past";
  // Beside the line a little ahead of the train: near the first car, not where it was built.
  const json& at = placed["views"]["GroundCamera"]["Position"];
  const json& head = placed["views"]["Pacer"]["Head"];
  const double d = std::hypot(at[0].get<double>() - head[0].get<double>(), at[2].get<double>() - head[2].get<double>());
  EXPECT_LT(d, 80.0);
  EXPECT_GT(at[1].get<double>(), head[1].get<double>() + 3.0) << "above the rails";
}

TEST(ViewsProgramTest, ASwipeInTheExpressEngineCabLooksOutOfTheSideWindow) {
  const std::string swipe =
      CameraPresses(1) + "2.0 touch begin 5 600 360\n2.1 touch move 5 700 360\n2.2 touch end 5 700 360\n";
  const json left = RunLevel("swipe", swipe, 2.5);
  EXPECT_EQ(Strings(left["views"]["ActiveCameras"]), std::vector<std::string>{"CameraFlyingScotsmanLeft"});
  const json back = RunLevel("swipe-back", swipe + "2.4 keydown RightArrow\n2.45 keyup RightArrow\n", 2.6);
  EXPECT_EQ(Strings(back["views"]["ActiveCameras"]), std::vector<std::string>{"CameraFlyingScotsman"});
}

TEST(ViewsProgramTest, AClickOnTheFireboxOpensItsDoors) {
  // The firehole of the backhead, seen from the driver's place: the Flying Scotsman's two doors
  // open to 80 degrees, the Mallard's one door to 90.
  struct Case {
    const char* engine;
    int storedEngine;
    int doors;
    double rot;
  };
  const std::string click =
      CameraPresses(1) + "2.0 pointer move 780 110\n2.1 pointer down 780 110\n2.2 pointer up 780 110\n";
  for (const Case c : {Case{"FlyingScotsman", 11, 2, 80.0}, Case{"Mallard", 24, 1, 90.0}}) {
    const json opened = RunLevel(std::string("firebox-") + c.engine, click, 4.0,
                                 {"--set-pref", "SelectedEngine", "int", std::to_string(c.storedEngine)});
    const json& firebox = opened["views"]["Firebox"];
    ASSERT_TRUE(firebox.is_object()) << c.engine;
    EXPECT_EQ(firebox["doors"], c.doors) << c.engine;
    EXPECT_TRUE(firebox["doorsOpen"].get<bool>()) << c.engine;
    EXPECT_EQ(firebox["rot"], c.rot) << c.engine;
    bool lit = false;
    for (const auto& title : opened["achievements"]["Earned"]) lit = lit || title == "火种  ";
    EXPECT_TRUE(lit) << c.engine << ": clicked from the cab";
  }
}

TEST(ViewsProgramTest, DraggingTheOutsideViewOrbitsTheTrain) {
  const std::string drag =
      "2.0 pointer move 640 360\n2.1 pointer down 640 360\n2.2 pointer move 700 360\n"
      "2.3 pointer move 760 380\n2.4 pointer up 760 380\n";
  const json dragged = RunLevel("orbit", drag, 2.6);
  const json& orbit = dragged["views"]["OutsideOrbit"];
  ASSERT_TRUE(orbit.is_object());
  EXPECT_TRUE(orbit["Orbiting"].get<bool>());
  EXPECT_EQ(orbit["distance"], 15.0);
  const json still = RunLevel("no-orbit", "", 2.6);
  EXPECT_FALSE(still["views"]["OutsideOrbit"]["Orbiting"].get<bool>()) << "without a drag the chase camera follows";
  const json handedBack = RunLevel("orbit-back", drag, 10.0);
  EXPECT_FALSE(handedBack["views"]["OutsideOrbit"]["Orbiting"].get<bool>()) << "the chase takes over again";
}

// On the map a drag pans the view, but not one that starts on a button: the press is the
// button's (here the lights'), whatever the pointer does after it.
TEST(ViewsProgramTest, ADragFromAButtonLeavesTheMapWhereItWas) {
  auto drag = [](int x, int y) {
    std::ostringstream s;
    s << "12.0 pointer move " << x << ' ' << y << "\n12.1 pointer down " << x << ' ' << y << "\n12.2 pointer move "
      << x - 150 << ' ' << y - 60 << "\n12.3 pointer move " << x - 300 << ' ' << y - 120 << "\n12.4 pointer up "
      << x - 300 << ' ' << y - 120 << "\n";
    return s.str();
  };
  auto map = [](const json& dump) { return dump["views"]["CameraPositions"]["TopCamera"]; };
  const json still = RunLevel("map-still", CameraPresses(6), 12.6);
  ASSERT_EQ(Strings(still["views"]["ActiveCameras"]), std::vector<std::string>{"TopCamera"});
  const json fromButton = RunLevel("map-button", CameraPresses(6) + drag(1166, 288), 12.6);
  EXPECT_EQ(map(fromButton), map(still)) << "the press on Lights did not reach the map";
  const json fromMap = RunLevel("map-drag", CameraPresses(6) + drag(800, 400), 12.6);
  EXPECT_NE(map(fromMap), map(still)) << "a drag on the map itself pans it";
}

// Started straight from the command line, the subway line runs one of its own units: the first,
// in whose cab the level starts, when no engine was chosen or the one chosen runs elsewhere; a
// chosen subway unit stays.
TEST(ViewsProgramTest, TheSubwayRunsASubwayUnitWhateverWasChosenBefore) {
  struct Case {
    const char* chosen;
    int storedEngine;  // one less than the engine chosen; -1: none stored
    int shown;
    const char* camera;
  };
  for (const Case c : {Case{"nothing", -1, 13, "CameraR160"}, Case{"a steam engine", 11, 13, "CameraR160"},
                       Case{"a subway unit", 18, 19, "Camera1995TubeStock"}}) {
    const auto dir = FreshDataDir("views-subway");
    const auto dump = dir / "state.json";
    std::vector<std::string> args = {"--headless", "--scene",    "Subway",       "--seconds",  "1",
                                     "--data-dir", dir.string(), "--dump-state", dump.string()};
    if (c.storedEngine >= 0)
      args.insert(args.end(), {"--set-pref", "SelectedEngine", "int", std::to_string(c.storedEngine)});
    const auto r = RunFootplate(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const json state = json::parse(in);
    EXPECT_EQ(state["train"]["SelectedEngine"], c.shown) << c.chosen;
    EXPECT_EQ(Strings(state["views"]["ActiveCameras"]), std::vector<std::string>{c.camera}) << c.chosen;
  }
}

TEST(ViewsProgramTest, TwoFingersPinchTheOutsideViewInAndOut) {
  // Two fingers moving apart over some frames, then the same two coming together.
  auto pinch = [](double at, float from, float to) {
    std::ostringstream lines;
    lines << at << " touch begin 0 " << 1170 - from << " 540\n" << at << " touch begin 1 " << 1170 + from << " 540\n";
    for (int step = 1; step <= 5; ++step) {
      const float half = from + (to - from) * step / 5.0f;
      lines << at + 0.05 * step << " touch move 0 " << 1170 - half << " 540\n"
            << at + 0.05 * step << " touch move 1 " << 1170 + half << " 540\n";
    }
    lines << at + 0.4 << " touch end 0 " << 1170 - to << " 540\n"
          << at + 0.4 << " touch end 1 " << 1170 + to << " 540\n";
    return lines.str();
  };
  const std::vector<std::string> phone = {"--screen", "2340x1080"};
  const double before = RunLevel("pinch-none", "", 3.0, phone)["views"]["OutsideOrbit"]["fieldOfView"];
  const double apart = RunLevel("pinch-out", pinch(2.0, 100, 400), 3.0, phone)["views"]["OutsideOrbit"]["fieldOfView"];
  const double together =
      RunLevel("pinch-in", pinch(2.0, 400, 100), 3.0, phone)["views"]["OutsideOrbit"]["fieldOfView"];
  EXPECT_LT(apart, before) << "fingers apart zoom in";
  EXPECT_GT(together, before) << "fingers together zoom out";
}

TEST(ViewsProgramTest, AFingerDraggedOnAPhoneScreenOrbitsTheTrain) {
  const std::string drag =
      "2.0 touch begin 0 1000 540\n2.1 touch move 0 1100 540\n2.2 touch move 0 1200 560\n"
      "2.3 touch end 0 1200 560\n";
  const json dragged = RunLevel("finger-orbit", drag, 2.5, {"--screen", "2340x1080"});
  const json still = RunLevel("finger-still", "", 2.5, {"--screen", "2340x1080"});
  const json& orbit = dragged["views"]["OutsideOrbit"];
  ASSERT_TRUE(orbit.is_object());
  EXPECT_TRUE(orbit["Orbiting"].get<bool>());
  EXPECT_GT(std::abs(orbit["x"].get<double>() - still["views"]["OutsideOrbit"]["x"].get<double>()), 1.0)
      << "the finger turned the view round the train";
}

}  // namespace
}  // namespace fp
