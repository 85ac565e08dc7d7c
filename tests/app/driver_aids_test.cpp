// The driver aids in a level, through the program: the next station ahead, a braking distance
// that the brake then really runs, and the whole layer off when the player says so.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

// A headless run of the sandbox; its data folder is dir/<dataTag> (dir/<tag> when not given).
json RunSandbox(const std::filesystem::path& dir, const std::string& tag, const std::string& seconds,
                std::vector<std::string> extra = {}, const std::string& dataTag = "") {
  // The dump is named after the tag and not the data folder, so two runs that share a folder
  // through dataTag still leave separate dumps.
  const auto dump = dir / (tag + ".json");
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "BendySandBox",
                                   "--seconds",
                                   seconds,
                                   "--data-dir",
                                   (dir / (dataTag.empty() ? tag : dataTag)).string(),
                                   "--dump-state",
                                   dump.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  // A non-void helper can't use ASSERT, so after a failed run the parse goes ahead and throws if
  // there is no valid dump.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return json::parse(in);
}

// One script is run twice to different lengths: the first dump catches the moment of the brake
// click, the second the train at rest. The difference of their positions is the distance really
// run, which holds only because both runs are alike up to 20.5 s.
TEST(DriverAidsInPlay, TheBrakeRunsTheDistanceTheBarShowed) {
  const auto dir = FreshDataDir("aids-brake");
  const auto script = dir / "brake.txt";
  // Up to 20, wake the interface with a tap, brake.
  std::ofstream(script) << "0.5 set SpeedSlider 20\n20 touch begin 0 900 400\n20.05 touch end 0 900 400\n"
                           "20.5 click BreakButton\n";
  const json atBrake = RunSandbox(dir, "at", "20.5", {"--script", script.string()});
  const json stopped = RunSandbox(dir, "after", "45", {"--script", script.string()});
  // The prediction is for braking from the present speed, so the first dump must still show the
  // full 20, with the brake not yet biting.
  ASSERT_EQ(atBrake["train"]["CurrentSpeed"], 20.0);
  ASSERT_EQ(stopped["train"]["CurrentSpeed"], 0.0);
  const double predicted = atBrake["aids"]["BrakingDistance"].get<double>();
  const double ran = stopped["train"]["Position"].get<double>() - atBrake["train"]["Position"].get<double>();
  // Keeps the comparison below from passing on two distances near zero.
  EXPECT_GT(predicted, 50.0);
  // Within one frame's run at the starting speed.
  EXPECT_NEAR(ran, predicted, 20.0 / 60.0 + 1e-3);
  EXPECT_EQ(atBrake["aids"]["NextStation"], "Sandbox Halt");
  EXPECT_GT(atBrake["aids"]["NextStationDistance"].get<double>(), 0.0);
  // A failed ASSERT returns before this line, so the scripts and dumps stay on disk after such a
  // failure.
  std::filesystem::remove_all(dir);
}

TEST(DriverAidsInPlay, TheBrakingBarFillsThePanelFromTheLeftAsFarAsBrakingWouldGo) {
  const auto dir = FreshDataDir("aids-bar");
  const auto script = dir / "run.txt";
  std::ofstream(script) << "0.5 set SpeedSlider 20\n";
  const json run = RunSandbox(dir, "bar", "8", {"--script", script.string()});
  std::map<std::string, json> parts;
  // The kind is tested first because items of other kinds need not have a string value, and get
  // would throw on them. The prefix lets in every part of the bar, whatever its colour; a part
  // drawn twice keeps its last rect.
  for (const json& e : run["interface"])
    if (e["kind"] == "gui-texture" && e["value"].get<std::string>().starts_with("AidsBar"))
      parts[e["value"]] = e["rect"];
  ASSERT_EQ(parts.count("AidsBarTrack"), 1u) << run["interface"].dump();
  ASSERT_EQ(parts.count("AidsBarOk"), 1u) << "well short of the station: in time";
  // The rects read as left edge at index 0 and width at index 2, which is why left plus width of
  // the filled part must meet the left edge of the rest.
  const json& filled = parts["AidsBarOk"];
  const json& rest = parts["AidsBarTrack"];
  // Side by side, filled on the left, together the panel's width.
  EXPECT_NEAR(filled[0].get<double>() + filled[2].get<double>(), rest[0].get<double>(), 1e-3);
  const double whole = filled[2].get<double>() + rest[2].get<double>();
  // The full bar stands for the way to the next station: a braking distance of 60 with the station
  // 240 ahead would fill a quarter of it.
  const double share = run["aids"]["BrakingDistance"].get<double>() / run["aids"]["NextStationDistance"].get<double>();
  EXPECT_NEAR(filled[2].get<double>() / whole, share, 0.01);
}

