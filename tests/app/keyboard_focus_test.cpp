// The keyboard and the controller through the program on the screens that have no controller
// walk of their own: Tab, the arrows and the D-pad ring a control, Return, Space and A press it,
// and the ring shows in the dump's "focused". The menu and the settings' button screen keep
// their own walks, and the driving keys stay with the train.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Takes the arguments in the order the tables read, then hands them to PlayHeadless in its own
// order. Each call is a run of its own, so a script has to replay the steps that lead to the state
// it checks.
nlohmann::json Play(const std::filesystem::path& dir, const std::vector<std::string>& extra, const std::string& script,
                    double seconds) {
  return testing::PlayHeadless(dir, script, seconds, extra);
}

// `count` presses of a key, a tenth of a second apart from `from` on.
std::string Presses(double from, int count, const std::string& key = "Tab") {
  // Presses(1, 4) gives lines for 1.0, 1.1, 1.2 and 1.3, so the last press falls at from + 0.1 *
  // (count - 1). What a caller appends must come later than that: twelve presses from 0.5 end at
  // 1.6, and the Return after them is at 1.8. Each line ends in a newline so that more can be
  // joined on; a count of zero gives an empty string.
  std::string out;
  for (int i = 0; i < count; ++i) out += std::to_string(from + 0.1 * i) + " key " + key + "\n";
  return out;
}

// The ringed controls of the interface, by object name.
std::vector<std::string> Focused(const nlohmann::json& dump) {
  std::vector<std::string> out;
  // An entry without "focused" counts as not ringed. The dump must be an object holding
  // "interface", since reading a const one cannot add a missing key.
  for (const auto& e : dump["interface"])
    if (e.value("focused", false)) out.push_back(e["object"]);
  return out;
}

// Gives the first entry of that name that has a "rect"; entries of the same name without one are
// passed over. When none is found the result is null, and reading a field of null throws, so a
// control that is missing fails the test that asked for it.
nlohmann::json Control(const nlohmann::json& dump, const std::string& object) {
  for (const auto& e : dump["interface"])
    if (e["object"] == object && e.contains("rect")) return e;
  return nullptr;
}

