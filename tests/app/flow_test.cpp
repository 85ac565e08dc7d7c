// The game from its first screen, driven through the program: the menu, its first-start and
// daily-visit rules, paging, the screens around it, the loader with and without network, the
// ticket and the menu music across scene changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>
#include <utility>

#include "tests/app/data_copy.h"
#include "tests/app/run_program.h"
#include "tests/app/stored_prefs.h"

namespace fp {
namespace {

using testing::DataWithLevelChanged;
using testing::FreshDataDir;
using testing::RunFootplate;
using testing::StoredPrefs;

// A missing key comes back as "(absent)", so a test can assert that nothing was stored and a
// failure message tells this apart from an empty value.
std::string Pref(const std::map<std::string, std::string>& prefs, const std::string& key) {
  const auto it = prefs.find(key);
  return it == prefs.end() ? "(absent)" : it->second;
}

// Runs the program headless with a script (lines "TIME ACTION ..."), returns the state dump.
nlohmann::json Play(const std::filesystem::path& dir, double seconds, const std::string& script,
                    std::vector<std::string> extra = {}) {
  // The dump is written into the data directory itself. Stored preferences live there too, so two
  // calls with the same directory act as two starts by the same player, while the second dump
  // replaces the first.
  const auto dump = dir / "state.json";
  std::vector<std::string> args = {"--headless",   "--seconds",  std::to_string(seconds), "--data-dir", dir.string(),
                                   "--dump-state", dump.string()};
  // An empty script leaves the option out altogether. A script.txt from an earlier call in the
  // same directory may still be there, but without the option it is not passed on.
  if (!script.empty()) {
    const auto file = dir / "script.txt";
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before the program is started below.
    std::ofstream(file) << script;
    args.insert(args.end(), {"--script", file.string()});
  }
  // Extra options go last, after the script. A caller can add any flag the program knows, such as
  // --clock or --set-pref, without this helper knowing about it.
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in a
  // function that returns one. After a bad exit code the dump is still read.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  // With exceptions switched off, a missing or broken dump yields a discarded value instead of a
  // parse error here. The test then fails at its first lookup by key.
  return nlohmann::json::parse(in, nullptr, false);
}

// The interface dump's entry of an object of a kind ("text", "button", "image").
nlohmann::json Element(const nlohmann::json& dump, const std::string& object, const std::string& kind = "text") {
  // Name and kind must both match, because the name alone does not say which kind of entry is
  // meant. The first match wins.
  for (const auto& e : dump["interface"])
    if (e["object"] == object && e["kind"] == kind) return e;
  // Looking up a key in this null result gives null again, which equals neither true nor false. A
  // check that a button's "visible" is false therefore also demands that the button has an entry
  // in the dump.
  return nullptr;
}

// Scenes are listed in the order they were entered, and a scene entered twice appears twice, so
// the tests can compare a whole route in one go.
std::vector<std::string> Visited(const nlohmann::json& dump) {
  return dump["flow"]["ScenesVisited"].get<std::vector<std::string>>();
}

// No script is played, so the preferences checked at the end are those the menu stores by itself
// within its first second.
TEST(FlowTest, TheGameStartsInTheMenuWithItsMusicAndTheFirstLevel) {
  const auto dir = FreshDataDir("flow-start");
  const auto dump = Play(dir, 1, "");
  EXPECT_EQ(dump["flow"]["ActiveScene"], "Menu3d");
  EXPECT_EQ(dump["flow"]["MusicPlaying"], true);
  EXPECT_EQ(dump["flow"]["LoadingPicture"], false);
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 0);
  EXPECT_EQ(dump["menu"]["SceneName"], "Southern England");
  EXPECT_EQ(dump["menu"]["LevelCount"], 14);
  const auto prefs = StoredPrefs(dir);
  EXPECT_EQ(Pref(prefs, "LevelRequested"), "EnglishCountry");
  EXPECT_EQ(Pref(prefs, "Slider"), "True");
  EXPECT_EQ(Pref(prefs, "RealSpeed"), "True");
  EXPECT_EQ(Pref(prefs, "Night"), "False");
  // The social buttons have no address to open in this build, so they are not there.
  EXPECT_EQ(Element(dump, "TwitterButton", "button")["visible"], false);
  EXPECT_EQ(Element(dump, "FacebookButton", "button")["visible"], false);
  EXPECT_EQ(Element(dump, "StartButton", "button")["visible"], true);
}

// The memory rows sit on both sides of a limit: 4048 gives "Very High" but 4047 "High", and 1025
// gives "Medium" but 1024 "Low". The first and last rows show the GPU name overruling memory: the
// SGX540 gets "Low" with 4096, and llvmpipe gets "Medium" with 16000.
TEST(FlowTest, FirstStartQualityFromTheDeviceFacts) {
  struct Row {
    const char* gpu;
    const char* memory;
    const char* level;
    const char* opposite;
  };
  for (const Row& r : {Row{"PowerVR SGX540", "4096", "Low", "True"}, Row{"Mali-G78", "4048", "Very High", "True"},
                       Row{"Mali-G78", "4047", "High", "True"}, Row{"Mali-G78", "1025", "Medium", "True"},
                       Row{"Mali-G78", "1024", "Low", "True"}, Row{"Mali-G78", "512", "Very Low", "False"},
                       Row{"llvmpipe (LLVM 15.0.6, 256 bits)", "16000", "Medium", "True"}}) {
    SCOPED_TRACE(std::string(r.gpu) + " " + r.memory);
    // Every row uses the same directory name and relies on getting it back empty. A level stored
    // by the row before would mean this is no longer a first start.
    const auto dir = FreshDataDir("flow-quality");
    Play(dir, 0.2, "", {"--device-gpu", r.gpu, "--device-memory", r.memory});
    const auto prefs = StoredPrefs(dir);
    EXPECT_EQ(Pref(prefs, "PerformanceLevel"), r.level);
    // The level is kept under two keys, and both must hold the same text.
    EXPECT_EQ(Pref(prefs, "PerformanceLevelString"), r.level);
    EXPECT_EQ(Pref(prefs, "OppositeTrain"), r.opposite);
  }
}

// The runs share one directory, so each start sees the date and the count left by the one before.
// The order of the dates matters: moving or removing a start changes what every later one counts.
TEST(FlowTest, DailyVisitsAcrossDaysOfStarts) {
  const auto dir = FreshDataDir("flow-visits");
  auto startAt = [&](const char* moment) {
    Play(dir, 0.2, "", {"--clock", moment});
    return StoredPrefs(dir);
  };
  // One second before midnight. The next start comes only about eight hours later and still counts
  // as the following day, so calendar dates are compared, not elapsed hours.
  auto prefs = startAt("2026-03-09 23:59:59");
  const std::string firstDay = Pref(prefs, "LastLogin");
  EXPECT_NE(firstDay, "(absent)");
  // The very first start stores a date but no count. The count appears with the second day.
  EXPECT_EQ(Pref(prefs, "ConsecutiveLogins"), "(absent)");
  prefs = startAt("2026-03-10 08:00:00");
  EXPECT_EQ(Pref(prefs, "ConsecutiveLogins"), "1") << "the day after";
  prefs = startAt("2026-03-10 20:00:00");
  EXPECT_EQ(Pref(prefs, "ConsecutiveLogins"), "1") << "the same day again";
  // Kept for the check after the gap: the date must be rewritten even when the count does not
  // grow.
  const std::string secondDay = Pref(prefs, "LastLogin");
  prefs = startAt("2026-03-12 08:00:00");
  EXPECT_EQ(Pref(prefs, "ConsecutiveLogins"), "1") << "two days later";
  EXPECT_NE(Pref(prefs, "LastLogin"), secondDay) << "the date moves on all the same";

  // The fifth day in a row earns its achievement.
  RunFootplate({"--data-dir", dir.string(), "--set-pref", "ConsecutiveLogins", "int", "4"});
  // Only the count was set to 4. The stored date is still that of the 12th, so the 13th follows
  // directly and makes it 5.
  prefs = startAt("2026-03-13 08:00:00");
  EXPECT_EQ(Pref(prefs, "ConsecutiveLogins"), "5");
  // The trailing spaces belong to the key. Trimmed, the lookup would give "(absent)".
  EXPECT_EQ(Pref(prefs, "重试    "), "True");

  // A date stored in another format is skipped once, and rewritten in today's.
  RunFootplate({"--data-dir", dir.string(), "--set-pref", "LastLogin", "string", "2026-03-13"});
  prefs = startAt("2026-03-14 08:00:00");
  EXPECT_EQ(Pref(prefs, "ConsecutiveLogins"), "5");
  EXPECT_NE(Pref(prefs, "LastLogin"), "2026-03-13");
  // The start on the 14th left a readable date behind, so the 15th is again the day after and 5
  // becomes 6.
  prefs = startAt("2026-03-15 08:00:00");
  EXPECT_EQ(Pref(prefs, "ConsecutiveLogins"), "6") << "counting resumes the next day";
}

// Positions run from 0 to 13. The first three runs share a directory and continue from each other:
// 0 back to 13, then 13 back to 12, then 12 on to 13 and round to 0.
TEST(FlowTest, PagingWrapsAndTheCustomEnvironmentAndYardPickTheirEngine) {
  const auto dir = FreshDataDir("flow-paging");
  auto dump = Play(dir, 1, "0.3 click PrevButton\n");
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 13);
  EXPECT_EQ(dump["menu"]["SceneName"], "Train Yard");
  auto prefs = StoredPrefs(dir);
  EXPECT_EQ(Pref(prefs, "LevelRequested"), "ShuntingYard");
  // The yard at position 13 stores engine 21 only because the directory holds no engine yet. The
  // next run depends on this value being there.
  EXPECT_EQ(Pref(prefs, "SelectedEngine"), "21") << "none was stored";
  dump = Play(dir, 1, "0.3 click PrevButton\n");
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 12) << "the last position shown is restored at the next start";
  prefs = StoredPrefs(dir);
  EXPECT_EQ(Pref(prefs, "LevelRequested"), "CustomEnvironment");
  EXPECT_EQ(Pref(prefs, "SelectedEngine"), "21") << "a stored engine is kept";
  dump = Play(dir, 1, "0.3 click NextButton\n0.5 click NextButton\n");
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 0) << "past the last position comes the first";

  // A new directory is needed, since the first one already holds engine 21. Here the step from 11
  // to 12 reaches the custom environment with no engine stored, and it picks 11.
  const auto fresh = FreshDataDir("flow-paging-12");
  // A run given only a data directory and --set-pref is how the tests plant stored values before
  // the run they want to look at.
  RunFootplate({"--data-dir", fresh.string(), "--set-pref", "CurrentLevel", "int", "11"});
  Play(fresh, 1, "0.3 click NextButton\n");
  EXPECT_EQ(Pref(StoredPrefs(fresh), "SelectedEngine"), "11");
}

