// Every screen in every language the game offers: no text key shown raw, and no English left on a
// screen in another language. A text that reads the same as in English passes only where that
// language's own table uses the word too (a chosen loan word like "Start" or "Info").
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Every screen a player reaches, each shown for long enough to settle.
const std::vector<std::string> kScreens = {"Menu3d",       "Options",        "OptionsDropdown",   "Achievements",
                                           "MoreInfo",     "MoreGames",      "TrainChooser",      "TrackChooser",
                                           "Leaderboards", "EnglishCountry", "CustomEnvironment", "ShuntingYard"};

// Objects that show names (of lines, tracks, engines, stations, the player), figures or the
// version line that stays as it is in every language.
const std::set<std::string> kNamesAndFigures = {"TrackNameText", "TrackNameTextLabel", "VersionText",    "GameName",
                                                "Logo",          "ObjectCounter",      "FromCity",       "ToCity",
                                                "DateText",      "NewNameText",        "NewSpeedMeasure"};

// The words of a text, leaving out figures, units and punctuation.
std::vector<std::string> Words(const std::string& text) {
  static const std::regex word(R"([A-Za-z]{3,})");
  static const std::set<std::string> units = {"kph", "mph"};
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    if (!units.count(it->str())) out.push_back(it->str());
  return out;
}

nlohmann::json Table(const std::string& code) {
  std::ifstream in(std::string(FOOTPLATE_SOURCE_DATA_DIR) + "/i18n/" + code + ".json");
  return nlohmann::json::parse(in);
}

// The visible texts of a screen by object name.
std::map<std::string, std::string> Texts(const std::string& scene, const std::string& lang) {
  const auto dir = FreshDataDir("languages");
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--seconds", "2", "--data-dir", dir.string(), "--scene", scene,
                               "--set-pref", "Lang", "string", lang, "--dump-state", dump.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in, nullptr, false);
  std::map<std::string, std::string> texts;
  if (!state.is_object()) return texts;
  for (const auto& e : state["interface"])
    if (e["kind"] == "text" && e["visible"] == true && e["value"].is_string())
      texts[e["object"].get<std::string>()] = e["value"].get<std::string>();
  return texts;
}

TEST(LanguagesTest, EveryScreenSpeaksTheChosenLanguage) {
  const nlohmann::json english = Table("en");
  const std::regex rawKey(R"(^[A-Z][A-Za-z]+\.[A-Za-z0-9]+$)");
  std::map<std::string, std::map<std::string, std::string>> inEnglish;
  for (const std::string& screen : kScreens) inEnglish[screen] = Texts(screen, "en");

  for (const char* lang : {"de", "es", "fr", "it", "pl", "pt", "ru", "zh"}) {
    const nlohmann::json table = Table(lang);
    std::set<std::string> ownWords;
    for (const auto& [key, value] : table.items())
      for (const std::string& w : Words(value.get<std::string>())) ownWords.insert(w);
    for (const std::string& screen : kScreens) {
      SCOPED_TRACE(std::string(lang) + " " + screen);
      const auto texts = Texts(screen, lang);
      EXPECT_FALSE(texts.empty()) << "the screen shows text";
      for (const auto& [object, value] : texts) {
        EXPECT_FALSE(english.contains(value) || std::regex_match(value, rawKey)) << object << " shows a key: " << value;
        if (kNamesAndFigures.count(object)) continue;
        const auto en = inEnglish[screen].find(object);
        if (en == inEnglish[screen].end() || en->second != value) continue;
        for (const std::string& w : Words(value))
          EXPECT_TRUE(ownWords.count(w)) << object << " is still in English: \"" << value << "\"";
      }
    }
  }
}

