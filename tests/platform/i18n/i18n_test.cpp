/*
 * Checks the text tables in the source tree and the code that loads them, picks a language and
 * looks texts up. Some tests hold the real tables against the English one and against the keys
 * found in the sources; others drive I18n through switches, missing keys, broken files and locale
 * variables. The language state and the log are shared by the whole process, so I18nTest resets
 * them and sets the table directory again before each of its tests. That lets one test point I18n
 * at a temporary directory without harm to the next.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/i18n/i18n.h"

namespace fp {
namespace {

namespace fs = std::filesystem;

const fs::path kTables = fs::path(FOOTPLATE_SOURCE_DATA_DIR) / "i18n";

class I18nTest : public ::testing::Test {
 protected:
  I18nTest() {
    Log::SetEcho(false);
    // The tests count log lines, so the log has to start empty.
    Log::Clear();
    I18n::Reset();
    I18n::SetTableDir(kTables);
  }
  ~I18nTest() override {
    I18n::Reset();
    // Echo is shared by the process, so it is turned on again for tests outside this fixture.
    Log::SetEcho(true);
  }
};

TextTable Load(const std::string& code) {
  TextTable t;
  std::string error;
  // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. After a
  // failure the caller goes on with whatever the table holds.
  EXPECT_TRUE(I18n::LoadTable(kTables / (code + ".json"), t, error)) << error;
  return t;
}

TEST_F(I18nTest, EveryTableHoldsExactlyEnglishsKeysWithRealTexts) {
  const TextTable english = Load("en");
  // With an empty English table the loop for missing keys would check nothing.
  ASSERT_FALSE(english.empty());
  for (const auto& lang : I18n::Languages()) {
    SCOPED_TRACE(lang.Code);
    const TextTable table = Load(lang.Code);
    // Both directions are needed: this loop finds keys a language lacks, the next one keys that
    // English doesn't have.
    for (const auto& [key, text] : english) EXPECT_TRUE(table.count(key)) << "missing " << key;
    for (const auto& [key, text] : table) {
      EXPECT_TRUE(english.count(key)) << "not in English: " << key;
      EXPECT_FALSE(text.empty()) << key;
    }
  }
}

// Every literal key the code asks for must be in the tables. Code that builds keys at run time
// lists them in a table of literals so that this check sees them.
TEST_F(I18nTest, EveryKeyTheSourceTreeUsesExists) {
  const TextTable english = Load("en");
  // Matches a call whose whole argument is one literal; a key put together with + is passed over.
  // The raw string needs its own delimiter because the pattern contains )" itself.
  const std::regex use(R"re(I18n::Text\(\s*"([^"]+)"\s*\))re");
  std::set<std::string> used;
  for (const char* dir : {"platform", "game", "content", "app"}) {
    const fs::path root = fs::path(FOOTPLATE_SOURCE_ROOT) / dir;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The match iterators point into this string, so it must be a named variable that lives
      // through the loop. Reading the file whole also lets a call broken over two lines match.
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), use), end; it != end; ++it) used.insert((*it)[1]);
    }
  }
  for (const auto& key : used) EXPECT_TRUE(english.count(key)) << key << " is used but not in en.json";
}

TEST_F(I18nTest, WeatherLabelsDifferInEveryLanguage) {
  // The driving screen tells the weather apart by the label's text.
  for (const auto& lang : I18n::Languages()) {
    const TextTable t = Load(lang.Code);
    // A set drops equal texts, so two weathers with the same label leave fewer than four.
    const std::set<std::string> labels = {t.at("MobileGUI.Day"), t.at("MobileGUI.Night"), t.at("MobileGUI.Rain"),
                                          t.at("MobileGUI.Snow")};
    EXPECT_EQ(labels.size(), 4u) << lang.Code;
  }
}

TEST_F(I18nTest, LanguagesInSettingsOrderWithTheirNativeNames) {
  std::vector<std::string> codes, names;
  for (const auto& l : I18n::Languages()) {
    codes.push_back(l.Code);
    names.push_back(l.NativeName);
  }
  // The order is part of the check: the indices 3, 7 and 8 below are French, Russian and Chinese.
  EXPECT_EQ(codes, (std::vector<std::string>{"en", "de", "pl", "fr", "es", "it", "pt", "ru", "zh"}));
  EXPECT_EQ(names[3], "Fran\u00e7ais");
  EXPECT_EQ(names[8], "\u4e2d\u6587");
  // The Russian name as the dropdown spells it: a Latin P, then Cyrillic.
  EXPECT_EQ(names[7], "P\u0443\u0441\u0441\u043a\u0438\u0439");
  // Looks at a single byte: a Latin P is one byte in UTF-8, while the Cyrillic letter that looks
  // like it takes two.
  EXPECT_EQ(names[7][0], 'P');
}

TEST_F(I18nTest, SwitchingLanguageChangesTexts) {
  EXPECT_EQ(I18n::CurrentLanguage(), "en");
  EXPECT_EQ(I18n::Text("Menu.Start"), "Start");
  EXPECT_TRUE(I18n::SetLanguage("de"));
  EXPECT_EQ(I18n::CurrentLanguage(), "de");
  EXPECT_EQ(I18n::CurrentNativeName(), "Deutsch");
  EXPECT_EQ(I18n::Text("Menu.Options"), "Optionen");
  EXPECT_FALSE(I18n::SetLanguage("xx"));
  EXPECT_EQ(I18n::CurrentLanguage(), "de") << "an unknown code changes nothing";
}

TEST_F(I18nTest, AMissingKeyShowsTheKeyAndLogsOnce) {
  EXPECT_EQ(I18n::Text("Menu.NoSuchThing"), "Menu.NoSuchThing");
  EXPECT_EQ(I18n::Text("Menu.NoSuchThing"), "Menu.NoSuchThing");
  // Two lookups, one line: a text drawn in every frame must not flood the log.
  EXPECT_EQ(Log::Count("Menu.NoSuchThing"), 1u);
  EXPECT_FALSE(I18n::HasText("Menu.NoSuchThing"));
}

TEST_F(I18nTest, BadTablesAreRefusedWithTheFileAndTheReason) {
  // The process id keeps test runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("fp_i18n_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed to LoadTable.
    std::ofstream(dir / name) << text;
    return dir / name;
  };
  // The cases go from broken syntax to valid JSON with the wrong content. 1e400 is well-formed
  // JSON, but a double ends near 1.8e308.
  const struct {
    const char* file;
    const char* text;
    const char* fragment;
  } cases[] = {
      {"a.json", "{\"Menu.Start\": ", "not valid JSON"},
      {"b.json", "[1, 2]", "expected one object of text keys"},
      {"c.json", "{\"Menu.Start\": 3}", "the text of \"Menu.Start\" is not a string"},
      {"d.json", "{\"Start\": \"x\"}", "\"Start\" is not a text key"},
      {"e.json", "{\"Menu.Start\": 1e400}", "Menu.Start: 1e400 is beyond the range of numbers"},
  };
  for (const auto& c : cases) {
    TextTable t;
    std::string error;
    EXPECT_FALSE(I18n::LoadTable(write(c.file, c.text), t, error));
    EXPECT_NE(error.find((dir / c.file).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
  // The path exists and has the right name, so a check for existence alone would let it through.
  fs::create_directories(dir / "folder.json");
  TextTable t;
  std::string error;
  EXPECT_FALSE(I18n::LoadTable(dir / "folder.json", t, error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  // A language whose table is broken is not switched to.
  write("fr.json", "{oops");
  I18n::SetTableDir(dir);
  EXPECT_FALSE(I18n::SetLanguage("fr"));
  // The count of 1 also shows that the direct LoadTable calls above, one with the same fault,
  // report through their error string and not through the log.
  EXPECT_EQ(Log::Count("not valid JSON"), 1u);
  fs::remove_all(dir);
}

// LC_ALL goes before LC_MESSAGES, and that before LANG; an empty value counts as not set. The
// language is the part before the underscore, so pt_BR@euro gives pt, and one without a table
// falls back to en.
TEST(I18nLocale, DeviceLanguageFromTheLocaleEnvironment) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"", "", "de_DE.UTF-8", "de"},
      {"", "pl_PL", "en_US.UTF-8", "pl"},
      {"ru_RU.UTF-8", "fr_FR", "de_DE", "ru"},
      {"", "", "zh_CN.GB18030", "zh"},
      {"", "", "pt_BR@euro", "pt"},
      {"", "", "ja_JP.UTF-8", "en"},
      {"", "", "C", "en"},
      {"", "nl_NL", "de_DE", "en"},  // the first one set decides, even when unsupported
      {"", "", "", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcMessages + "|" + c.lang);
    // The 1 overwrites a value the machine already has, which would otherwise decide the result.
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LC_MESSAGES", c.lcMessages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(I18n::DeviceLanguage(), c.expected);
  }
  // The environment belongs to the whole process, so values left here would reach later tests.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

}  // namespace
}  // namespace fp