// Each line's picture is drawn from its level when the menu first shows it, and kept: a start
// draws one, paging draws the ones paged to and no more, paging back draws nothing new.
TEST(FlowTest, ALinesPictureIsDrawnWhenFirstShownAndKept) {
  const auto dir = FreshDataDir("flow-pictures");
  auto dump = Play(dir, 0.5, "");
  EXPECT_EQ(dump["menu"]["PicturesDrawn"], 1);
  EXPECT_EQ(dump["menu"]["Background"], "Menu.Background.EnglishCountry.0");
  // The clicks lead from 0 to 1, 2, 1 and back to 0. That is five showings of three different
  // lines, hence a count of 3.
  dump = Play(dir, 1.2, "0.3 click NextButton\n0.5 click NextButton\n0.7 click PrevButton\n0.9 click PrevButton\n");
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 0);
  EXPECT_EQ(dump["menu"]["PicturesDrawn"], 3) << "the two lines paged to, and the first";
  EXPECT_EQ(dump["menu"]["LevelCount"], 14);
}

TEST(FlowTest, MenuToLevelAndBackWithoutNetwork) {
  const auto dir = FreshDataDir("flow-level");
  // The level starts from the menu through the chooser; M leaves it through the loader.
  const auto dump = Play(dir, 9, "0.5 click StartButton\n1.5 click StartButton\n6 key M\n");
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "TrainChooser", "EnglishCountry", "Menu3d"}));
  EXPECT_EQ(dump["flow"]["ActiveScene"], "Menu3d");
  EXPECT_EQ(dump["flow"]["InterstitialsShown"], 0);
  EXPECT_EQ(dump["flow"]["MusicPlaying"], true) << "the tune is back with the menu";
  EXPECT_EQ(dump["flow"]["ShowingAd"], false);
  EXPECT_EQ(Pref(StoredPrefs(dir), "LevelRequested"), "EnglishCountry") << "the menu asks for its level again";

  // A dump holds only the state at the end of a run. Looking inside the level takes a second run
  // that stops at four seconds, before anything leaves it.
  const auto inLevel = Play(FreshDataDir("flow-level-in"), 4, "0.5 click StartButton\n1.5 click StartButton\n");
  EXPECT_EQ(inLevel["flow"]["ActiveScene"], "EnglishCountry");
  EXPECT_EQ(inLevel["flow"]["MusicPlaying"], false) << "no menu tune in a level";
  EXPECT_EQ(inLevel["train"].is_object(), true);
}