// The chooser's data sheet in a language and units, for engines of each kind: the level asked
// for picks the engine shown first (none: a diesel, "EnglishCountry": a steam engine, "Subway":
// an electric unit).
TEST(LanguagesTest, TheDataSheetSpeaksTheChosenLanguageAndUnits) {
  struct Case {
    const char* lang;
    bool metric;
    const char* level;
    std::vector<std::string> lines;  // each on a line of its own
    const char* otherUnit;           // a unit of the other system, never shown
  };
  const std::vector<Case> cases = {
      {"en",
       true,
       "",
       {"EMD SD70 diesel locomotive", "Top speed: 113 km/h", "Length: 22.1 m", "Traction: diesel"},
       "mph"},
      {"en",
       false,
       "EnglishCountry",
       {"Flying Scotsman steam locomotive", "Top speed: 100 mph", "Traction: steam"},
       "km/h"},
      {"de",
       true,
       "EnglishCountry",
       {"Flying Scotsman Dampflokomotive", "Höchstgeschwindigkeit: 161 km/h", "Antrieb: Dampf"},
       "mph"},
      {"de",
       false,
       "Subway",
       {"CTA 5000-series Elektrotriebzug", "Höchstgeschwindigkeit: 55 mph", "Antrieb: elektrisch"},
       "km/h"},
      {"fr", true, "", {"EMD SD70 locomotive diesel", "Vitesse maximale : 113 km/h", "Traction : diesel"}, "mph"},
      {"ru",
       true,
       "Subway",
       {"CTA 5000-series электропоезд", "Максимальная скорость: 89 км/ч", "Тяга: электрическая"},
       "миль/ч"},
      {"ru", false, "", {"EMD SD70 тепловоз", "Максимальная скорость: 70 миль/ч", "Сейчас: в грузовой работе"}, "км/ч"},
      {"zh",
       true,
       "EnglishCountry",
       {"Flying Scotsman 蒸汽机车", "最高速度：161 公里/小时", "动力：蒸汽"},
       "英里/小时"},
      {"zh", false, "Subway", {"CTA 5000-series 电动车组", "最高速度：55 英里/小时", "动力：电力"}, "公里/小时"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.metric ? " metric " : " imperial ") + c.level);
    const auto dir = FreshDataDir("sheet");
    const auto dump = dir / "state.json";
    std::vector<std::string> args = {
        "--headless",   "--seconds",    "1",          "--data-dir", dir.string(),
        "--scene",      "TrainChooser", "--set-pref", "Lang",       "string",
        c.lang,         "--set-pref",   "Metric",     "string",     c.metric ? "True" : "False",
        "--dump-state", dump.string()};
    if (*c.level) args.insert(args.end(), {"--set-pref", "LevelRequested", "string", c.level});
    const auto r = RunFootplate(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const auto state = nlohmann::json::parse(in);
    const std::string sheet = "\n" + state["chooser"]["Description"].get<std::string>() + "\n";
    for (const std::string& line : c.lines)
      EXPECT_NE(sheet.find("\n" + line + "\n"), std::string::npos) << line << " in" << sheet;
    EXPECT_EQ(sheet.find(c.otherUnit), std::string::npos) << sheet;
    EXPECT_EQ(r.err.find("TrainDescriptions"), std::string::npos) << "nothing is missing: " << r.err;
  }
}

// A new player's first achievement: trying every weather in BendySandBox. The pop-up announces it
// in the player's language only, not in the achievement table's own.
TEST(LanguagesTest, TheFirstAchievementPopUpSpeaksTheChosenLanguage) {
  struct Case {
    const char* lang;
    const char* title;
    const char* description;
  };
  std::ostringstream script;
  for (int i = 1; i <= 5; ++i)
    script << 2.0 * i - 0.2 << " pointer down 640 500\n"
           << 2.0 * i - 0.1 << " pointer up 640 500\n"
           << 2.0 * i << " click WeatherButton\n";
  for (const Case& c :
       {Case{"en", "Weather", "Try 4 weather changes"}, Case{"de", "Wetter", "Probiere 4 Wetterwechsel"}}) {
    SCOPED_TRACE(c.lang);
    const auto dir = FreshDataDir("popup");
    const auto dump = dir / "state.json";
    const auto scriptFile = dir / "weather.txt";
    std::ofstream(scriptFile) << script.str();
    const auto r = RunFootplate({"--headless", "--seconds", "11", "--data-dir", dir.string(), "--scene", "BendySandBox",
                                 "--set-pref", "Lang", "string", c.lang, "--script", scriptFile.string(),
                                 "--dump-state", dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const auto popup = nlohmann::json::parse(in)["popup"];
    ASSERT_EQ(popup["Shown"], true) << popup.dump();
    EXPECT_EQ(popup["Title"], c.title);
    EXPECT_EQ(popup["Description"], c.description);
    EXPECT_EQ(popup["Gloss"], "") << "nothing repeats the lines or shows the table's language";
  }
}

}  // namespace
}  // namespace fp
