// Timetable runs through the program: the menu's choice starts one, the line reads and clears it,
// a driver who keeps to the booked driver's speed and braking point arrives on time at every
// stop, a stop run through scores nothing, and the best result reaches the leaderboards screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"
#include "tests/app/stored_prefs.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;
using testing::StoredPrefs;

// A headless run of a line with the given data folder; the dump as JSON.
json RunLine(const std::filesystem::path& dir, const std::string& scene, const std::string& tag,
             const std::string& seconds, std::vector<std::string> extra = {}) {
  // The dump and the data folder lie side by side under dir. Runs with different tags keep
  // separate dumps but share the stored preferences, and removing the data folder leaves dumps and
  // scripts in place.
  const auto dump = dir / (tag + ".json");
  std::vector<std::string> args = {
      "--headless",   "--scene",    scene, "--seconds", seconds, "--data-dir", (dir / "data").string(),
      "--dump-state", dump.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  // A failed run does not stop here, so r.err is reported before the parse, which throws if the
  // dump is missing or broken.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return json::parse(in);
}

// Arguments that store the choice for the run they are passed to: the preference's name, its type
// and its value.
const std::vector<std::string> kTimetable = {"--set-pref", "Timetable", "string", "True"};

// Takes the first list by value, so kTimetable itself stays unchanged for the next run.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A tap that brings the hidden interface back, then the event.
void Line(std::ostream& out, double at, const std::string& event) {
  char buffer[64];
  // The tap is down 0.3 s and up 0.25 s before the event, so at must be at least 0.3 to keep the
  // times from going negative. The two lines have 44 fixed characters, which leaves room in the
  // buffer for times below 10000 s.
  std::snprintf(buffer, sizeof buffer, "%.4f touch begin 0 900 400\n%.4f touch end 0 900 400\n", at - 0.3, at - 0.25);
  out << buffer;
  std::snprintf(buffer, sizeof buffer, "%.4f ", at);
  out << buffer << event << "\n";
}

// Three runs share one data folder and their order matters: no choice stored, the choice set, then
// whatever the second run left behind.
TEST(TimetableInPlay, TheStoredChoiceStartsOneRunAndIsCleared) {
  const auto dir = FreshDataDir("timetable-choice");
  const json plain = RunLine(dir, "BendySandBox", "plain", "1");
  EXPECT_TRUE(plain["timetable"].is_null()) << "an ordinary start has no timetable";

  const json run = RunLine(dir, "BendySandBox", "run", "1", kTimetable);
  ASSERT_TRUE(run["timetable"].is_object());
  EXPECT_EQ(run["timetable"]["Route"], "BendySandBox");
  ASSERT_EQ(run["timetable"]["Stops"].size(), 1u);
  const json& stop = run["timetable"]["Stops"][0];
  EXPECT_EQ(stop["Station"], "Sandbox Halt");
  // Booked: the careful run plus a tenth.
  EXPECT_NEAR(stop["Booked"].get<double>(), stop["PlanArrival"].get<double>() * 1.1, 1e-3);
  // The departure is booked 30 s after the booked arrival, not after the planned one: a planned
  // arrival at 100 s is booked at 110 and departs at 140.
  EXPECT_NEAR(stop["BookedDeparture"].get<double>(), stop["Booked"].get<double>() + 30.0, 1e-3);
  EXPECT_TRUE(stop["Arrived"].is_null());
  EXPECT_EQ(StoredPrefs(dir / "data").count("Timetable"), 0u) << "the choice is cleared when the run starts";

  // Nothing sets the preference this time, so only a choice left in the shared folder could start
  // a timetable.
  const json next = RunLine(dir, "BendySandBox", "next", "1");
  EXPECT_TRUE(next["timetable"].is_null()) << "one choice, one run";
}

TEST(TimetableInPlay, TheMenusChoiceStoresIt) {
  const auto dir = FreshDataDir("timetable-menu");
  const auto script = dir / "menu.txt";
  std::ofstream(script) << "0.5 click TimetableButton\n";
  const json menu = RunLine(dir, "Menu3d", "menu", "1", {"--script", script.string()});
  EXPECT_TRUE(menu["log"].empty()) << menu["log"].dump();
  // The run was given no timetable preference, so the stored value can only come from the click.
  EXPECT_EQ(StoredPrefs(dir / "data")["Timetable"], "True");
  EXPECT_EQ(menu["scene"], "TrainChooser") << "the chooser follows, as after Start";
}

// Runs the line twice: a short run only to read the plan from its dump, then a full one driven by
// a script built from that plan.
TEST(TimetableInPlay, KeepingToTheBookedDrivingArrivesOnTimeAtEveryStop) {
  // A line of two stations: the booked driver's slider setting for each leg, its braking point,
  // then the half-minute stop.
  const auto dir = FreshDataDir("timetable-ontime");
  const json plan = RunLine(dir, "EnglishCountry", "plan", "0.5", kTimetable);
  ASSERT_TRUE(plan["timetable"].is_object());
  const json& stops = plan["timetable"]["Stops"];
  ASSERT_EQ(stops.size(), 2u);
  const auto script = dir / "drive.txt";
  {
    // The inner block closes the file before the second run reads it.
    std::ofstream out(script);
    // The first tap falls 0.3 s earlier, at 0.05 s.
    double depart = 0.35;
    for (const json& s : stops) {
      Line(out, depart, "set SpeedSlider " + std::to_string(s["PlanSpeed"].get<double>()));
      Line(out, s["PlanBrakeAt"].get<double>(), "click BreakButton");
      // Half a second beyond the half-minute stop: after a planned arrival at 100 s the next tap
      // comes at 130.2 and the slider moves at 130.5.
      depart = s["PlanArrival"].get<double>() + 30.5;
    }
  }
  // Clears what the planning run stored, so the drive starts afresh and its result counts as a new
  // best. The script lies outside this folder and survives.
  std::filesystem::remove_all(dir / "data");
  // Three seconds past the last planned arrival leave time for the stop to be scored and the card
  // to appear.
  const double end = stops.back()["PlanArrival"].get<double>() + 3.0;
  const json run =
      RunLine(dir, "EnglishCountry", "run", std::to_string(end), With(kTimetable, {"--script", script.string()}));
  const json& t = run["timetable"];
  ASSERT_TRUE(t.is_object());
  for (const json& s : t["Stops"]) {
    ASSERT_FALSE(s["Arrived"].is_null()) << s.dump();
    // The booked time is a tenth longer than the plan, and that tenth is all the slack the drive
    // has.
    EXPECT_LE(s["Arrived"].get<double>(), s["Booked"].get<double>()) << s["Station"];
    EXPECT_EQ(s["TimeStars"], 3) << s["Station"];
    EXPECT_LT(std::abs(s["OffsetMetres"].get<double>()), 40.0) << s["Station"] << " is a stop at the platform";
  }
  // Just the first stop is checked for a departure, since the run ends during the last stop's half
  // minute.
  EXPECT_EQ(t["Stops"][0]["Departed"].is_null(), false);
  EXPECT_EQ(run["crash"]["Crashes"], 0);
  EXPECT_EQ(t["Finished"], true);
  EXPECT_EQ(t["Card"], true) << "the last stop brings up the results card";
  EXPECT_EQ(t["NewBest"], true);
  const int stars = t["Stars"].get<int>();
  EXPECT_GE(stars, 8);
  // The best is kept per route and engine, so the key takes the engine's number from the dump. The
  // stored value is compared as text.
  EXPECT_EQ(StoredPrefs(dir / "data")["TimetableBestEnglishCountry-" + std::to_string(t["Engine"].get<int>())],
            std::to_string(stars));
}

TEST(TimetableInPlay, AStationRunThroughScoresNothingAndEndsTheRun) {
  const auto dir = FreshDataDir("timetable-missed");
  const auto script = dir / "fast.txt";
  // The slider is set once and the script never brakes, so the train runs through the halt.
  std::ofstream(script) << "0.05 set SpeedSlider 20\n";
  const json run = RunLine(dir, "BendySandBox", "run", "25", With(kTimetable, {"--script", script.string()}));
  const json& t = run["timetable"];
  ASSERT_TRUE(t.is_object());
  EXPECT_EQ(t["Stops"][0]["Missed"], true);
  EXPECT_TRUE(t["Stops"][0]["Arrived"].is_null());
  EXPECT_EQ(t["Stars"], 0);
  EXPECT_EQ(t["Finished"], true);
  // A run with no stars is still a result: the first one is kept.
  EXPECT_EQ(StoredPrefs(dir / "data")["TimetableBestBendySandBox-" + std::to_string(t["Engine"].get<int>())], "0");
}

TEST(TimetableInPlay, TheResultsCardsOKIsAButtonThatCloses) {
  const auto dir = FreshDataDir("timetable-ok");
  const auto script = dir / "fast.txt";
  std::ofstream(script) << "0.05 set SpeedSlider 20\n";
  // Finds the button by object and kind and returns a copy, or a null value if there is none,
  // which the is_object check below catches.
  const auto okButton = [](const json& dump) {
    for (const json& e : dump["interface"])
      if (e.value("object", "") == "TimetableOKButton" && e.value("kind", "") == "button") return e;
    return json();
  };
  const json shown = RunLine(dir, "BendySandBox", "shown", "25", With(kTimetable, {"--script", script.string()}));
  ASSERT_EQ(shown["timetable"]["Card"], true);
  const json ok = okButton(shown);
  ASSERT_TRUE(ok.is_object()) << "the card has a button of the interface";
  EXPECT_TRUE(ok["visible"]);
  // It stands in the middle of the screen, under the card's lines.
  const json& rect = ok["rect"];
  // Left edge plus half the width: a button 120 wide starting at 580 is centred on 640.
  EXPECT_NEAR(rect[0].get<double>() + rect[2].get<double>() / 2, 640.0, 2.0) << rect;
  // Starts the second run from the same empty store, so it repeats the first up to the click.
  std::filesystem::remove_all(dir / "data");
  // Appending keeps the slider line, so the drive is the same and the click comes after the time
  // at which the card was seen.
  std::ofstream(script, std::ios::app) << "25.5 click TimetableOKButton\n";
  const json closed = RunLine(dir, "BendySandBox", "closed", "26", With(kTimetable, {"--script", script.string()}));
  EXPECT_EQ(closed["timetable"]["Finished"], true);
  EXPECT_EQ(closed["timetable"]["Card"], false);
  EXPECT_FALSE(okButton(closed).value("visible", false));
}

TEST(TimetableInPlay, LateOnTheWayShowsAsLateness) {
  // Standing at the start for twenty seconds: the booked run is far ahead.
  const auto dir = FreshDataDir("timetable-late");
  const auto script = dir / "wait.txt";
  std::ofstream(script) << "0.05 set SpeedSlider 0\n";
  const json run = RunLine(dir, "BendySandBox", "run", "30", With(kTimetable, {"--script", script.string()}));
  EXPECT_GT(run["timetable"]["Lateness"].get<double>(), 20.0);
  // A train that has not reached the halt has neither arrived nor missed it, so the run stays open
  // however late it is.
  EXPECT_EQ(run["timetable"]["Finished"], false);
}

// Drives no train: the bests are put straight into the preferences, under the same route and
// engine keys a finished run writes.
TEST(TimetableInPlay, TheLeaderboardsScreenShowsTheBest) {
  const auto dir = FreshDataDir("timetable-board");
  const json none = RunLine(dir, "Leaderboards", "none", "0.5");
  const auto text = [](const json& dump) {
    for (const json& e : dump["interface"])
      if (e.value("object", "") == "TimetableBestText") return e.value("value", std::string());
    return std::string("(no TimetableBestText)");
  };
  EXPECT_EQ(text(none), "Timetable runs: none yet");
  const json some = RunLine(dir, "Leaderboards", "some", "0.5",
                            {"--set-pref", "TimetableBestEnglishCountry-12", "int", "9", "--set-pref",
                             "TimetableBestBendySandBox-9", "int", "6"});
  const std::string shown = text(some);
  EXPECT_NE(shown.find("Best timetable runs"), std::string::npos) << shown;
  // Most stars first, each line with its line's name and the engine's.
  EXPECT_NE(shown.find("Southern England, Flying Scotsman: 9 stars"), std::string::npos) << shown;
  const size_t english = shown.find(": 9 stars"), sandbox = shown.find(": 6 stars");
  // Both lines must be found before their order is compared: npos is the largest size_t, so a
  // missing sandbox line would otherwise pass as coming last.
  ASSERT_NE(english, std::string::npos) << shown;
  ASSERT_NE(sandbox, std::string::npos) << shown;
  EXPECT_LT(english, sandbox) << shown;
}

}  // namespace
}  // namespace fp