TEST(FlowTest, TheChooserStoresTheChoiceAndTheLevelShowsIt) {
  const auto dir = FreshDataDir("flow-chooser");
  // The run ends while the chooser is still open, so these values are the chooser's own and no
  // level has been started.
  auto dump = Play(dir, 2.5,
                   "0.5 click StartButton\n1.2 click NextButton\n1.4 click NextDriverButton\n"
                   "1.6 click DanceButton\n1.8 click DanceButton\n");
  EXPECT_EQ(dump["flow"]["ActiveScene"], "TrainChooser");
  EXPECT_EQ(dump["flow"]["MusicPlaying"], true) << "the chooser is a menu scene";
  EXPECT_EQ(dump["chooser"]["LevelRequested"], "EnglishCountry");
  EXPECT_EQ(dump["chooser"]["EngineIndex"], 13) << "the line's own first engine, one on";
  EXPECT_EQ(dump["chooser"]["SelectedDriverIndex"], 2);
  EXPECT_EQ(dump["chooser"]["Bboy"], true) << "two presses: dance, then breakdance";
  EXPECT_EQ(dump["chooser"]["Dance"], false);
  // The leading newline in the searched text requires the traction to begin a line of its own in
  // the description.
  EXPECT_NE(dump["chooser"]["Description"].get<std::string>().find("\nTraction: electric"), std::string::npos);

  // One press of NextButton again leads to engine 13, as in the run before. This time the level is
  // started, so the choice can be followed into the train and the stored preferences.
  dump = Play(dir, 4, "0.5 click StartButton\n1.2 click NextButton\n1.5 click StartButton\n");
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "TrainChooser", "EnglishCountry"}));
  EXPECT_EQ(dump["train"]["SelectedEngine"], 13) << "the level shows the chosen engine";
  const auto prefs = StoredPrefs(dir);
  EXPECT_EQ(Pref(prefs, "SelectedEngine"), "12") << "stored one behind: the level's train steps it on by one";
  EXPECT_EQ(Pref(prefs, "SelectedDriverIndex"), "1");

  // Escape and the back button are two ways out of the chooser, and both must lead to the menu
  // without passing through a level.
  dump = Play(dir, 3, "0.5 click StartButton\n1.2 key Escape\n");
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "TrainChooser", "Menu3d"}));
  dump = Play(dir, 3, "0.5 click StartButton\n1.2 click BackButton\n");
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "TrainChooser", "Menu3d"}));
}

