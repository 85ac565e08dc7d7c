// Your own keys through the program: the settings' Controls panel binds a driving action to the
// next key or controller button, refuses one another action has by that action's name, and
// resets, and steps the controller's rumble; the driving interface then answers the new key and not the old; F1 shows the bindings.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

nlohmann::json Play(const std::filesystem::path& dir, const std::string& scene, const std::string& script, double seconds) {
  std::ofstream(dir / "script.txt") << script;
  const auto r = RunFootplate({"--headless", "--scene", scene, "--seconds", std::to_string(seconds), "--data-dir", dir.string(), "--script",
                               (dir / "script.txt").string(), "--dump-state", (dir / "dump.json").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(std::ifstream(dir / "dump.json"));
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

  const auto reset = Play(dir, "Options", "0.5 click ButtonControls\n0.8 click ControlsResetButton\n1.0 click ControlsDoneButton\n", 1.3);
  EXPECT_FALSE(reset["controls"]["open"]);
  EXPECT_EQ(Bindings(dir), "");

  // The panel's rumble button steps Full (never set), Off, Low, Full, stored at once.
  const auto rumble = Play(dir, "Options", "0.5 click ButtonControls\n0.8 click ControlsRumbleButton\n1.0 click ControlsRumbleButton\n", 1.3);
  EXPECT_EQ(rumble["controls"]["rumble"], "Rumble: Low");
  EXPECT_NE(RunFootplate({"--data-dir", dir.string(), "--print-prefs"}).out.find("Rumble\tstring\tLow\n"), std::string::npos);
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
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "BindingNextCars", "string", "Banana"}).exitCode, 0);
  const auto bad = Play(dir, "EnglishCountry", "0.5 key C\n", 1.0);
  EXPECT_NE(bad["train"]["CarIndex"], start);
  EXPECT_NE(bad["log"].dump().find("BindingNextCars names \\\"Banana\\\""), std::string::npos) << bad["log"];

  const std::string help = RunFootplate({"--help"}).out;
  EXPECT_NE(help.find("BindingHorn"), std::string::npos);
  EXPECT_NE(help.find("default \"LeftControl RightControl\""), std::string::npos) << help;
}

}  // namespace
}  // namespace fp
