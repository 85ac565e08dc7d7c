// The driving controls of the train's other parts, used as a player uses them: through input
// scripts run by the real program, checked in its state dump.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

// A tap on the open ground wakes an interface that has hidden itself, as it does for a player.
constexpr const char* kWake = "pointer down 640 300\n";
// Neither half of the tap carries a time, and both end in a newline, so a script puts the time in
// front: "6.0 " + kWake gives the whole line "6.0 pointer down 640 300".
constexpr const char* kWakeUp = "pointer up 640 300\n";

// Every Run starts the program anew, so a test looks at two moments of one drive by running the
// same script for two lengths. Nothing passes from one run to the next unless dataDir_ is set.
class DrivingControlsTest : public ::testing::Test {
 protected:
  // Runs EnglishCountry for `seconds` with this script and these extra arguments; the dump.
  json Run(const std::string& name, const std::string& script, double seconds, std::vector<std::string> extra = {}) {
    // With dataDir_ empty, the directory is named after the run. With it set, the script and the
    // dump of each run lie side by side there, so runs that share it need different names.
    const auto dir = dataDir_.empty() ? FreshDataDir("controls-" + name) : dataDir_;
    const auto scriptFile = dir / (name + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program starts reading it.
    std::ofstream(scriptFile) << script;
    const auto dump = dir / (name + ".json");
    std::vector<std::string> args = {"--headless",       "--scene",      "EnglishCountry",        "--frame-time",
                                     "0.0333333",        "--seconds",    std::to_string(seconds), "--data-dir",
                                     dir.string(),       "--dump-state", dump.string(),           "--script",
                                     scriptFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = RunFootplate(args);
    // A fatal ASSERT_ cannot be used in a function that returns a value, so a failed run still
    // goes on to the parsing below. If there is no dump, json::parse throws and the test fails
    // there.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    json j = json::parse(in);
    // One log line with "failed" in it is enough to fail the test. A mistyped control name
    // therefore cannot pass unnoticed as a click that did nothing.
    for (const auto& line : j["log"])
      EXPECT_EQ(line.get<std::string>().find("failed"), std::string::npos)
          << "every scripted control was there: " << line;
    return j;
  }

  // The interface entry of an object of a kind ("image", "button", "text"), or null.
  static json Entry(const json& dump, const std::string& object, const std::string& kind) {
    for (const auto& e : dump["interface"])
      if (e["object"] == object && e["kind"] == kind) return e;
    // Indexing this null with ["value"] gives null again, so a missing entry shows up as a failed
    // comparison in the caller and not as an exception.
    return nullptr;
  }

  std::filesystem::path dataDir_;  // set to share stored data between runs
};

TEST_F(DrivingControlsTest, TheJunctionButtonSendsEveryVehicleOntoTheBranch) {
  // Straight on is what the button shows at the start (the lap of the scenario visits stays on
  // the main line).
  const json straight = Run("straight", "", 1);
  EXPECT_EQ(straight["train"]["Straight"], true);
  EXPECT_EQ(Entry(straight, "ToggleTrackButton", "image")["value"], "TrackStraight");

  // The click comes at 0.5 s and the dump at 25 s, which gives the cars behind the engine time to
  // pass the junction too.
  const json branch = Run("branch", "0.5 click ToggleTrackButton\n", 25);
  const json& train = branch["train"];
  EXPECT_EQ(train["Straight"], false);
  EXPECT_EQ(train["Spline"], "PassingLoop");
  // Without this an empty list would skip the loop below and the check of the cars would pass
  // having looked at none.
  ASSERT_FALSE(train["Cars"].empty());
  for (const auto& car : train["Cars"]) EXPECT_EQ(car["Spline"], "PassingLoop") << car["Name"];
  EXPECT_EQ(Entry(branch, "ToggleTrackButton", "image")["value"], "TrackCurved");
  EXPECT_EQ(Entry(branch, "TrackText", "text")["value"], "Points");
  EXPECT_EQ(Entry(branch, "DisabledImage", "image")["visible"], false) << "nothing blocks the switch here";
}

TEST_F(DrivingControlsTest, UncoupleDriveAwayReverseAndCoupleAgain) {
  const std::string script =
      std::string("0.5 click CoupleButton\n") + "6.0 " + kWake + "6.05 " + kWakeUp + "6.1 set SpeedSlider -10\n";
  // 5.5 s ends before the script's tap at 6.0 and its slider change at 6.1, so this dump shows the
  // engine still drawing away. The 30 s run below plays the same script to its end.
  const json away = Run("away", script, 5.5);
  EXPECT_EQ(away["train"]["CoupleLocked"], false);
  EXPECT_EQ(away["train"]["IsFrontCoupled"], false);
  EXPECT_EQ(Entry(away, "CoupleButton", "image")["value"], "DeCoupleSprite");
  EXPECT_GT(away["train"]["CurrentSpeed"].get<double>(), 1.0);
  for (const auto& car : away["train"]["Cars"])
    if (car["Kind"] == "Car") {
      EXPECT_EQ(car["Speed"], 0.0) << "the cars stand where they were left";
    }

  const json back = Run("back", script, 30);
  EXPECT_EQ(back["train"]["IsFrontCoupled"], true) << "reversing onto the cars picks them up";
  // The slider was set to -10, yet the cars are expected to report 10.0, without the sign. A car
  // left behind would still show 0.0.
  for (const auto& car : back["train"]["Cars"]) EXPECT_EQ(car["Speed"], 10.0) << car["Name"];
}

TEST_F(DrivingControlsTest, TheSecondEngineComesAndGoesWithItsButton) {
  // SD70 with its box cars: it has a second engine, and a freight train keeps the button up.
  const std::vector<std::string> sd70 = {"--set-pref", "SelectedEngine", "int", "8"};
  const json on = Run("second-on", "0.5 click NewDoubleEngineButton\n", 4, sd70);
  EXPECT_EQ(on["train"]["EngineName"], "EMD SD70");
  EXPECT_EQ(on["train"]["DoubleEngineEnabled"], true);
  // Calling back() on an empty array is undefined, so the test has to stop here if there are no
  // cars.
  ASSERT_FALSE(on["train"]["Cars"].empty());
  EXPECT_EQ(on["train"]["Cars"].back()["Kind"], "SecondEngine");

  // The same button switches both ways: the first click brings the engine and the second, half a
  // second later, takes it off.
  const json off = Run("second-off", "0.5 click NewDoubleEngineButton\n1.0 click NewDoubleEngineButton\n", 4, sd70);
  EXPECT_EQ(off["train"]["DoubleEngineEnabled"], false);
  for (const auto& car : off["train"]["Cars"]) EXPECT_NE(car["Kind"], "SecondEngine");

  // The Flying Scotsman has none: a placeholder, and its button stays hidden.
  const json none = Run("second-none", "", 2);
  EXPECT_EQ(Entry(none, "NewDoubleEngineButton", "button")["visible"], false);
}

TEST_F(DrivingControlsTest, StandingTrainOpensAndClosesItsDoors) {
  const std::vector<std::string> stopped = {"--set-pref", "StartStopped", "string", "True"};
  const json open = Run("doors-open", "2.0 click DoorOpenButton\n", 3, stopped);
  EXPECT_EQ(open["train"]["CurrentSpeed"], 0.0);
  EXPECT_EQ(open["train"]["DoorOpen"], true);
  EXPECT_EQ(Entry(open, "DoorOpenButton", "image")["value"], "DoorCloseSprite") << "the face offers to close";
  EXPECT_GT(open["train"]["Doorways"]["Count"].get<int>(), 0) << "every coach has its doors";

  // The second click at 2.5 s leaves half a second before the dump at 3 s, by which time no
  // doorway may still count as open.
  const json closed = Run("doors-closed", "2.0 click DoorOpenButton\n2.5 click DoorOpenButton\n", 3, stopped);
  EXPECT_EQ(closed["train"]["DoorOpen"], false);
  EXPECT_EQ(Entry(closed, "DoorOpenButton", "image")["value"], "DoorOpenSprite");
  EXPECT_EQ(closed["train"]["Doorways"]["Open"], 0);
}

TEST_F(DrivingControlsTest, TheDataSheetOpensByKeyAndButtonAndCloses) {
  const json byKey = Run("sheet-key", "1.0 key I\n", 2);
  EXPECT_EQ(byKey["driving"]["TrainInfoPanel"], true);
  const std::string sheet = byKey["driving"]["Labels"]["TrainInfoText"];
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // sheet begins with the engine's name.
  EXPECT_EQ(sheet.rfind("Flying Scotsman", 0), 0u) << sheet;

  const json byButton = Run("sheet-button", "1.0 click TrainInfoButton\n1.5 click TrainInfoCloseButton\n", 2);
  EXPECT_EQ(byButton["driving"]["TrainInfoPanel"], false);
  const json twice = Run("sheet-twice", "1.0 key I\n1.5 key I\n", 2);
  EXPECT_EQ(twice["driving"]["TrainInfoPanel"], false);
}

TEST_F(DrivingControlsTest, SpaceStopsTheTrainAndItStaysStopped) {
  // The dump is taken 37 s after the key, long enough for a train that merely slowed down or set
  // off again to show a speed.
  const json stopped = Run("space", "8.0 key Space\n", 45);
  EXPECT_EQ(stopped["train"]["CurrentSpeed"], 0.0);
  EXPECT_EQ(stopped["driving"]["SliderValue"], 0.0) << "the stop asks for zero, as the brake does";
}

TEST_F(DrivingControlsTest, TheStoredLanguageHoldsFromTheFirstFrameOfEveryStart) {
  // Set before the first Run so that both runs use this directory. The second run passes no
  // --set-pref, so its "Lok" can only come from what the first one stored.
  dataDir_ = FreshDataDir("controls-language");
  const json first = Run("lang-first", "", 0.5, {"--set-pref", "Lang", "string", "de"});
  EXPECT_EQ(first["driving"]["Labels"]["EngineText"], "Lok");
  const json again = Run("lang-again", "", 0.5);
  EXPECT_EQ(again["driving"]["Labels"]["EngineText"], "Lok") << "the next start keeps the player's language";
}

// Run cannot be used here, because it fails the test on the very log line this one looks for. No
// pointer event comes between the key at 0.5 s and the click at 15 s, so nothing wakes the
// interface in between.
TEST_F(DrivingControlsTest, AClickOnAHiddenInterfaceFailsAndStaysInTheLog) {
  const auto dir = FreshDataDir("controls-hidden");
  std::ofstream(dir / "hidden.txt") << "0.5 key C\n15.0 click EngineButton\n";
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "EnglishCountry",
                                   "--frame-time",
                                   "0.0333333",
                                   "--seconds",
                                   "16",
                                   "--data-dir",
                                   dir.string(),
                                   "--dump-state",
                                   (dir / "hidden.json").string(),
                                   "--script",
                                   (dir / "hidden.txt").string()};
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << "a failed click warns; the run goes on";
  std::ifstream in(dir / "hidden.json");
  const json dump = json::parse(in);
  // The text searched for includes the control's quoted name, so the failure of some other control
  // would not satisfy the test.
  bool logged = false;
  for (const auto& line : dump["log"])
    logged |= line.get<std::string>().find("\"EngineButton\" failed") != std::string::npos;
  EXPECT_TRUE(logged) << dump["log"];
}

}  // namespace
}  // namespace fp