TEST(FlowTest, GraffitiChosenInTheChooserRidesOnTheTrain) {
  const auto dir = FreshDataDir("flow-graffiti");
  // The design goes from 0 to 1, back to 0, and then round to 3, so there are four designs,
  // counted from 0.
  auto dump = Play(dir, 2.2,
                   "0.5 click StartButton\n1.2 click GraffitiEngineToggle\n1.4 click GraffitiNext\n"
                   "1.6 click GraffitiPrev\n1.8 click GraffitiPrev\n");
  EXPECT_EQ(dump["chooser"]["GraffitiToggle"], true);
  EXPECT_EQ(dump["graffiti"]["GraffitiEnabled"], true);
  EXPECT_EQ(dump["graffiti"]["GraffitiIndex"], 3) << "back past the first design to the last";
  EXPECT_EQ(dump["graffiti"]["DecalsActive"], 2) << "one decal a side";
  // The design index carries over from the run before: 3 is stored and one press wraps it to 0.
  // The toggle does not, and has to be pressed again to be on.
  dump = Play(dir, 4,
              "0.5 click StartButton\n1.2 click GraffitiEngineToggle\n1.4 click GraffitiNext\n"
              "1.6 click StartButton\n");
  EXPECT_EQ(dump["flow"]["ActiveScene"], "EnglishCountry");
  EXPECT_EQ(dump["graffiti"]["GraffitiEnabled"], true);
  EXPECT_EQ(dump["graffiti"]["Design"], "Graffiti.Bubbles") << "the stored last design, one on, is the first";
  EXPECT_GT(dump["graffiti"]["DecalsActive"], 2) << "the engine's two and the shown cars'";
  const auto prefs = StoredPrefs(dir);
  EXPECT_EQ(Pref(prefs, "GraffitiOn"), "1");
  EXPECT_EQ(Pref(prefs, "GraffitiIndex"), "0");
}

// The place where the press ends decides, not where it began. The toggle starts off, so a press
// that flipped it twice would read as off and fail the rows that expect it on.
TEST(FlowTest, TheGraffitiToggleFlipsOnceForATapAndOnceForADragLetGoOverIt) {
  // The toggle's rectangle is 1080..1260 across and 518..602 up; the turntable's floor is
  // where the drags from elsewhere begin.
  const struct {
    const char* what;
    // The points (1170, 560), (1100, 540) and (1175, 565) lie inside the rectangle, while (900,
    // 400) and (700, 300) lie outside it.
    const char* script;
    bool on;
  } presses[] = {
      {"a tap", "1.0 touch begin 0 1170 560\n1.1 touch end 0 1170 560\n", true},
      {"a finger sliding about on it",
       "1.0 touch begin 0 1170 560\n1.2 touch move 0 1100 540\n1.4 touch end 0 1175 565\n", true},
      {"a drag from the turntable let go over it",
       "1.0 touch begin 0 900 400\n1.2 touch move 0 1100 540\n1.3 touch move 0 1175 565\n1.4 touch end 0 1175 565\n",
       true},
      {"the mouse dragged onto it", "1.0 pointer down 900 400\n1.2 pointer move 1100 540\n1.4 pointer up 1175 565\n",
       true},
      {"a drag from it let go elsewhere",
       "1.0 touch begin 0 1170 560\n1.2 touch move 0 900 400\n1.4 touch end 0 900 400\n", false},
      {"a drag from the turntable let go elsewhere", "1.0 touch begin 0 900 400\n1.4 touch end 0 700 300\n", false},
  };
  for (const auto& p : presses) {
    const auto dir = FreshDataDir("flow-graffiti-drag");
    // Starting directly in the chooser keeps the menu out of it, so the first event of each script
    // already lands on the chooser's screen.
    const auto dump = Play(dir, 2.0, p.script, {"--scene", "TrainChooser"});
    EXPECT_EQ(dump["chooser"]["GraffitiToggle"], p.on) << p.what;
  }
}

// The network alone is not enough for an advertisement; the ShowInterstitials preference has to be
// on as well. The last check makes sure that the program does not write that preference by itself.
TEST(FlowTest, WithNetworkNoAdvertisementShowsUnlessAsked) {
  const auto dir = FreshDataDir("flow-no-ad");
  const auto dump = Play(dir, 4, "0.5 click StartButton\n1.5 click StartButton\n", {"--network", "on"});
  EXPECT_EQ(dump["flow"]["ActiveScene"], "EnglishCountry") << "straight through the loading picture";
  EXPECT_EQ(dump["flow"]["InterstitialsShown"], 0);
  EXPECT_EQ(Pref(StoredPrefs(dir), "ShowInterstitials"), "(absent)");
}

