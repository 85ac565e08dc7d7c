// Your own keys through the program: the settings' Controls panel binds an action to the next key
// or controller control, refuses one another action in use at the same time has by that
// action's name, and resets, and steps the controller's rumble; the ride, the editor and the
// program then answer the new key and not the old; F1 shows the bindings; a game controller
// walks to the panel and through it, and to the menu's Timetable button.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

nlohmann::json Play(const std::filesystem::path& dir, const std::string& scene, const std::string& script,
                    double seconds) {
  return testing::PlayHeadless(dir, script, seconds, {"--scene", scene});
}

std::string Bindings(const std::filesystem::path& dir) {
  std::string out;
  std::istringstream lines(RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Binding")) out += line + "\n";
  return out;
}

TEST(BindingsProgram, TheControlsPanelBindsRefusesByNameAndResets) {
  const auto dir = FreshDataDir("bindings-panel");
  const auto bound = Play(dir, "Options",
                          "0.5 click ButtonControls\n0.8 click BindHorn\n1.0 key H\n"
                          "1.3 click BindPadHorn\n1.5 button Fire8 down\n1.55 button Fire8 up\n"
                          "1.8 click BindBell\n2.0 key H\n",
                          2.3);
  EXPECT_TRUE(bound["controls"]["open"]);
  EXPECT_EQ(bound["controls"]["message"], "H is already Horn");
  EXPECT_EQ(bound["scene"], "Options") << "keys pressed for the panel do not leave the screen";
  EXPECT_EQ(Bindings(dir), "BindingHorn\tstring\tH\nBindingPadHorn\tstring\tFire8\n");

  // A key of the game's own for another action is refused the same way.
  const auto taken = Play(dir, "Options", "0.5 click ButtonControls\n0.8 click BindNextCars\n1.0 key S\n", 1.3);
  EXPECT_EQ(taken["controls"]["message"], "S is already NextEngine");
  EXPECT_EQ(Bindings(dir), "BindingHorn\tstring\tH\nBindingPadHorn\tstring\tFire8\n");

  const auto reset = Play(
      dir, "Options", "0.5 click ButtonControls\n0.8 click ControlsResetButton\n1.0 click ControlsDoneButton\n", 1.3);
  EXPECT_FALSE(reset["controls"]["open"]);
  EXPECT_EQ(Bindings(dir), "");

  // The panel's rumble button steps Full (never set), Off, Low, Full, stored at once.
  const auto rumble =
      Play(dir, "Options", "0.5 click ButtonControls\n0.8 click ControlsRumbleButton\n1.0 click ControlsRumbleButton\n",
           1.3);
  EXPECT_EQ(rumble["controls"]["rumble"], "Rumble: Low");
  EXPECT_NE(RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out.find("Rumble\tstring\tLow\n"),
            std::string::npos);
}

TEST(BindingsProgram, ADrivingActionAnswersItsNewKeyOnlyAndF1ShowsTheBindings) {
  const auto dir = FreshDataDir("bindings-drive");
  const int start = Play(dir, "EnglishCountry", "", 1.0)["train"]["CarIndex"];
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "BindingNextCars", "string", "K"}).exitCode, 0);
  const auto oldKey = Play(dir, "EnglishCountry", "0.5 key C\n", 1.0);
  EXPECT_EQ(oldKey["train"]["CarIndex"], start) << "C is no longer the cars' key";
  const auto newKey = Play(dir, "EnglishCountry", "0.5 key K\n1.0 key F1\n", 1.5);
  EXPECT_NE(newKey["train"]["CarIndex"], start);
  EXPECT_TRUE(newKey["driving"]["ShowBindings"]);
  EXPECT_EQ(newKey["driving"]["Bindings"]["NextCars"], "K");
  EXPECT_EQ(newKey["driving"]["Bindings"]["Horn"], "LeftControl, RightControl") << "both of the game's own keys shown";
  EXPECT_FALSE(Play(dir, "EnglishCountry", "0.5 key F1\n1.0 key F1\n", 1.5)["driving"]["ShowBindings"]);

  // A stored binding that names no key keeps the game's own.
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "BindingNextCars", "string", "Banana"}).exitCode,
            0);
  const auto bad = Play(dir, "EnglishCountry", "0.5 key C\n", 1.0);
  EXPECT_NE(bad["train"]["CarIndex"], start);
  EXPECT_NE(bad["log"].dump().find("BindingNextCars names \\\"Banana\\\""), std::string::npos) << bad["log"];

  const std::string help = RunFootplate({"--help"}).out;
  EXPECT_NE(help.find("BindingHorn"), std::string::npos);
  EXPECT_NE(help.find("default \"LeftControl RightControl\""), std::string::npos) << help;
}