TEST(DriverAidsInPlay, OffMeansNothingShownOrComputed) {
  const auto dir = FreshDataDir("aids-off");
  const json on = RunSandbox(dir, "on", "2");
  EXPECT_EQ(on["aids"]["Enabled"], true) << "a new player gets the aids";
  const json off = RunSandbox(dir, "off", "2", {"--set-pref", "DriverAids", "string", "False"});
  EXPECT_EQ(off["aids"]["Enabled"], false);
  // Null, not an empty name or an old one: with the aids off no station is looked up at all.
  EXPECT_TRUE(off["aids"]["NextStation"].is_null());
  EXPECT_EQ(off["aids"]["CurveWarning"], false);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// Both runs use the same script, V key included, so the silent one also proves that asking for the
// speed does nothing while speech is off. Lines records the cues raised and LinesSpoken those that
// were voiced.
TEST(SpeechCuesInPlay, SpokenOnlyWhenAskedFor) {
  const auto dir = FreshDataDir("speech");
  const auto script = dir / "speed.txt";
  std::ofstream(script) << "0.5 set SpeedSlider 20\n2 key V\n";
  const json off = RunSandbox(dir, "off", "4", {"--script", script.string()});
  EXPECT_EQ(off["speech"]["Enabled"], false) << "speech is off for a new player";
  EXPECT_TRUE(off["speech"]["Lines"].empty());
  EXPECT_EQ(off["speech"]["LinesSpoken"], 0);

  const json on = RunSandbox(dir, "on", "4", {"--script", script.string(), "--set-pref", "Speech", "string", "True"});
  // The array comparison also fixes the order and rules out further lines. At 6 km/h to a speed
  // unit, 30 km/h is a speed of 5: the train is still gathering speed towards 20 when V is
  // pressed.
  EXPECT_EQ(on["speech"]["Enabled"], true);
  // The halt lies 154 units ahead of the start; the speed is asked for with V at 2 s.
  EXPECT_EQ(on["speech"]["Lines"], json::array({"Next station: Sandbox Halt", "30 km/h"}));
  // A machine that can't speak reports a Problem; the cues are still checked there, but not the
  // count of spoken ones.
  if (on["speech"]["Problem"] == "") {
    EXPECT_EQ(on["speech"]["LinesSpoken"], 2);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// The right trigger sets the slider to its share of the forward range, so 0.5 giving 20 means a
// range of 40. The left trigger pulls the slider down at a rate instead of setting it.
TEST(AnalogThrottleInPlay, TheTriggersSetAndPullBackTheSpeed) {
  const auto dir = FreshDataDir("throttle");
  const auto script = dir / "pad.txt";
  std::ofstream(script) << "0.5 controller 0 connect\n1 controller 0 axis TriggerRight 0.5\n"
                           "8 controller 0 axis TriggerRight 0\n10 controller 0 axis TriggerLeft 0.3\n";
  const json held = RunSandbox(dir, "held", "8", {"--script", script.string()});
  EXPECT_EQ(held["driving"]["SliderValue"], 20.0) << "half the trigger is half the slider's forward range";
  EXPECT_GT(held["train"]["CurrentSpeed"].get<double>(), 5.0);
  const json braked = RunSandbox(dir, "braked", "14", {"--script", script.string()});
  // From 20 at 6 a second the slider needs about 3.3 s, so it is at zero before the run ends, 4 s
  // after the pull began. The exact zero shows that it stops there: unchecked, 4 s would take it
  // to -4, into reverse.
  EXPECT_EQ(braked["driving"]["SliderValue"], 0.0) << "0.3 of the brake pulls 6 slider units a second";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

TEST(DriverAidsInPlay, TheCurveWarningComesBeforeEveryDerailment) {
  const auto dir = FreshDataDir("aids-curves");
  const auto fast = dir / "fast.txt";
  const auto safe = dir / "safe.txt";
  std::ofstream(fast) << "0.5 set SpeedSlider 40\n";
  std::ofstream(safe) << "0.5 set SpeedSlider 30\n";
  // At 130 s the run is long enough for the train to recover from a derailment and come off again,
  // so the warning is tested on more than the first crash.
  const json flatOut = RunSandbox(dir, "fast", "130", {"--script", fast.string()});
  const int crashes = flatOut["totals"]["Crashes"].get<int>();
  ASSERT_GE(crashes, 2) << "flat out the sandbox's tight curves throw the train off";
  EXPECT_EQ(flatOut["aids"]["WarnedCrashes"], crashes) << "each derailment had a warning at least a second before";
  EXPECT_EQ(flatOut["aids"]["UnwarnedCrashes"], 0);
  EXPECT_EQ(flatOut["aids"]["Threshold"], 9.0);
  const std::string reason = flatOut["aids"]["CrashReason"].get<std::string>();
  // At 6 km/h to a speed unit, 225 km/h is 37.5. That lies between the two scripts: the 40 of this
  // run is too fast for the curve, the 30 of the next is not.
  EXPECT_NE(reason.find("it holds 225 km/h"), std::string::npos) << reason;

  const json lap = RunSandbox(dir, "safe", "130", {"--script", safe.string()});
  EXPECT_EQ(lap["totals"]["Crashes"], 0);
  // The other half of the check: a warning that was always on would precede every derailment too,
  // but would fail here.
  EXPECT_EQ(lap["aids"]["WarningsGiven"], 0) << "a lap at a safe speed is never warned";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

TEST(FreeCameraMemory, TheOrbitComesBackAsThePlayerLeftIt) {
  const auto dir = FreshDataDir("orbit-memory");
  const auto first = dir / "first.txt";
  const auto second = dir / "second.txt";
  // Drag up and to the side, then zoom in with the wheel.
  std::ofstream(first) << "2.0 pointer move 640 360\n2.1 pointer down 640 360\n2.2 pointer move 700 330\n"
                          "2.3 pointer move 760 300\n2.4 pointer up 760 300\n2.5 scroll 3\n2.6 scroll 3\n";
  // Next time only a sideways drag: the height and distance must be the ones left last time.
  std::ofstream(second) << "2.0 pointer move 640 360\n2.1 pointer down 640 360\n2.2 pointer move 660 360\n"
                           "2.3 pointer up 660 360\n";
  // Both runs get the data folder "player", so the second starts with what the first one saved,
  // and their order matters. The lambda's return type is deduced as a plain json, so the camera's
  // state is copied out before the run's temporary goes.
  auto run = [&](const std::filesystem::path& script, const std::string& tag) {
    return RunSandbox(dir, tag, "3", {"--script", script.string()}, "player")["aids"]["FreeCamera"];
  };
  const json left = run(first, "first");
  // Stops here if no camera state was dumped, before its fields are read by name.
  ASSERT_TRUE(left.is_object());
  EXPECT_EQ(left["Key"], "FreeCameraBendySandBox");
  EXPECT_LT(left["Distance"].get<double>(), 15.0) << "the wheel zoomed in";
  const json back = run(second, "second");
  EXPECT_EQ(back["Orbiting"], true);
  EXPECT_NEAR(back["Distance"].get<double>(), left["Distance"].get<double>(), 1e-4);
  // Only distance and pitch are compared. The second script's own sideways drag turns the camera,
  // but its pointer stays at height 360, so a changed pitch could only come from a failed restore.
  EXPECT_NEAR(back["Pitch"].get<double>(), left["Pitch"].get<double>(), 1e-4);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// The aids' labels among the immediate-mode items a scene drew.
int NextStationLabels(const std::filesystem::path& dir, const std::string& scene) {
  const auto dump = dir / (scene + ".json");
  const auto r = RunFootplate({"--headless", "--scene", scene, "--seconds", "1", "--data-dir", (dir / scene).string(),
                               "--dump-state", dump.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  const json state = json::parse(in);
  int labels = 0;
  // rfind with start 0 can match only at the beginning, which makes it a prefix test. The empty
  // default covers labels that carry no value.
  for (const auto& item : state["interface"])
    if (item["kind"] == "gui-label" && item.value("value", std::string()).rfind("Next: ", 0) == 0) ++labels;
  return labels;
}

TEST(DriverAidsInPlay, NothingIsDrawnOverTheEditorWhileEditing) {
  const auto dir = FreshDataDir("aids-editor");
  EXPECT_EQ(NextStationLabels(dir, "BendySandBox"), 1) << "on a line the next station is shown";
  EXPECT_EQ(NextStationLabels(dir, "CustomEnvironment"), 0) << "the editor starts in edit mode";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

// The "Next:" label the aids drew, its distance as a number and its unit.
struct ShownDistance {
  // Stays at -1 with an empty unit when no label was found, which the unit check in the test then
  // reports.
  double value = -1.0;
  std::string unit;
};

// The distance is taken after the last comma, so a comma within a station's name does no harm.
// From "Next: Brookfield, 2.35 km" the stream reads 2.35 and then km.
ShownDistance NextStationShown(const json& state) {
  for (const auto& item : state["interface"]) {
    if (item["kind"] != "gui-label") continue;
    const std::string text = item.value("value", std::string());
    if (text.rfind("Next: ", 0) != 0) continue;
    const size_t comma = text.rfind(", ");
    std::istringstream in(text.substr(comma + 2));
    ShownDistance shown;
    in >> shown.value >> shown.unit;
    return shown;
  }
  return {};
}

// At a steady speed the next station comes nearer, and the distance total grows, by what the
// speedometer says the train covers; between the two dumps it runs 1 km past Ashby towards
// Brookfield. The labels have two decimals, well inside the 2 % over that run.
TEST(DriverAidsInPlay, DistancesMoveAsTheSpeedometerSays) {
  // The times are chosen so that each case covers the same way: 60 km/h for 60 s and 120 km/h for
  // 30 s are both 1 km.
  struct Case {
    int kmh;
    bool metric;
    double from, to;  // game seconds of the two dumps
  };
  for (const Case c :
       {Case{60, true, 50, 110}, Case{60, false, 50, 110}, Case{120, true, 30, 60}, Case{120, false, 30, 60}}) {
    const std::string tag = std::to_string(c.kmh) + (c.metric ? "km" : "mi");
    const auto dir = FreshDataDir("aids-scale-" + tag);
    const auto script = dir / "speed.txt";
    // Integer division, so kmh must be a multiple of 6 for the slider to match the speed asserted
    // below: 60 gives 10 and 120 gives 20.
    std::ofstream(script) << "0.5 set SpeedSlider " << c.kmh / 6 << "\n";
    auto run = [&](double seconds, const std::string& name) {
      const auto dump = dir / (name + ".json");
      const auto r =
          RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", std::to_string(seconds), "--data-dir",
                        (dir / name).string(), "--set-pref", "Metric", "string", c.metric ? "True" : "False",
                        "--script", script.string(), "--dump-state", dump.string()});
      EXPECT_EQ(r.exitCode, 0) << r.err;
      std::ifstream in(dump);
      return json::parse(in);
    };
    const json before = run(c.from, "before"), after = run(c.to, "after");
    // The two distances can be subtracted only if both are to the same station, and the expected
    // way holds only if the train had reached its steady speed by the first dump.
    for (const json* state : {&before, &after}) {
      ASSERT_EQ((*state)["train"]["CurrentSpeed"], c.kmh / 6.0) << tag;
      ASSERT_EQ((*state)["aids"]["NextStation"], "Brookfield") << tag;
    }
    const double km = c.kmh * (c.to - c.from) / 3600.0;
    const double expected = c.metric ? km : km * 0.621371;
    const ShownDistance a = NextStationShown(before), b = NextStationShown(after);
    EXPECT_EQ(a.unit, c.metric ? "km" : "mi") << tag;
    // In miles the expected change is 0.621 and the tolerance 0.0124. Rounding two labels to two
    // decimals can use up 0.01 of that, so there is little to spare; labels with one decimal would
    // not do.
    EXPECT_NEAR(a.value - b.value, expected, 0.02 * expected) << tag << ": the station came nearer by that much";
    const double total =
        after["totals"]["DistanceTraveled"].get<double>() - before["totals"]["DistanceTraveled"].get<double>();
    // Compared with km and not with expected: the total is kept in kilometres even when the player
    // has chosen miles.
    EXPECT_NEAR(total, km, 0.02 * km) << tag << ": the distance total, in km";
  }
}

}  // namespace
}  // namespace fp