TEST(FlowTest, WithNetworkAnInterstitialHoldsTheLoadUntilClosed) {
  const auto dir = FreshDataDir("flow-ad");
  // The fixed clock is there for the ticket, which prints the date. The preference is set in the
  // same run that uses it, so every call with this list has advertisements switched on.
  const std::vector<std::string> network = {
      "--network", "on", "--clock", "2026-07-04 10:00:00", "--set-pref", "ShowInterstitials", "string", "True"};
  // Waiting on the card in front of the loading picture.
  auto dump = Play(dir, 3, "0.5 click StartButton\n1.5 click StartButton\n", network);
  // A second and a half after the press the chooser is still the active scene, because the change
  // of scene waits for the card.
  EXPECT_EQ(dump["flow"]["ActiveScene"], "TrainChooser");
  EXPECT_EQ(dump["flow"]["Interstitial"], true);
  EXPECT_EQ(dump["flow"]["ShowingAd"], true);
  EXPECT_EQ(dump["flow"]["LoadingPicture"], false) << "the picture comes once the card is closed";
  EXPECT_EQ(dump["flow"]["MusicPlaying"], false) << "the loader stops the tune on leaving";
  // Closed by its button, the level follows behind the loading picture and its ticket.
  dump = Play(dir, 4, "0.5 click StartButton\n1.5 click StartButton\n2 click AdCloseButton\n", network);
  EXPECT_EQ(dump["flow"]["ActiveScene"], "EnglishCountry");
  EXPECT_EQ(dump["flow"]["Interstitial"], false);
  EXPECT_EQ(dump["flow"]["InterstitialsShown"], 1);
  // Both cities belong to the route of the English country line, and the date below is the day
  // given with --clock written out.
  EXPECT_EQ(Element(dump, "FromCity")["value"], "Brendam");
  EXPECT_EQ(Element(dump, "ToCity")["value"], "Knapford");
  EXPECT_EQ(Element(dump, "DateText")["value"], "July 04 2026");
  // Back (Escape) closes it too.
  dump = Play(dir, 4, "0.5 click StartButton\n1.5 click StartButton\n2 key Escape\n", network);
  // Reaching the level by four seconds also shows that Escape closed only the card and did not
  // take the player back to the menu.
  EXPECT_EQ(dump["flow"]["ActiveScene"], "EnglishCountry");
}

// The shipped data without one level's file, as a build that lacks the level has it; the
// program reads it through FOOTPLATE_DATA while the object lives.
TEST(FlowTest, LevelsWithoutTheirOwnTicketRouteShowPlymouthToExeter) {
  const auto dir = FreshDataDir("flow-ticket");
  // Position 5, the port city, has no route of its own; without its level the loader's ticket
  // stays in view on the way back.
  const DataWithLevelChanged data(dir, "Metro");
  // Five presses lead from position 0 to 5. The changed data must stay alive through this call, as
  // the program reads its files while it runs.
  const auto dump = Play(dir, 3,
                         "0.2 click NextButton\n0.4 click NextButton\n0.6 click NextButton\n0.8 click NextButton\n"
                         "1.0 click NextButton\n1.5 click StartButton\n2.0 click StartButton\n",
                         {});
  // The level never became a scene, so it is absent from the list: the loader goes from the
  // chooser straight back to the menu.
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "TrainChooser", "Menu3d"}))
      << "this data has no port city";
  EXPECT_EQ(Element(dump, "FromCity")["value"], "Plymouth");
  EXPECT_EQ(Element(dump, "ToCity")["value"], "Exeter");
}

TEST(FlowTest, AStartedLevelThisBuildLacksComesBackToTheMenu) {
  const auto dir = FreshDataDir("flow-missing");
  const DataWithLevelChanged data(dir, "MountainTrail");
  // One press moves from position 0 to 1, the level taken out of the data. Position 1 must still
  // be the current one after the failed load.
  const auto dump = Play(dir, 3, "0.2 click NextButton\n0.5 click StartButton\n1.5 click StartButton\n");
  EXPECT_EQ(dump["flow"]["ActiveScene"], "Menu3d");
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 1) << "the player is back where they were";
}

TEST(FlowTest, TheScreensAroundTheMenuAndBack) {
  const auto dir = FreshDataDir("flow-screens");
  auto dump = Play(dir, 1.5, "0.3 click InformationButton\n", {"--clock", "2031-01-02 03:04:05"});
  EXPECT_EQ(dump["flow"]["ActiveScene"], "MoreInfo");
  EXPECT_EQ(dump["flow"]["MusicPlaying"], true) << "the information screen is a menu scene";
  // The year comes from the clock given to the run, so a year fixed in the text would fail here.
  const std::string copyright = Element(dump, "CopyrightText")["value"];
  EXPECT_NE(copyright.find("2031"), std::string::npos) << copyright;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with "Version: ".
  EXPECT_EQ(Element(dump, "VersionText")["value"].get<std::string>().rfind("Version: ", 0), 0u);

  dump = Play(dir, 2, "0.3 click InformationButton\n1 click BackButton\n");
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "MoreInfo", "Menu3d"}));

  dump = Play(dir, 2, "0.3 click MoreGamesButton\n");
  EXPECT_EQ(dump["flow"]["ActiveScene"], "MoreGames");
  EXPECT_EQ(Pref(StoredPrefs(dir), "#1 粉"), "True") << "opening the screen earns its achievement";

  dump = Play(dir, 2, "0.3 click OptionButton\n1 click ButtonExit\n");
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "Options", "Menu3d"}));
  dump = Play(dir, 2, "0.3 click AchievementsButton\n1 click BackButton\n");
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"Menu3d", "Achievements", "Menu3d"}));
}

// The "Resolution" row of both settings screens, pressed and chosen as a player does; the scale
// is stored for the next run and shown on the row.
TEST(FlowTest, TheResolutionRowOfBothSettingsScreensStoresTheScale) {
  const auto dir = FreshDataDir("flow-resolution");
  auto dump = Play(dir, 1.5, "0.3 click ButtonResolution\n0.6 click ButtonResolution\n", {"--scene", "Options"});
  EXPECT_EQ(Pref(StoredPrefs(dir), "RenderScale"), "85") << "Auto, then 100, then 85";
  EXPECT_EQ(Element(dump, "ButtonResolutionText")["value"], "Resolution: 85 %");
  // The dropdown is set by index and not by pressing through the steps. Index 3 is 75, which fits
  // a list of Auto, 100, 85 and 75 counted from 0.
  dump = Play(dir, 1.5, "0.3 set ResolutionDropdown 3\n", {"--scene", "OptionsDropdown"});
  EXPECT_EQ(Pref(StoredPrefs(dir), "RenderScale"), "75");
  EXPECT_EQ(Element(dump, "ResolutionDropdown", "dropdown")["value"], 3);
}