// The label of the F1 overlay that names an action, or "" when it is not drawn.
std::string OverlayLine(const nlohmann::json& dump, const std::string& action) {
  for (const auto& e : dump["interface"])
    if (e["kind"] == "gui-label" && e["value"].get<std::string>().starts_with(action + ":")) return e["value"];
  return "";
}

// A game controller's presses of one button, 0.3 s apart from `at` on, each held for one poll.
std::string PadPresses(const std::string& button, int n, double at) {
  std::ostringstream out;
  for (int i = 0; i < n; ++i, at += 0.3)
    out << at << " controller 0 button " << button << " down\n"
        << at + 0.1 << " controller 0 button " << button << " up\n";
  return out.str();
}

TEST(BindingsProgram, EveryPageBindsItsKeysRefusingOnlyWhatCanBeInUseAtOnce) {
  struct Case {
    int page;             // the panel's page the row is on (each click turns one page)
    std::string row;      // the action
    std::string press;    // the script lines that press the key or control
    std::string message;  // what the panel says
  };
  const std::string pad = "controller 0 connect\n1.1 controller 0 ";
  const Case cases[] = {
      {1, "Photo", "key O", "Photo: O"},
      {1, "Photo", "key F11", "F11 is already Fullscreen"},  // the program's keys work everywhere
      {1, "PadCamera", pad + "button Start down", "PadCamera: Fire8"},
      {1, "PadThrottle", pad + "button DPadRight down", "DPadRight is already PadCrane"},
      {1, "PadCrane", pad + "axis TriggerRight 1", "Fire10 is already PadThrottle"},  // a trigger is a control too
      {2, "EditorLeave", "key P", "EditorLeave: P"},  // P takes photos only while driving
      {2, "EditorUp", "key F12", "F12 is already Screenshot"},
      {2, "Screenshot", "key F9", "Screenshot: F9"},
      {0, "NextCars", "key Delete", "NextCars: Delete"},  // the editor's Delete is the editor's
      {3, "PhotoTake", "key T", "PhotoTake: T"},
      {3, "PhotoUp", "key Q", "Q is already PhotoDown"},
  };
  const auto dir = FreshDataDir("bindings-pages");
  for (const Case& c : cases) {
    std::string script = "0.5 click ButtonControls\n";
    for (int i = 0; i < c.page; ++i) script += "0." + std::to_string(6 + i) + " click ControlsPageButton\n";
    script += "0.9 click Bind" + c.row + "\n1.0 " + c.press + "\n";
    const auto dump = Play(dir, "Options", script, 1.5);
    EXPECT_EQ(dump["controls"]["message"], c.message) << c.row << " " << c.press;
    EXPECT_EQ(dump["controls"]["Page"], c.page) << c.row;
  }
  EXPECT_EQ(Bindings(dir),
            "BindingEditorLeave\tstring\tP\nBindingNextCars\tstring\tDelete\nBindingPadCamera\tstring\tFire8\n"
            "BindingPhoto\tstring\tO\nBindingPhotoTake\tstring\tT\nBindingScreenshot\tstring\tF9\n");
  // The dropdown screen has the same panel.
  const auto dropdown = Play(dir, "OptionsDropdown", "0.5 click ButtonControls\n0.8 click BindHorn\n1.0 key J\n", 1.3);
  EXPECT_EQ(dropdown["controls"]["message"], "Horn: J");
  EXPECT_EQ(dropdown["scene"], "OptionsDropdown");

  const std::string help = RunFootplate({"--help"}).out;
  for (const char* stored : {"BindingEditorLeave", "BindingPadThrottle", "BindingFullscreen"})
    EXPECT_NE(help.find(stored), std::string::npos) << stored;
}

