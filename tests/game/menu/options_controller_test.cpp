// The dropdown settings screen: reading, the handlers, the per-frame selection and save, the
// quality list and the language choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menu/options_controller.h"
#include "tests/game/menu/options_fixture.h"

namespace fp::testing {
namespace {

// Opens the dropdown version of the settings scene and finds its controls by object name. Choose
// acts as the player, and the frame that follows selects and saves.
class OptionsControllerTest : public OptionsSceneTest {
 protected:
  void Open() { OptionsSceneTest::Open("OptionsDropdowns"); }
  // Looked up on every call rather than kept, because some tests open the scene more than once.
  OptionsController* Screen() const { return world.FindObjectOfType<OptionsController>(); }
  Dropdown* DropdownNamed(const std::string& name) const {
    GameObject* o = world.Find(name);
    return o ? o->GetComponent<Dropdown>() : nullptr;
  }
  // A missing dropdown gives -1, so it cannot pass for the valid first entry, 0.
  int ValueOf(const std::string& name) const {
    Dropdown* d = DropdownNamed(name);
    return d ? d->value : -1;
  }
};

// Entry 0 is the default for the on/off settings except the opposite train, which starts on entry
// 1. The values read below were stored by the opening itself, with no choice made.
TEST_F(OptionsControllerTest, WithNoKeysTheFirstFrameSelectsTheDefaultsAndSavesThem) {
  Open();
  EXPECT_EQ(ValueOf("UnitsDropDown"), 0);
  EXPECT_EQ(ValueOf("SpeedDropdown"), 0);
  EXPECT_EQ(ValueOf("StartDropdown"), 0);
  EXPECT_EQ(ValueOf("DerailmentsDropdown"), 0);
  EXPECT_EQ(ValueOf("OppositeTrainDropdown"), 1);
  EXPECT_EQ(ValueOf("TopSpeedDropdown"), 0);
  EXPECT_EQ(ValueOf("GameInterfaceDropdown"), 0);
  EXPECT_EQ(ValueOf("LeaderboardsDropdown"), 0);
  EXPECT_EQ(DropdownNamed("LanguageDropDown")->shownText(), "English");
  EXPECT_EQ(DropdownNamed("PeformaceLevelDropDown")->shownText(), I18n::Text("Options.QualityMedium"));

  EXPECT_EQ(Prefs::GetString("PerformanceLevelString"), "Medium");
  EXPECT_EQ(Prefs::GetString("PerformanceLevel"), "Medium");
  EXPECT_EQ(Prefs::GetString("CrashesEnabled"), "True");
  EXPECT_EQ(Prefs::GetString("Metric"), "True");
  EXPECT_EQ(Prefs::GetString("Slider"), "True");
  EXPECT_EQ(Prefs::GetString("StartStopped"), "False");
  EXPECT_EQ(Prefs::GetString("RealSpeed"), "True");
  EXPECT_EQ(Prefs::GetString("Leaderboards"), "True");
  EXPECT_EQ(Prefs::GetString("Lang"), "en");
  // This setting is a number where the others are texts. The fallback of -1 tells a missing key
  // from a stored 0.
  EXPECT_EQ(Prefs::GetInt("NewInterface", -1), 1);
  // Medium is level 2, and it was handed over exactly once.
  EXPECT_EQ(applied, (std::vector<Applied>{{2, true}}));
  EXPECT_EQ(Log::Count("OptionsController found null"), 0u);

  // Saving every frame does not hand the same level to the renderer again.
  Frames(5);
  EXPECT_EQ(applied.size(), 1u);
}

TEST_F(OptionsControllerTest, CaptionsAndEntriesCarryTheirTexts) {
  Open();
  EXPECT_EQ(Shown("UnitsDropDownLabel"), I18n::Text("Options.Units"));
  EXPECT_EQ(Shown("StartDropdownLabel"), I18n::Text("Options.TrainStartOptions"));
  EXPECT_EQ(Shown("PeformaceLevelDropDownLabel"), I18n::Text("Options.GraphicsQuality"));
  EXPECT_EQ(Shown("LanguageDropDownLabel"), I18n::Text("Options.Language"));
  EXPECT_EQ(DropdownNamed("StartDropdown")->options,
            (std::vector<std::string>{I18n::Text("Options.StartRunning"), I18n::Text("Options.StartStopped")}));
  EXPECT_EQ(DropdownNamed("DerailmentsDropdown")->options,
            (std::vector<std::string>{I18n::Text("Options.Enabled"), I18n::Text("Options.Disabled")}));
  EXPECT_EQ(DropdownNamed("PeformaceLevelDropDown")->options.size(), 4u);
}

// Entry 1 stores "False" in each row except StartStopped, where the second entry is the one that
// means stopped and stores "True". Going back to entry 0 must store something else, which shows
// that the handler follows the choice and does not write a constant.
TEST_F(OptionsControllerTest, ChoosingTheSecondEntryWritesItsValue) {
  struct Case {
    const char* dropdown;
    const char* key;
    const char* stored;  // after choosing entry 1
  };
  const Case cases[] = {
      {"UnitsDropDown", "Metric", "False"},       {"SpeedDropdown", "Slider", "False"},
      {"StartDropdown", "StartStopped", "True"},  {"DerailmentsDropdown", "CrashesEnabled", "False"},
      {"TopSpeedDropdown", "RealSpeed", "False"}, {"LeaderboardsDropdown", "Leaderboards", "False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropdown);
    // Each row starts again from the defaults, so a choice made in an earlier row cannot satisfy a
    // later one.
    Prefs::DeleteAll();
    Open();
    Choose(c.dropdown, "1");
    Frames(1);
    EXPECT_EQ(Prefs::GetString(c.key), c.stored);
    EXPECT_EQ(ValueOf(c.dropdown), 1);  // the frame's selection keeps the choice
    Choose(c.dropdown, "0");
    Frames(1);
    EXPECT_NE(Prefs::GetString(c.key), c.stored);
  }
  Open();
  Choose("GameInterfaceDropdown", "1");
  Frames(1);
  // The number runs against the entry: entry 0 stores 1 and entry 1 stores 0.
  EXPECT_EQ(Prefs::GetInt("NewInterface", -1), 0);
  // Entry 1 is the default here, so entry 0 is the choice that changes something.
  Choose("OppositeTrainDropdown", "0");
  Frames(1);
  EXPECT_EQ(Prefs::GetString("OppositeTrain"), "True");
}

TEST_F(OptionsControllerTest, QualityEntriesMapToLevelsAndAFifthEntryToMedium) {
  Open();
  Dropdown* quality = DropdownNamed("PeformaceLevelDropDown");
  quality->options.push_back("Ultra");  // a scene with one entry too many
  struct Case {
    int entry;
    const char* level;
    int engineLevel;
  };
  // The order matters: the screen opens on Medium and a level that is already set is not applied
  // again, so each row has to differ from the one before it. That is why the extra entry, which
  // also maps to Medium, comes last, after Low.
  const Case cases[] = {{2, "High", 3}, {3, "Very High", 4}, {0, "Low", 1}, {4, "Medium", 2}};
  for (const Case& c : cases) {
    // Leaves only what this row's choice applies.
    applied.clear();
    Choose("PeformaceLevelDropDown", std::to_string(c.entry));
    Frames(1);
    EXPECT_EQ(Prefs::GetString("PerformanceLevel"), c.level) << c.entry;
    // The two keys part ways at the extra entry: the string keeps the text shown, "Ultra", while
    // the level falls back to "Medium".
    EXPECT_EQ(Prefs::GetString("PerformanceLevelString"), quality->options[static_cast<size_t>(c.entry)]);
    EXPECT_EQ(applied, (std::vector<Applied>{{c.engineLevel, true}})) << c.entry;
    EXPECT_EQ(quality->value, c.entry);
  }
}

// The entry is chosen by the stored text alone. An unknown level beside it is neither corrected
// nor applied, and a text that matches no entry is kept as it is.
TEST_F(OptionsControllerTest, StoredQualityTextReselectsItsEntryAndOddValuesAreKept) {
  Prefs::SetString("PerformanceLevelString", I18n::Text("Options.QualityHigh"));
  Prefs::SetString("PerformanceLevel", "Ultra");
  Open();
  EXPECT_EQ(ValueOf("PeformaceLevelDropDown"), 2);
  EXPECT_EQ(Prefs::GetString("PerformanceLevel"), "Ultra");
  EXPECT_TRUE(applied.empty());

  Prefs::DeleteAll();
  Prefs::SetString("PerformanceLevelString", "Bogus");
  Prefs::SetInt("Metric", 1);  // the wrong type reads as imperial, and is replaced by a string
  Open();
  EXPECT_EQ(ValueOf("PeformaceLevelDropDown"), 0);  // nothing matched: the scene's choice stays
  EXPECT_EQ(Prefs::GetString("PerformanceLevelString"), "Bogus");
  EXPECT_EQ(ValueOf("UnitsDropDown"), 1);
  EXPECT_EQ(Prefs::GetString("Metric"), "False");
}

// The stored "False" puts the dropdown on entry 1. Changing the controller's field then moves it
// to entry 0 through the frame's selection, not through a choice. If that called the handlers,
// each frame could write settings that nobody had chosen.
TEST_F(OptionsControllerTest, TheFramesSelectionFiresNoHandler) {
  Prefs::SetString("Metric", "False");
  Open();
  int fired = 0;
  DropdownNamed("UnitsDropDown")->onValueChanged.Add([&](int) { ++fired; });
  Screen()->Metric = true;
  Frames(2);
  EXPECT_EQ(ValueOf("UnitsDropDown"), 0);
  EXPECT_EQ(fired, 0);
}

TEST_F(OptionsControllerTest, ChoosingALanguageSwitchesRelabelsAndIsSaved) {
  Open();
  Choose("LanguageDropDown", "Deutsch");
  Frames(1);
  EXPECT_EQ(I18n::CurrentLanguage(), "de");
  EXPECT_EQ(Prefs::GetString("Lang"), "de");
  EXPECT_EQ(Shown("UnitsDropDownLabel"), I18n::Text("Options.Units"));
  // The comparison above would also hold if nothing had been translated, so this makes sure that
  // the label really left English.
  EXPECT_NE(Shown("UnitsDropDownLabel"), "Units");
  EXPECT_EQ(DropdownNamed("UnitsDropDown")->shownText(), I18n::Text("Options.UnitsMetric"));

  Choose("LanguageDropDown", std::string(settings::kRussianEntry));
  Frames(1);
  EXPECT_EQ(I18n::CurrentLanguage(), "ru");

  // A language switched elsewhere is shown by name on the next frame.
  ASSERT_TRUE(I18n::SetLanguage("fr"));
  // The language was changed without the dropdown, so the screen has to notice it by itself during
  // the frame.
  Frames(1);
  EXPECT_EQ(DropdownNamed("LanguageDropDown")->shownText(), "Fran\u00e7ais");
}

// Works on plain lists without a scene. Names match as a whole, so "Englis" finds nothing, and
// ignoring case covers letters beyond ASCII, as the upper-case Spanish and Cyrillic rows show.
// Empty, unknown and malformed entries give an empty result.
TEST(LanguageChoiceTest, EntriesChooseByNameIgnoringCaseAndRussianByItsLatinP) {
  // Russian is spelled here with Cyrillic letters only, so the Latin-P entry cannot match it by
  // name and has to be recognised separately.
  const std::vector<Language> cyrillicRussian = {
      {"en", "English"}, {"es", "Espa\u00f1ol"}, {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"}};
  // Two names that differ only in case, to show that the search does not stop at the first match.
  const std::vector<Language> twoEnglishes = {{"en", "English"}, {"xx", "ENGLISH"}};
  struct Case {
    std::string entry;
    const std::vector<Language>* languages;
    std::vector<std::string> chosen;
  };
  const Case cases[] = {
      {std::string(settings::kRussianEntry), &cyrillicRussian, {"ru"}},
      {"\u0420\u0423\u0421\u0421\u041a\u0418\u0419", &cyrillicRussian, {"ru"}},  // Cyrillic, upper case
      {"ESPA\u00d1OL", &cyrillicRussian, {"es"}},
      {"english", &cyrillicRussian, {"en"}},
      {"Englis", &cyrillicRussian, {}},
      {"Klingon", &cyrillicRussian, {}},
      {"", &cyrillicRussian, {}},
      {"English", &twoEnglishes, {"en", "xx"}},  // every match counts, in list order
      {"\xff\xfe", &cyrillicRussian, {}},        // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(settings::LanguagesChosenBy(c.entry, *c.languages), c.chosen) << c.entry;
  // With the game's own list, the Latin-P spelling is also Russian's native name.
  EXPECT_EQ(settings::LanguagesChosenBy(settings::kRussianEntry, I18n::Languages()), std::vector<std::string>{"ru"});
}

}  // namespace
}  // namespace fp::testing