// The runs build on each other: the first earns the achievement, and the later level run announces
// it from the same directory. Pages hold six rows, and the numbers fit a list of 46.
TEST(FlowTest, TheAchievementListPagesAndThePopUpAnnouncesOnce) {
  const auto dir = FreshDataDir("flow-achievements");
  // The more-games screen earns "#1 粉" (row 46); the list shows it yellow on its page.
  auto dump = Play(dir, 2.5,
                   "0.3 click MoreGamesButton\n0.8 click BackButton\n1.2 click AchievementsButton\n"
                   "1.8 click PrevPageButton\n");
  // Going back from 0 shows the last six rows: 46 minus 6 is 40. Row 46 is therefore the sixth
  // line, at index 5.
  EXPECT_EQ(dump["achievementScreen"]["DisplayIndex"], 40) << "back from the first page of six";
  // This refers into the dump and is valid only until the dump is assigned again below.
  const auto& lines = dump["achievementScreen"]["Lines"];
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5]["Title"], "#1 粉");
  EXPECT_EQ(lines[5]["Value"], "5");
  EXPECT_EQ(lines[5]["Marker"], "yellow");
  EXPECT_EQ(lines[5]["Gloss"], "#1 Fan: Look at more games");
  EXPECT_EQ(lines[0]["Marker"], "grey");
  EXPECT_EQ(dump["achievementScreen"]["Total"], "5");
  dump = Play(dir, 2,
              "0.3 click AchievementsButton\n0.8 click NextPageButton\n1.0 click NextPageButton\n"
              "1.2 click NextPageButton\n1.4 click NextPageButton\n1.6 click NextPageButton\n"
              "1.8 click NextPageButton\n1.9 click NextPageButton\n");
  // Seven presses of six rows make 42, a short last page. Paging forward therefore ends at a
  // different index than paging back, which gives 40.
  EXPECT_EQ(dump["achievementScreen"]["DisplayIndex"], 42);
  dump = Play(dir, 2.5,
              "0.3 click AchievementsButton\n0.8 click NextPageButton\n1.0 click NextPageButton\n"
              "1.2 click NextPageButton\n1.4 click NextPageButton\n1.6 click NextPageButton\n"
              "1.8 click NextPageButton\n1.9 click NextPageButton\n2.0 click NextPageButton\n");
  // The eighth press would reach 48, beyond the 46 rows, and so returns to 0.
  EXPECT_EQ(dump["achievementScreen"]["DisplayIndex"], 0) << "past row 42 comes the first page";

  // In the next level the pop-up announces it, for four seconds and only once.
  dump = Play(dir, 4, "0.5 click StartButton\n1.5 click StartButton\n");
  EXPECT_EQ(dump["popup"]["Shown"], true);
  EXPECT_EQ(dump["popup"]["Title"], "#1 Fan") << "in the player's language, not the table's";
  EXPECT_EQ(dump["popup"]["Value"], "5");
  // That the pop-up was shown is remembered under the achievement's own key with "Reported" added.
  // The run after this one relies on it.
  EXPECT_EQ(Pref(StoredPrefs(dir), "#1 粉Reported"), "True");
  dump = Play(dir, 8, "0.5 click StartButton\n1.5 click StartButton\n");
  EXPECT_EQ(dump["popup"]["Shown"], false);
  EXPECT_EQ(dump["popup"]["Title"], "") << "not announced again after a restart";
}

TEST(FlowTest, TheTotalsScreenShowsMilesAndPostsToTheLocalLeaderboards) {
  const auto dir = FreshDataDir("flow-leaderboards");
  RunFootplate({"--data-dir", dir.string(), "--set-pref", "DistanceTraveled", "int", "1000", "--set-pref", "Crashes",
                "int", "3"});
  // The same two clicks serve every run here. Only the stored preferences and the network differ
  // between them.
  const std::string script = "0.3 click LeaderBoardsButton\n1 click SubmitButton\n";
  auto dump = Play(dir, 1.5, script);
  EXPECT_EQ(dump["leaderboards"]["DistanceText"], "Distance:1000 km") << "no Metric key: kilometres";
  EXPECT_EQ(dump["leaderboards"]["CrashesText"], "Crashes:3");
  EXPECT_EQ(dump["leaderboards"]["Posted"].size(), 0u) << "without the network the button does nothing";

  RunFootplate({"--data-dir", dir.string(), "--set-pref", "Metric", "string", "False"});
  dump = Play(dir, 1.5, script, {"--network", "on"});
  // 1000 km are about 621.4 miles, shown as a whole number.
  EXPECT_EQ(dump["leaderboards"]["DistanceText"], "Distance:621 mi");
  // Three scores are posted by one press. The second is the crashes and the third the distance,
  // which stays in kilometres although the screen shows miles.
  ASSERT_EQ(dump["leaderboards"]["Posted"].size(), 3u);
  EXPECT_EQ(dump["leaderboards"]["Posted"][1]["Score"], 3);
  EXPECT_EQ(dump["leaderboards"]["Posted"][2]["Score"], 1000) << "kilometres go to the leaderboard";
  EXPECT_EQ(dump["leaderboards"]["ViewShown"], true);
  EXPECT_EQ(dump["leaderboards"]["ViewRows"].size(), 1u);

  // A lower figure later keeps the best one on the board.
  RunFootplate({"--data-dir", dir.string(), "--set-pref", "DistanceTraveled", "int", "10"});
  // The stored distance is now 10 km, about 6 miles. A row that still shows 621 proves that the
  // board survived the restart and kept its best score.
  dump = Play(dir, 1.5, script, {"--network", "on"});
  const std::string row = dump["leaderboards"]["ViewRows"][0];
  EXPECT_NE(row.find("621 mi"), std::string::npos) << "the kept 1000 km in the player's units: " << row;
  EXPECT_NE(row.find("(you)"), std::string::npos) << "the player's own row is marked: " << row;

  // Switched off in the settings, the menu has no leaderboards button.
  RunFootplate({"--data-dir", dir.string(), "--set-pref", "Leaderboards", "string", "False"});
  dump = Play(dir, 0.5, "");
  EXPECT_EQ(Element(dump, "LeaderBoardsButton", "button")["visible"], false);
}