TEST(BindingsProgram, TheRideTheEditorAndTheProgramAnswerTheNewKeysOnly) {
  const auto dir = FreshDataDir("bindings-answer");
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"BindingPhoto", "O"},
                                                                                   {"BindingPadCamera", "Fire8"},
                                                                                   {"BindingEditorLeave", "Q"},
                                                                                   {"BindingScreenshot", "F9"},
                                                                                   {"BindingPadThrottle", "Fire9"},
                                                                                   {"BindingPadBrake", "Fire10"},
                                                                                   {"BindingPhotoTake", "T"},
                                                                                   {"BindingPhotoLeave", "L"}})
    ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", key, "string", value}).exitCode, 0);

  const auto before = Play(dir, "EnglishCountry", "", 1.0);
  const auto old =
      Play(dir, "EnglishCountry",
           "0.3 controller 0 connect\n0.5 key P\n" + PadPresses("DPadDown", 1, 0.6) + "1.0 key F12\n", 1.5);
  EXPECT_FALSE(old["photo"]["On"]) << "P is no longer the photo key";
  EXPECT_EQ(old["views"]["CameraText"], before["views"]["CameraText"]) << "the D-pad's down is no longer the camera's";
  const auto renewed =
      Play(dir, "EnglishCountry",
           "0.3 controller 0 connect\n" + PadPresses("Start", 1, 0.5) + "0.8 key F9\n1.2 key O\n", 1.5);
  EXPECT_NE(renewed["views"]["CameraText"], before["views"]["CameraText"]) << "Start changes the camera";
  EXPECT_TRUE(renewed["photo"]["On"]);
  EXPECT_NE(renewed["log"].dump().find("a run without a display draws no frames"), std::string::npos)
      << "F9 asks for a screenshot";
  EXPECT_EQ(old["log"].dump().find("a run without a display draws no frames"), std::string::npos) << "F12 does not";

  // The triggers swapped: the left one now drives the slider forward, the right one brakes.
  const auto swapped =
      Play(dir, "EnglishCountry", "0.3 controller 0 connect\n0.5 controller 0 axis TriggerLeft 1\n", 1.5);
  EXPECT_GT(swapped["driving"]["SliderValue"].get<double>(), 0.0);
  const auto braked =
      Play(dir, "EnglishCountry",
           "0.3 controller 0 connect\n0.4 set SpeedSlider 20\n0.5 controller 0 axis TriggerRight 1\n", 1.5);
  EXPECT_EQ(braked["driving"]["SliderValue"].get<double>(), 0.0) << "the right trigger pulls the slider back";

  const auto editorOld = Play(dir, "CustomEnvironment", "0.5 key Escape\n", 1.0);
  EXPECT_EQ(editorOld["scene"], "CustomEnvironment");
  const auto editorNew = Play(dir, "CustomEnvironment", "0.5 key Q\n", 1.0);
  EXPECT_NE(editorNew["scene"], "CustomEnvironment") << "Q leaves the editor";

  // Photo mode's keys are its own: T takes the picture (a run without a display says why not),
  // Return and Escape do nothing there now, and L goes back to the ride.
  const auto held = Play(dir, "EnglishCountry", "0.5 key O\n0.8 key Return\n0.9 key Escape\n", 1.2);
  EXPECT_TRUE(held["photo"]["On"]) << "Escape no longer leaves photo mode";
  EXPECT_EQ(held["photo"]["Problem"], "") << "Return no longer takes the picture";
  const auto taken = Play(dir, "EnglishCountry", "0.5 key O\n0.8 key T\n", 1.2);
  EXPECT_EQ(taken["photo"]["Problem"], "a run without a display draws no pictures");
  const auto left = Play(dir, "EnglishCountry", "0.5 key O\n0.8 key L\n", 1.2);
  EXPECT_FALSE(left["photo"]["On"]);
  EXPECT_EQ(left["scene"], "EnglishCountry");

  // F1 lists the ride's bindings as they are now, the editor's and photo mode's apart.
  const auto help = Play(dir, "EnglishCountry", "0.5 key F1\n", 1.0);
  EXPECT_EQ(OverlayLine(help, "Photo"), "Photo:  O");
  EXPECT_EQ(OverlayLine(help, "PadCamera"), "PadCamera:  Fire8");
  EXPECT_EQ(OverlayLine(help, "NextEngine"), "NextEngine:  UpArrow, W, S, DownArrow") << "every key of the game's own";
  EXPECT_EQ(OverlayLine(help, "EditorLeave"), "");
  EXPECT_EQ(OverlayLine(help, "PhotoTake"), "");
}

