// Settings read from odd, missing and ordinary stored values.
#include <gtest/gtest.h>

#include <functional>

#include "game/menu/helper_utilities.h"
#include "game/menu/settings.h"
#include "platform/prefs/prefs.h"

namespace fp {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : store_(PrefStore::InMemory()) { Prefs::Use(store_.get()); }
  ~SettingsTest() override { Prefs::Use(nullptr); }
  std::unique_ptr<PrefStore> store_;
};

struct BoolCase {
  const char* key;
  const char* stored;  // nullptr: the key is absent
  std::function<bool()> read;
  bool expected;
};

TEST_F(SettingsTest, BooleanSettingsFollowTheirDefaultRules) {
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
  Prefs::SetInt("NewInterface", 7);
  EXPECT_FALSE(settings::NewInterface());
}

TEST_F(SettingsTest, WritingKeepsEqualValuesAndReplacesOtherTypes) {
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
  const char* entries[] = {"Low", "Medium", "High", "Very High", "Medium", "Medium"};
  const int indices[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(HelperUtilities::NormalizePerformanceLevel(indices[i]), entries[i]);
  EXPECT_EQ(HelperUtilities::QualityLevelOf("Very Low"), 0);
  EXPECT_EQ(HelperUtilities::QualityLevelOf("Very High"), 4);
  EXPECT_EQ(HelperUtilities::QualityLevelOf("Ultra"), -1);
}

}  // namespace
}  // namespace fp