// Beside the leaderboards, the score screen shows the totals as the store keeps them; its share
// button is drawn while leaderboards are switched on, and a press only says so in the log.
TEST(FlowTest, TheScoreScreenShowsTheStoredTotalsAndItsShareButtonOnlyLogs) {
  const auto dir = FreshDataDir("flow-score-screen");
  RunFootplate({"--data-dir", dir.string(), "--set-pref", "Score", "int", "1234", "--set-pref", "DistanceTraveled",
                "int", "1000", "--set-pref", "Crashes", "int", "3", "--set-pref", "Metric", "string", "False"});
  // A press in the middle of the button (a quarter across, 0.62 to 0.77 of the height down).
  std::ofstream(dir / "share.txt") << "0.5 pointer move 320 220\n0.55 pointer down 320 220\n0.65 pointer up 320 220\n";
  // Play does not hand back what the program printed, and this test needs the log, so it runs the
  // program itself with --verbose and returns the leaderboards part together with the error
  // output.
  auto press = [&] {
    const auto r = RunFootplate({"--headless", "--verbose", "--scene", "Leaderboards", "--seconds", "1", "--data-dir",
                                 dir.string(), "--script", (dir / "share.txt").string(), "--dump-state",
                                 (dir / "state.json").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dir / "state.json");
    return std::make_pair(nlohmann::json::parse(in)["leaderboards"], r.err);
  };
  auto [shown, log] = press();
  // A reference into the first result. The second press replaces that result, so the later check
  // looks the button up afresh.
  const auto& screen = shown["ScoreScreen"];
  ASSERT_TRUE(screen.is_object()) << shown.dump();
  EXPECT_EQ(screen["ScoreText"], "Score: 1234") << "the text straight before the number";
  EXPECT_EQ(screen["DistanceText"], "Distance:621 mi");
  EXPECT_EQ(screen["CrashesText"], "Crashes:3");
  EXPECT_EQ(screen["ShareButtonShown"], true) << "no Leaderboards key: the button is there";
  EXPECT_EQ(screen["ButtonFontSize"], 30) << "a screen 1280 wide";
  EXPECT_NE(log.find("Share Score"), std::string::npos);
  EXPECT_EQ(shown["Posted"].size(), 0u) << "sharing posts nothing";

  RunFootplate({"--data-dir", dir.string(), "--set-pref", "Leaderboards", "string", "False"});
  std::tie(shown, log) = press();
  EXPECT_EQ(shown["ScoreScreen"]["ShareButtonShown"], false);
  // The press lands on the same spot as before, but with the button gone it leaves no line in the
  // log.
  EXPECT_EQ(log.find("Share Score"), std::string::npos);
}

// The view distance does not grow steadily with the level: "High" sees 430, a little less than the
// 460 of "Low" and "Medium". Only the quality number never falls.
TEST(FlowTest, EachPerformanceLevelSetsTheViewDistanceAndQualityOfTheLine) {
  struct Row {
    const char* level;
    double farClip;
    int quality;
  };
  for (const Row& r : {Row{"Very Low", 200, 1}, Row{"Low", 460, 1}, Row{"Medium", 460, 2}, Row{"High", 430, 3},
                       Row{"Very High", 1200, 4}}) {
    SCOPED_TRACE(r.level);
    const auto dir = FreshDataDir("flow-quality-table");
    // Both keys are planted, since a first start stores the level under both.
    RunFootplate({"--data-dir", dir.string(), "--set-pref", "PerformanceLevel", "string", r.level, "--set-pref",
                  "PerformanceLevelString", "string", r.level});
    const auto dump = Play(dir, 1, "", {"--scene", "EnglishCountry"});
    EXPECT_EQ(dump["flow"]["MainCameraFarClip"], r.farClip);
    EXPECT_EQ(dump["flow"]["QualityLevel"], r.quality);
    EXPECT_EQ(dump["flow"]["ScreenNeverSleeps"], true);
  }
}

TEST(FlowTest, EscapeInTheMenuAsksBeforeQuitting) {
  // The asked field is compared only for rows where the game goes on; for the row that quits it is
  // not looked at.
  struct Row {
    const char* script;
    bool quits;
    bool asked;
  } rows[] = {
      {"0.5 key Escape\n", false, true},
      {"0.5 key Escape\n1 click QuitYesButton\n", true, false},
      {"0.5 key Escape\n1 click QuitNoButton\n", false, false},
      {"0.5 key Escape\n1 key Escape\n", false, false},
      // About's Escape leads back to the menu; the menu's own Escape then only asks.
      {"0.5 click InformationButton\n1 key Escape\n1.5 key Escape\n", false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    const auto dir = FreshDataDir("flow-quit");
    const auto dump = Play(dir, 4, r.script);
    // A run that has quit ends early, so the time in its dump is the proof: the yes comes at 1
    // second, well before the 4 the run was given.
    if (r.quits) {
      EXPECT_LT(dump["time"].get<double>(), 1.5) << "the run ended when the player said yes";
      continue;
    }
    // Slightly under 4 seconds, which leaves room for the last frame to fall a little short of the
    // full time.
    EXPECT_GE(dump["time"].get<double>(), 3.9) << "still playing";
    EXPECT_EQ(dump["flow"]["ActiveScene"], "Menu3d");
    EXPECT_EQ(dump["menu"]["QuitAsked"], r.asked);
    EXPECT_EQ(Element(dump, "QuitYesButton", "button")["visible"], r.asked);
  }
}

TEST(FlowTest, ANormalStartPrintsNothingAndVerboseShowsProgress) {
  const auto dir = FreshDataDir("flow-quiet");
  // The list ends with --script, so the script's path has to be the first thing added to it. Play
  // is not used because the program's printed output is what counts here.
  const std::vector<std::string> run = {"--headless",        "--seconds", "4",    "--data-dir",
                                        dir.string(),        "--network", "on",   "--set-pref",
                                        "ShowInterstitials", "string",    "True", "--script"};
  const auto script = dir / "script.txt";
  std::ofstream(script) << "0.5 click StartButton\n1.5 click StartButton\n2 click AdCloseButton\n";
  auto args = run;
  args.push_back(script.string());
  const auto quiet = RunFootplate(args);
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  // Both streams are joined, so one comparison covers them, and a failure shows whatever was
  // printed.
  EXPECT_EQ(quiet.out + quiet.err, "") << "a player's terminal stays quiet";
  args.push_back("--verbose");
  const auto verbose = RunFootplate(args);
  EXPECT_NE(verbose.err.find("interstitial shown"), std::string::npos) << verbose.err;
  EXPECT_NE(RunFootplate({"--help"}).out.find("--verbose"), std::string::npos);
}

TEST(FlowTest, MoreGamesSaysWhatTheGameIsItsLicenceAndWhereProblemsGo) {
  for (const char* lang : {"en", "de"}) {
    SCOPED_TRACE(lang);
    const auto dir = FreshDataDir("flow-more-games");
    const auto dump = Play(dir, 1.5, "0.5 click MoreGamesButton\n", {"--set-pref", "Lang", "string", lang});
    EXPECT_EQ(dump["flow"]["ActiveScene"], "MoreGames");
    for (const char* name : {"AboutGameText", "LicenceText", "ReportProblemText"}) {
      const auto text = Element(dump, name);
      // Stops here if the text has no entry, because the checks below read its fields.
      ASSERT_TRUE(text.is_object()) << name;
      EXPECT_EQ(text["visible"], true) << name;
      EXPECT_GT(text["value"].get<std::string>().size(), 40u) << name;
      // A text without a translation would show its key, which begins with "MoreGames.".
      EXPECT_EQ(text["value"].get<std::string>().find("MoreGames."), std::string::npos) << "a raw key: " << name;
    }
    EXPECT_NE(Element(dump, "LicenceText")["value"].get<std::string>().find("Footplate"), std::string::npos);
  }
}

TEST(FlowTest, ASceneStartedFromTheCommandLineBehavesAsIfHandedOver) {
  const auto dir = FreshDataDir("flow-direct");
  // The list of scenes must begin with the level itself: the run does not pass through the menu
  // first, yet M has to lead there and bring its music back.
  const auto dump = Play(dir, 4, "3 key M\n", {"--scene", "EnglishCountry"});
  EXPECT_EQ(Visited(dump), (std::vector<std::string>{"EnglishCountry", "Menu3d"}));
  EXPECT_EQ(dump["flow"]["MusicPlaying"], true);
}

TEST(FlowTest, BadDeviceFactsStopBeforeTheFirstFrame) {
  const auto help = RunFootplate({"--help"});
  for (const char* flag : {"--clock", "--device-memory", "--device-gpu", "--network"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  // Only the first entry spells out its type. It fixes the element type of the list, and the other
  // braces are converted to it. February 30 is well formed but no real date, so checking the
  // format alone would not reject it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--clock", "2026-02-30 10:00:00"},
                                               {"--clock", "tomorrow"},
                                               {"--device-memory", "lots"},
                                               {"--device-memory", "0"},
                                               {"--device-gpu", ""},
                                               {"--network", "maybe"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    // With one frame asked for, a value wrongly accepted ends in a quick run and fails on the exit
    // code.
    std::vector<std::string> all = {"--headless", "--frames", "1"};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = RunFootplate(all);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(args[0]), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  }
}

}  // namespace
}  // namespace fp