TEST(BindingsProgram, EscapeIsAKeyWhileARowWaitsAndOtherwiseClosesThePanel) {
  const auto dir = FreshDataDir("bindings-escape");
  const auto bound = Play(dir, "Options",
                          "0.5 click ButtonControls\n0.6 click ControlsPageButton\n0.7 click ControlsPageButton\n"
                          "0.8 click BindEditorLeave\n1.0 key Escape\n",
                          1.3);
  EXPECT_EQ(bound["scene"], "Options");
  EXPECT_TRUE(bound["controls"]["open"]);
  EXPECT_EQ(bound["controls"]["message"], "EditorLeave: Escape");
  // While driving Escape is two actions' own: neither can take it alone.
  const auto refused = Play(dir, "Options", "0.5 click ButtonControls\n0.8 click BindMenu\n1.0 key Escape\n", 1.3);
  EXPECT_EQ(refused["controls"]["message"], "Escape is already StopStart");
  EXPECT_EQ(refused["scene"], "Options");
  const auto closed = Play(dir, "Options", "0.5 click ButtonControls\n0.8 key Escape\n", 1.1);
  EXPECT_EQ(closed["scene"], "Options") << "the first Escape closes the panel only";
  EXPECT_FALSE(closed["controls"]["open"]);
  EXPECT_NE(Play(dir, "Options", "0.5 click ButtonControls\n0.8 key Escape\n1.0 key Escape\n", 1.3)["scene"],
            "Options");
}

TEST(BindingsProgram, TheControllerWalksToTheControlsThroughThePanelAndToTheTimetable) {
  // Up from nothing selects the settings' last button, the Controls button; in the panel down
  // walks the rows, the ninth the pad's first; the first button presses.
  const auto dir = FreshDataDir("bindings-walk");
  const auto walked = Play(dir, "Options",
                           "0.3 controller 0 connect\n" + PadPresses("DPadUp", 1, 0.5) + PadPresses("A", 1, 1.0) +
                               PadPresses("DPadDown", 9, 1.5) + PadPresses("A", 1, 4.5) + PadPresses("Start", 1, 5.0),
                           5.5);
  EXPECT_TRUE(walked["controls"]["open"]);
  EXPECT_EQ(walked["controls"]["message"], "PadNextEngine: Fire8");

  const auto menu = Play(dir, "Menu3d", "0.3 controller 0 connect\n" + PadPresses("DPadDown", 5, 0.5), 2.2);
  EXPECT_EQ(menu["menu"]["controlIndex"], 5) << "the Timetable button";
  // The selection is ringed, and only there: the buttons walked past keep no ring or tint.
  std::vector<std::string> ringed;
  for (const auto& e : menu["interface"])
    if (e.value("focused", false)) ringed.push_back(e.value("object", std::string()));
  EXPECT_EQ(ringed, std::vector<std::string>{"TimetableButton"});
  Play(dir, "Menu3d", "0.3 controller 0 connect\n" + PadPresses("DPadDown", 5, 0.5) + PadPresses("A", 1, 2.2), 2.6);
  EXPECT_NE(RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out.find("Timetable\tstring\tTrue\n"),
            std::string::npos);
}

}  // namespace
}  // namespace fp