// Each row is played from the start, then checked twice: for the ring and for one value the press
// should have changed. In the first row four Tabs walk back, reset, previous and next, and Return
// then brings DisplayIndex to 6; a fifth Tab instead comes round to BackButton. With the D-pad the
// first press only rings Yes, and the second moves to No. Rows whose press leaves the screen or
// closes the card expect no ring at all.
TEST(KeyboardFocus, TabReachesTheControlsOfEveryScreenAndReturnPressesIt) {
  const std::string pad = "0.3 controller 0 connect\n";
  struct Row {
    const char* what;
    std::vector<std::string> args;
    std::string script;
    // Must run past the last event of the script, or that event never shows in the dump.
    double seconds;
    std::vector<std::string> focused;  // what the ring is on at the end
    const char* pointer;               // a part of the dump the press changed, and its value
    // A braced list of names becomes a JSON array, so ScenesVisited is compared whole, in order
    // and length.
    nlohmann::json value;
  } rows[] = {
      {"achievements: back, reset, previous, next, then Return pages",
       {},
       "0.5 click AchievementsButton\n" + Presses(1, 4) + "1.6 key Return\n",
       2,
       {"NextPageButton"},
       "/achievementScreen/DisplayIndex",
       6},
      {"achievements: Tab past the last control comes round to the first",
       {},
       "0.5 click AchievementsButton\n" + Presses(1, 5),
       2,
       {"BackButton"},
       "/flow/ActiveScene",
       "Achievements"},
      {"leaderboards: back to the menu",
       {},
       "0.5 click LeaderBoardsButton\n1 key Tab\n1.2 key Return\n",
       2,
       {},
       "/flow/ScenesVisited",
       {"Menu3d", "Leaderboards", "Menu3d"}},
      {"leaderboards: submit after back",
       {},
       "0.5 click LeaderBoardsButton\n" + Presses(1, 2),
       2,
       {"SubmitButton"},
       "/flow/ActiveScene",
       "Leaderboards"},
      {"About: back to the menu",
       {},
       "0.5 click InformationButton\n1 key Tab\n1.2 key Return\n",
       2,
       {},
       "/flow/ScenesVisited",
       {"Menu3d", "MoreInfo", "Menu3d"}},
      {"More Games: back to the menu",
       {},
       "0.5 click MoreGamesButton\n1 key Tab\n1.2 key Space\n",
       2,
       {},
       "/flow/ScenesVisited",
       {"Menu3d", "MoreGames", "Menu3d"}},
      {"quit question: Yes, No, and Return on No keeps playing",
       {},
       "0.5 key Escape\n" + Presses(1, 2) + "1.4 key Return\n",
       2,
       {},
       "/menu/QuitAsked",
       false},
      {"quit question: Shift+Tab starts at the last control",
       {},
       "0.5 key Escape\n1 keydown LeftShift\n1.1 key Tab\n1.2 keyup LeftShift\n",
       2,
       {"QuitNoButton"},
       "/menu/QuitAsked",
       true},
      {"quit question: the D-pad moves right to No and A presses it",
       {},
       pad + "0.5 key Escape\n1 controller 0 button DPadRight down\n1.1 controller 0 button DPadRight up\n"
             "1.2 controller 0 button DPadRight down\n1.3 controller 0 button DPadRight up\n"
             "1.4 controller 0 button A down\n1.5 controller 0 button A up\n",
       2,
       {},
       "/menu/QuitAsked",
       false},
      {"dropdown settings: Return opens the language list",
       {"--scene", "OptionsDropdown"},
       Presses(0.5, 12) + "1.8 key Return\n",
       2,
       {"LanguageDropDown"},
       "/flow/ActiveScene",
       "OptionsDropdown"},
      {"dropdown settings: the arrow down steps the open list",
       {"--scene", "OptionsDropdown"},
       Presses(0.5, 12) + "1.8 key Return\n2 key DownArrow\n2.2 key Return\n",
       2.5,
       {"LanguageDropDown"},
       "/flow/ActiveScene",
       "OptionsDropdown"},
      {"dropdown settings: the arrows move to the nearest control",
       {"--scene", "OptionsDropdown"},
       "0.5 key Tab\n0.7 key DownArrow\n0.9 key RightArrow\n1.1 key DownArrow\n",
       1.5,
       {"TopSpeedDropdown"},
       "/flow/ActiveScene",
       "OptionsDropdown"},
      {"track chooser: next track",
       {"--scene", "TrackChooser"},
       Presses(0.5, 2) + "0.8 key Return\n",
       1.2,
       {"NextTrackButton"},
       "/trackChooser/TrackIndex",
       1},
      {"editor: next item",
       {"--scene", "CustomEnvironment"},
       Presses(0.5, 2) + "0.8 key Return\n",
       1.2,
       {"NextItemButton"},
       "/editor/ItemID",
       1},
      {"timetable results card: Tab rings OK over the driving buttons",
       {"--scene", "BendySandBox", "--set-pref", "Timetable", "string", "True"},
       "0.05 set SpeedSlider 20\n25.2 key Tab\n",
       25.5,
       {"TimetableOKButton"},
       "/timetable/Card",
       true},
      {"timetable results card: Return on OK closes it",
       {"--scene", "BendySandBox", "--set-pref", "Timetable", "string", "True"},
       "0.05 set SpeedSlider 20\n25.2 key Tab\n25.4 key Return\n",
       25.6,
       {},
       "/timetable/Card",
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto dir = FreshDataDir("focus-screens");
    const auto dump = Play(dir, r.args, r.script, r.seconds);
    // Stops the whole test, not just this row, because the two checks below can only read an
    // object.
    ASSERT_TRUE(dump.is_object());
    // The lists are compared whole: a second ringed control fails the row as surely as a wrong
    // one, and an empty list demands no ring.
    EXPECT_EQ(Focused(dump), r.focused);
    // A path that is absent from the dump reads as null. No row expects null, so a missing
    // QuitAsked does not pass for false.
    EXPECT_EQ(dump.value(nlohmann::json::json_pointer(r.pointer), nlohmann::json()), r.value);
  }
}

// The Tab counts depend on the order of the controls on OptionsDropdown: ten reach
// MusicVolumeSlider and twelve LanguageDropDown. A control added before them shifts both counts,
// here and in the table above.
TEST(KeyboardFocus, DropdownsOpenAndStepAndSlidersMoveFromTheKeyboard) {
  // The three runs share this directory. The first ends with the list still open and no entry
  // chosen, and the second counts its one step down from there.
  const auto dir = FreshDataDir("focus-values");
  const std::string toLanguage = Presses(0.5, 12);
  auto dump = Play(dir, {"--scene", "OptionsDropdown"}, toLanguage + "1.8 key Return\n", 2);
  EXPECT_EQ(Control(dump, "LanguageDropDown").value("open", false), true);
  dump =
      Play(dir, {"--scene", "OptionsDropdown"}, toLanguage + "1.8 key Return\n2 key DownArrow\n2.2 key Return\n", 2.5);
  const auto language = Control(dump, "LanguageDropDown");
  EXPECT_EQ(language["value"], 1);
  EXPECT_EQ(language.value("open", false), false) << "Return closes the list on the entry chosen";
  // The music's slider after ten Tabs; the left arrow turns it down a tenth, the right back up.
  dump = Play(dir, {"--scene", "OptionsDropdown"},
              Presses(0.5, 10) + Presses(1.6, 3, "LeftArrow") + "2 key RightArrow\n", 2.5);
  const auto music = Control(dump, "MusicVolumeSlider");
  EXPECT_EQ(music.value("focused", false), true);
  // Three steps left and one right are a net two tenths down: 1.0 - 0.3 + 0.1 = 0.8, so the slider
  // is expected to start full. The tolerance takes up the rounding of repeated tenths.
  EXPECT_NEAR(music["value"].get<double>(), 0.8, 1e-4);
}

// Checks only where the ring is, so the rows carry no path or value. On the menu the arrows and
// the D-pad are expected to ring PrevButton, while in the driving scene Space and the arrows ring
// nothing and Tab does.
TEST(KeyboardFocus, NoRingUntilAKeyAndNoneOverTheWalksAndTheDriving) {
  struct Row {
    const char* what;
    std::vector<std::string> args;
    std::string script;
    std::vector<std::string> focused;
  } rows[] = {
      {"a pointer-only player sees no ring", {}, "0.5 click AchievementsButton\n1 pointer move 300 300\n", {}},
      {"a click of the pointer puts the ring away",
       {},
       "0.5 click AchievementsButton\n1 key Tab\n1.2 pointer down 640 400\n1.3 pointer up 640 400\n",
       {}},
      {"the menu's arrows move its own walk, not the ring of the rest",
       {},
       "0.5 key DownArrow\n0.7 key RightArrow\n",
       {"PrevButton"}},
      {"on the menu Shift+Tab reaches the last button the walk leaves out",
       {},
       "0.5 key DownArrow\n1 keydown LeftShift\n1.1 key Tab\n1.2 keyup LeftShift\n",
       {"MoreGamesButton"}},
      {"the menu's walk rings its own control",
       {},
       "0.3 controller 0 connect\n0.5 controller 0 button DPadDown down\n0.7 controller 0 button DPadDown up\n",
       {"PrevButton"}},
      {"driving: Space and the arrows drive the train, not the ring",
       {"--scene", "BendySandBox"},
       "0.5 key Space\n0.7 key DownArrow\n0.9 key RightArrow\n",
       {}},
      {"driving: Tab rings the first button", {"--scene", "BendySandBox"}, "0.5 key Tab\n", {"EngineButton"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto dir = FreshDataDir("focus-none");
    // One length serves all the rows; the latest event among them is the pointer's release at 1.3,
    // and a later one would need a longer run.
    const auto dump = Play(dir, r.args, r.script, 1.5);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(Focused(dump), r.focused);
  }
  // Return presses the button Tab reached on a walked screen.
  const auto dir = FreshDataDir("focus-menu");
  // Shift is held from 0.5 to 0.7, around the Tab at 0.6, so the ring goes backwards to the last
  // button. It is let go before Return, which is then pressed alone.
  const auto pressed = Play(dir, {}, "0.5 keydown LeftShift\n0.6 key Tab\n0.7 keyup LeftShift\n0.9 key Return\n", 1.5);
  EXPECT_NE(pressed["scene"], "Menu3d") << "More Games opened";
}

}  // namespace
}  // namespace fp
