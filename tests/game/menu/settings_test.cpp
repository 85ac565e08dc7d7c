// Settings read from odd, missing and ordinary stored values.
#include <gtest/gtest.h>

#include <functional>

#include "game/menu/helper_utilities.h"
#include "game/menu/settings.h"
#include "platform/prefs/prefs.h"

namespace fp {
namespace {

// Checks how stored settings are read and written, and how quality and language names are
// translated, without building a scene. The fixture puts a fresh in-memory store behind the static
// Prefs calls and withdraws it before the store is freed. Tests then write raw values through
// Prefs, read them through the settings functions, or go the other way and inspect the type that
// was stored. The name tests need no store and use plain TEST.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : store_(PrefStore::InMemory()) { Prefs::Use(store_.get()); }
  ~SettingsTest() override { Prefs::Use(nullptr); }
  std::unique_ptr<PrefStore> store_;
};

struct BoolCase {
  const char* key;
  const char* stored;  // nullptr: the key is absent
  // Holds the reader itself, so one key can be listed with several readers whose rules differ.
  std::function<bool()> read;
  bool expected;
};

TEST_F(SettingsTest, BooleanSettingsFollowTheirDefaultRules) {
  // A reader that defaults to on follows one of two rules. CrashesEnabled stays on for anything
  // but "False", while Metric is on only when absent or exactly "True", so "" turns it off.
  // RealSpeed and RealSpeedStrict read the same key but disagree on absent and junk values;
  // SliderChosen takes junk as off.
  const BoolCase cases[] = {
      {"CrashesEnabled", nullptr, settings::CrashesEnabled, true},
      {"CrashesEnabled", "False", settings::CrashesEnabled, false},
      {"CrashesEnabled", "maybe", settings::CrashesEnabled, true},
      {"Leaderboards", nullptr, settings::LeaderboardsEnabled, true},
      {"Leaderboards", "False", settings::LeaderboardsEnabled, false},
      {"StartStopped", nullptr, settings::StartStopped, false},
      {"StartStopped", "True", settings::StartStopped, true},
      {"StartStopped", "true", settings::StartStopped, false},
      {"RealSpeed", nullptr, settings::RealSpeed, true},
      {"RealSpeed", "junk", settings::RealSpeed, true},
      {"RealSpeed", nullptr, settings::RealSpeedStrict, false},
      {"RealSpeed", "junk", settings::RealSpeedStrict, false},
      {"RealSpeed", "True", settings::RealSpeedStrict, true},
      {"OppositeTrain", nullptr, settings::OppositeTrain, false},
      {"OppositeTrain", "True", settings::OppositeTrain, true},
      {"Metric", nullptr, settings::Metric, true},
      {"Metric", "False", settings::Metric, false},
      {"Metric", "", settings::Metric, false},
      {"Slider", nullptr, settings::SliderShown, true},
      {"Slider", "False", settings::SliderShown, false},
      {"Slider", nullptr, settings::SliderChosen, true},
      {"Slider", "True", settings::SliderChosen, true},
      {"Slider", "junk", settings::SliderChosen, false},
  };
  for (const BoolCase& c : cases) {
    // Emptying the store keeps a row with an absent key from seeing the value of the row before
    // it.
    Prefs::DeleteAll();
    if (c.stored) Prefs::SetString(c.key, c.stored);
    EXPECT_EQ(c.read(), c.expected) << c.key << " = " << (c.stored ? c.stored : "(absent)");
  }
}

TEST_F(SettingsTest, NewInterfaceIsAnIntWithOneMeaningNew) {
  EXPECT_TRUE(settings::NewInterface());
  Prefs::SetInt("NewInterface", 0);
  EXPECT_FALSE(settings::NewInterface());
  Prefs::SetInt("NewInterface", 1);
  EXPECT_TRUE(settings::NewInterface());
  // Only 1 means new. Any-nonzero logic would pass the checks above and fail on 7.
  Prefs::SetInt("NewInterface", 7);
  EXPECT_FALSE(settings::NewInterface());
}

TEST_F(SettingsTest, WritingKeepsEqualValuesAndReplacesOtherTypes) {
  // The int 1 and the string "True" mean the same to a person, but the reader wants a string, so
  // the write has to replace the type too.
  Prefs::SetInt("Metric", 1);
  settings::WriteBool("Metric", true);
  EXPECT_EQ(Prefs::Current().TypeOf("Metric"), PrefType::String);
  EXPECT_EQ(Prefs::GetString("Metric"), "True");
  Prefs::SetString("NewInterface", "1");
  settings::WriteInt("NewInterface", 1);
  EXPECT_EQ(Prefs::Current().TypeOf("NewInterface"), PrefType::Int);
  // An int key read as a string answers "", which must not pass for an empty string already stored.
  Prefs::SetInt("Lang", 3);
  settings::WriteString("Lang", "");
  EXPECT_EQ(Prefs::Current().TypeOf("Lang"), PrefType::String);
}

TEST(LanguageNamesTest, EachScreenHasItsSpellingAndUnknownCodesShowThemselves) {
  EXPECT_EQ(settings::ButtonScreenLanguageName("es"), "Espa\u00f1ol");
  EXPECT_EQ(settings::DropdownLanguageName("es"), "Espa\u00f1ol");
  EXPECT_EQ(settings::DropdownLanguageName("ru"), "P\u0443\u0441\u0441\u043a\u0438\u0439");
  EXPECT_EQ(settings::ButtonScreenLanguageName("xx"), "xx");
  EXPECT_EQ(settings::DropdownLanguageName(""), "");
  // Every language the game speaks has a name on both screens.
  for (const Language& l : I18n::Languages()) EXPECT_NE(settings::DropdownLanguageName(l.Code), l.Code) << l.Code;
}

TEST(HelperUtilitiesTest, QualityNamesAndDropdownEntries) {
  EXPECT_TRUE(HelperUtilities::isHighQuality("High"));
  EXPECT_TRUE(HelperUtilities::isHighQuality("Very High"));
  EXPECT_FALSE(HelperUtilities::isHighQuality("high"));
  EXPECT_FALSE(HelperUtilities::isHighQuality("Medium"));
  // Entries 0 to 3 map to the four names in order. Indices outside that range, tried here with 4
  // and -1, fall back to Medium.
  const char* entries[] = {"Low", "Medium", "High", "Very High", "Medium", "Medium"};
  const int indices[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(HelperUtilities::NormalizePerformanceLevel(indices[i]), entries[i]);
  // This scale starts at Very Low, while entry 0 of the dropdown is Low, so a dropdown index
  // cannot be used as a level. Unknown names give -1, which callers must not pass on as a level.
  EXPECT_EQ(HelperUtilities::QualityLevelOf("Very Low"), 0);
  EXPECT_EQ(HelperUtilities::QualityLevelOf("Very High"), 4);
  EXPECT_EQ(HelperUtilities::QualityLevelOf("Ultra"), -1);
}

// Each step: the row pressed (-1: none), then the rows under the pointer and selected by the pad
// that frame, and the row explained after it.
TEST(ExplainedRowTest, TheLineFollowsTheLatestPressPointerOrPadMove) {
  struct Step {
    int pressed, hovered, focused;
    settings::Row explained;
  };
  using R = settings::Row;
  const Step steps[] = {
      {-1, -1, -1, R::Quality},       // nothing yet: the first row
      {-1, 3, -1, R::Start},          // the pointer comes to a row
      {-1, 3, 5, R::OppositeTrains},  // the pad moves while the pointer rests: the pad wins
      {-1, 3, 5, R::OppositeTrains},  // nothing moves: the line stays
      {7, 3, 5, R::Interface},        // a press (a touch, with no pointer over it) takes the line
      {-1, 3, 5, R::Interface},      {-1, -1, 5, R::Interface},  // the pointer leaves
      {-1, 8, 5, R::Language},                                   // and comes back to another row
      {-1, 8, 10, R::Language},                                  // the pad goes to the back button, which has no value
      {-1, 8, -1, R::Language},
  };
  settings::ExplainedRow explained;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    if (s.pressed >= 0) explained.Pressed(s.pressed);
    explained.Follow(s.hovered, s.focused);
    EXPECT_EQ(explained.row(), s.explained) << "step " << i;
  }
}

TEST(ExplainedRowTest, EveryRowHasACaptionAndEachValueItsOwnLine) {
  struct Values {
    std::string PerformanceLevel;
    bool Metric, SliderEnabled, StartStopped, CrashesEnabled, OppositeTrain, RealSpeed, NewInterface, Leaderboards;
  };
  const Values on{"High", true, true, true, true, true, true, true, true};
  const Values off{"Odd", false, false, false, false, false, false, false, false};
  for (int i = 0; i < settings::kRowCount; ++i) {
    const auto row = static_cast<settings::Row>(i);
    EXPECT_FALSE(settings::RowCaptionKey(row).empty()) << i;
    const bool oneLine = row == settings::Row::Language;
    EXPECT_EQ(settings::ExplanationKey(row, on, on.PerformanceLevel) ==
                  settings::ExplanationKey(row, off, off.PerformanceLevel),
              oneLine)
        << i;
  }
  EXPECT_EQ(settings::QualityExplanationKey("Odd"), settings::QualityExplanationKey("Very Low"));
  EXPECT_NE(settings::QualityExplanationKey("Low"), settings::QualityExplanationKey("Very Low"));
}

}  // namespace
}  // namespace fp
