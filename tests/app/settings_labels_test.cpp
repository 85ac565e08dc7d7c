// The settings screens say what each row sets and what its chosen value does: every button shows
// its row's caption over its value, and the line under the grid follows the row last pressed or
// changed or pointed at, in the player's language.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

nlohmann::json Table(const std::string& code) {
  std::ifstream in(std::string(FOOTPLATE_SOURCE_DATA_DIR) + "/i18n/" + code + ".json");
  return nlohmann::json::parse(in);
}

// The visible texts of a settings screen after a script, by object name.
std::map<std::string, std::string> TextsAfter(const std::string& scene, const std::string& lang,
                                              const std::string& script) {
  const auto dir = FreshDataDir("settings-labels");
  std::ofstream(dir / "script.txt") << script;
  const auto r = RunFootplate({"--headless", "--seconds", "1.5", "--data-dir", dir.string(), "--scene", scene,
                               "--set-pref", "Lang", "string", lang, "--script", (dir / "script.txt").string(),
                               "--dump-state", (dir / "state.json").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "state.json");
  const auto state = nlohmann::json::parse(in);
  std::map<std::string, std::string> texts;
  for (const auto& e : state["interface"])
    if (e["kind"] == "text" && e["visible"] == true && e["value"].is_string())
      texts[e["object"].get<std::string>()] = e["value"].get<std::string>();
  return texts;
}

struct Case {
  const char* scene;
  const char* script;
  // Object name and the text key it should show.
  std::map<std::string, std::string> shows;
};

TEST(SettingsLabels, EveryRowIsCaptionedAndItsValueExplainedInThePlayersLanguage) {
  const Case cases[] = {
      // Before anything is pressed the first row is explained.
      {"Options",
       "",
       {{"ButtonQualityCaption", "Options.GraphicsQuality"},
        {"ButtonStartCaption", "Options.TrainStartOptions"},
        {"ButtonInterfaceCaption", "Options.GameInterface"},
        {"ButtonStartText", "Options.StartRunning"},
        {"OptionsExplanation", "Options.AboutQualityLow"}}},
      // A press explains the pressed row's new value, and another press its value after that.
      {"Options",
       "0.5 click ButtonStart\n",
       {{"ButtonStartText", "Options.StartStopped"}, {"OptionsExplanation", "Options.AboutStartStopped"}}},
      {"Options",
       "0.5 click ButtonStart\n0.8 click ButtonStart\n",
       {{"ButtonStartText", "Options.StartRunning"}, {"OptionsExplanation", "Options.AboutStartMoving"}}},
      {"Options",
       "0.5 click ButtonQuality\n0.8 click ButtonQuality\n",
       {{"ButtonQualityText", "Options.QualityHigh"}, {"OptionsExplanation", "Options.AboutQualityHigh"}}},
      {"Options",
       "0.5 click ButtonStart\n0.8 click ButtonInterface\n",
       {{"ButtonInterfaceText", "Options.OldInterface"}, {"OptionsExplanation", "Options.AboutOldInterface"}}},
      // The pointer resting on a button (the interface one, on the default 1280x720 screen).
      {"Options", "0.5 pointer move 745 320\n", {{"OptionsExplanation", "Options.AboutNewInterface"}}},
      {"OptionsDropdown",
       "",
       {{"StartDropdownLabel", "Options.TrainStartOptions"}, {"OptionsExplanation", "Options.AboutQualityMedium"}}},
      {"OptionsDropdown", "0.5 set StartDropdown 1\n", {{"OptionsExplanation", "Options.AboutStartStopped"}}},
      {"OptionsDropdown",
       "0.5 set StartDropdown 1\n0.8 set UnitsDropDown 1\n",
       {{"OptionsExplanation", "Options.AboutImperial"}}},
  };
  for (const char* lang : {"en", "de"}) {
    const nlohmann::json table = Table(lang);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(lang) + " " + c.scene + " after \"" + c.script + "\"");
      const auto texts = TextsAfter(c.scene, lang, c.script);
      for (const auto& [object, key] : c.shows) {
        ASSERT_TRUE(table.contains(key)) << key;
        const auto shown = texts.find(object);
        ASSERT_NE(shown, texts.end()) << object << " is not shown";
        EXPECT_EQ(shown->second, table[key].get<std::string>()) << object;
      }
    }
  }
}

}  // namespace
}  // namespace fp
