// The main menu's rules: first-start quality, daily visits, paging and the level table.
#include <gtest/gtest.h>

#include <memory>

#include "game/menu/menu3d.h"
#include "game/menu/settings.h"
#include "game/progress/achievement_status.h"
#include "platform/prefs/prefs.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

// Gives each test an empty preference store in memory. Achievements and the quality applier are
// static state, so they are reset on the way in and again on the way out, lest one test leak into
// the next.
class MenuRulesTest : public testing::WorldTest {
 protected:
  MenuRulesTest() : store_(PrefStore::InMemory()) {
    Prefs::Use(store_.get());
    AchievementStatus::ResetInMemoryState();
    // The callback captures this fixture, so the destructor has to remove it before the object
    // goes away.
    settings::SetQualityApplier([this](int level, bool) { applied = level; });
  }
  ~MenuRulesTest() override {
    settings::SetQualityApplier(nullptr);
    AchievementStatus::ResetInMemoryState();
    // store_ is destroyed only after this body has run, so Prefs must let go of the pointer here
    // first.
    Prefs::Use(nullptr);
  }
  // Real levels run from 0 to 4, so -1 means that no quality was applied.
  int applied = -1;

 private:
  std::unique_ptr<PrefStore> store_;
};

struct QualityCase {
  const char* device;
  int memory;
  const char* level;
  int quality;
  bool oppositeOff;
};

// Device names are checked before memory. For other devices the memory steps are 4048 for Very
// High, 2048 for High, 1025 for Medium and 513 for Low, with anything less Very Low. The rows sit
// on both sides of each step, and only Very Low turns the opposite train off.
TEST_F(MenuRulesTest, FirstStartQualityFollowsTheFirstMatchingRule) {
  const QualityCase cases[] = {
      {"PowerVR SGX540", 4096, "Low", 1, false},  // the name rule comes first
      {"Adreno (TM) 225", 8000, "Low", 1, false},
      {"Adreno (TM) 2250", 8000, "Very High", 4, false},  // names match exactly
      {"Mali-G78", 4048, "Very High", 4, false},
      {"Mali-G78", 4047, "High", 3, false},
      {"Mali-G78", 2048, "High", 3, false},
      {"Mali-G78", 2047, "Medium", 2, false},
      {"Mali-G78", 1025, "Medium", 2, false},
      {"Mali-G78", 1024, "Low", 1, false},
      {"Mali-G78", 513, "Low", 1, false},
      {"Mali-G78", 512, "Very Low", 0, true},
      {"Mali-G78", 0, "Very Low", 0, true},  // memory that could not be read
      // Software rasterisers run at what the processor allows, whatever the memory says.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 16000, "Medium", 2, false},
      {"softpipe", 4096, "Medium", 2, false},
      {"Mesa swrast", 256, "Medium", 2, false},
  };
  for (const QualityCase& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.memory));
    // Detection is skipped once both level keys exist, so without this only the first row would be
    // tested.
    Prefs::DeleteAll();
    applied = -1;
    PrepareSettings(c.device, c.memory);
    EXPECT_EQ(Prefs::GetString("PerformanceLevel"), c.level);
    EXPECT_EQ(Prefs::GetString("PerformanceLevelString"), c.level);
    EXPECT_EQ(applied, c.quality);
    EXPECT_EQ(Prefs::GetString("OppositeTrain"), c.oppositeOff ? "False" : "True");
    EXPECT_EQ(Prefs::GetString("Slider"), "True");
    EXPECT_EQ(Prefs::GetString("RealSpeed"), "True");
  }
}

TEST_F(MenuRulesTest, LaterStartsKeepTheSettingsButAlwaysClearNightAndRain) {
  Prefs::SetString("PerformanceLevel", "High");
  Prefs::SetString("PerformanceLevelString", "Very High");
  Prefs::SetString("OppositeTrain", "False");
  Prefs::SetString("Night", "True");
  Prefs::SetString("Rain", "True");
  Prefs::SetInt("CurrentLevel", 7);
  // This device and memory would be detected as Low, so the unchanged High shows that the stored
  // settings won. The return value is the stored CurrentLevel.
  EXPECT_EQ(PrepareSettings("PowerVR SGX540", 256), 7);
  EXPECT_EQ(applied, -1) << "no detection once both level keys exist";
  EXPECT_EQ(Prefs::GetString("PerformanceLevel"), "High");
  EXPECT_EQ(Prefs::GetString("PerformanceLevelString"), "Very High");
  EXPECT_EQ(Prefs::GetString("OppositeTrain"), "False");
  EXPECT_EQ(Prefs::GetString("Night"), "False");
  EXPECT_EQ(Prefs::GetString("Rain"), "False");
  // Only the string lost: detection runs again and keeps the stored string's copy rule.
  Prefs::DeleteKey("PerformanceLevelString");
  // 3000 lies between 2048 and 4047, so detection gives High and the missing string is written
  // again with it.
  PrepareSettings("Mali-G78", 3000);
  EXPECT_EQ(Prefs::GetString("PerformanceLevel"), "High");
  EXPECT_EQ(Prefs::GetString("PerformanceLevelString"), "High");
}

// A start on a given day in en-US.
void StartOn(int year, int month, int day, const Culture& culture) {
  // The time of day is fixed, so only the date and the culture's date format differ between
  // starts.
  CountDailyVisit(LocalDateTime{year, month, day, 9, 30, 0}, culture);
}

TEST_F(MenuRulesTest, DailyVisitsCountOnlyTheDayAfter) {
  const Culture us = CultureOfLocale("en_US");
  StartOn(2026, 2, 27, us);
  EXPECT_EQ(Prefs::GetString("LastLogin"), "2/27/2026");
  // The very first start stores a date but no count: the key stays absent instead of being set to
  // 0.
  EXPECT_FALSE(Prefs::HasKey("ConsecutiveLogins"));
  StartOn(2026, 2, 28, us);
  EXPECT_EQ(Prefs::GetInt("ConsecutiveLogins"), 1) << "the first next-day start stores 1";
  StartOn(2026, 2, 28, us);
  EXPECT_EQ(Prefs::GetInt("ConsecutiveLogins"), 1) << "the same day again";
  StartOn(2026, 3, 1, us);
  EXPECT_EQ(Prefs::GetInt("ConsecutiveLogins"), 2) << "across the month's end";
  StartOn(2026, 3, 3, us);
  EXPECT_EQ(Prefs::GetInt("ConsecutiveLogins"), 2) << "a gap leaves the count alone";
  EXPECT_EQ(Prefs::GetString("LastLogin"), "3/3/2026") << "but moves the date";
}

// "5/10/2026" does not parse as a German date, so the start on the 11th cannot tell that it is the
// next day and leaves the count at 3. It still stores its own date in the new format, which lets
// the 12th count to 4.
TEST_F(MenuRulesTest, AChangedDateFormatSkipsOneStartAndResumesTheNextDay) {
  const Culture us = CultureOfLocale("en_US"), de = CultureOfLocale("de_DE");
  StartOn(2026, 5, 10, us);
  Prefs::SetInt("ConsecutiveLogins", 3);
  StartOn(2026, 5, 11, de);
  EXPECT_EQ(Prefs::GetString("LastLogin"), "11.05.2026");
  EXPECT_EQ(Prefs::GetInt("ConsecutiveLogins"), 3) << "the old date cannot be read in the new format";
  StartOn(2026, 5, 12, de);
  EXPECT_EQ(Prefs::GetInt("ConsecutiveLogins"), 4);
}

// The first start only provides a date for yesterday; the count is planted after it, and the
// second start adds one. A planted 4 becomes 5 and earns the first achievement. A planted 29
// becomes 30 and earns all three from a clean state, so the limits mean "at least", not "exactly".
TEST_F(MenuRulesTest, VisitAchievementsAtFiveTenAndThirtyDays) {
  const Culture us = CultureOfLocale("en_US");
  struct Row {
    int before;
    bool five, ten, thirty;
  };
  for (const Row r : {Row{3, false, false, false}, Row{4, true, false, false}, Row{9, true, true, false},
                      Row{29, true, true, true}}) {
    SCOPED_TRACE(r.before);
    Prefs::DeleteAll();
    // Deleting the preferences does not clear what is held in memory, and an achievement left from
    // the row before would spoil this one.
    AchievementStatus::ResetInMemoryState();
    StartOn(2026, 1, 1, us);
    Prefs::SetInt("ConsecutiveLogins", r.before);
    StartOn(2026, 1, 2, us);
    EXPECT_EQ(Prefs::GetInt("ConsecutiveLogins"), r.before + 1);
    EXPECT_EQ(AchievementStatus::isAchievementEarned(AchievementId::FiveDays), r.five);
    EXPECT_EQ(AchievementStatus::isAchievementEarned(AchievementId::TenDays), r.ten);
    EXPECT_EQ(AchievementStatus::isAchievementEarned(AchievementId::ThirtyDays), r.thirty);
  }
}

class MenuPagingTest : public MenuRulesTest {
 protected:
  // Builds a menu with one picture per level, named by index so that a test can tell from the
  // sprite which one is shown. The references are filled in before the first frame runs, and any
  // stored position must be written before this call.
  Menu3D* Open() {
    Menu3D* menu = Make("Menu")->AddComponent<Menu3D>();
    menu->LevelBackgrounds.resize(MenuLevels().size());
    for (size_t i = 0; i < menu->LevelBackgrounds.size(); ++i)
      menu->LevelBackgrounds[i] = ui::Picture::Solid("level" + std::to_string(i), 1, 1, {});
    menu->SceneName = Make("SceneName")->AddComponent<Text>();
    menu->CurrentBackground = Make("Background")->AddComponent<ui::Image>();
    Frames(1);
    return menu;
  }
};

// There are 14 levels, 0 to 13, so going back from 0 gives 13 and going on from 13 gives 0.
// Opening the menu already writes the requested level, before any paging.
TEST_F(MenuPagingTest, PagingWrapsAtBothEndsAndWritesTheLevel) {
  Menu3D* menu = Open();
  EXPECT_EQ(menu->CurrentLevel, 0);
  EXPECT_EQ(Prefs::GetString("LevelRequested"), "EnglishCountry");
  menu->PrevLevel();
  EXPECT_EQ(menu->CurrentLevel, 13);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 13);
  EXPECT_EQ(Prefs::GetString("LevelRequested"), "ShuntingYard");
  EXPECT_EQ(menu->CurrentBackground->sprite->name, "level13");
  menu->NextLevel();
  EXPECT_EQ(menu->CurrentLevel, 0);
  EXPECT_EQ(Prefs::GetString("LevelRequested"), "EnglishCountry");
}

TEST_F(MenuPagingTest, TheCustomEnvironmentAndTheYardPickAnEngineOnlyWhenNoneIsStored) {
  Menu3D* menu = Open();
  // Twelve steps from level 0 reach index 12, the custom environment; one more is the yard at 13,
  // and the next wraps to 0.
  for (int i = 0; i < 12; ++i) menu->NextLevel();
  EXPECT_EQ(Prefs::GetString("LevelRequested"), "CustomEnvironment");
  EXPECT_EQ(Prefs::GetInt("SelectedEngine"), 11);
  menu->NextLevel();
  EXPECT_EQ(Prefs::GetInt("SelectedEngine"), 11) << "the yard leaves a stored engine alone";
  // Removed while the yard is shown, so that the step to level 0 would reveal an engine written
  // there, and the step back finds none stored and picks the yard's own, 21 instead of 11.
  Prefs::DeleteKey("SelectedEngine");
  menu->NextLevel();
  EXPECT_FALSE(Prefs::HasKey("SelectedEngine")) << "other levels write no engine";
  menu->PrevLevel();
  EXPECT_EQ(Prefs::GetInt("SelectedEngine"), 21);
}

// 40 lies past the 14 pictures. The position falls back to 0, and the corrected value is stored as
// well.
TEST_F(MenuPagingTest, AStoredPositionBeyondThePicturesStartsAtTheFirstLevel) {
  Prefs::SetInt("CurrentLevel", 40);
  Menu3D* menu = Open();
  EXPECT_EQ(menu->CurrentLevel, 0);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 0);
}

// Paging wraps by the length of the picture list at that moment, not by the level table. With a
// 15th picture, going back from 0 lands on 14, one past the last level, and the requested level
// keeps the value from opening.
TEST_F(MenuPagingTest, ALongerPictureListPagesOnWithoutChangingTheLevel) {
  Menu3D* menu = Open();
  menu->LevelBackgrounds.push_back(ui::Picture::Solid("extra", 1, 1, {}));
  menu->PrevLevel();
  EXPECT_EQ(menu->CurrentLevel, 14);
  EXPECT_EQ(Prefs::GetString("LevelRequested"), "EnglishCountry") << "beyond the table only the picture changes";
  EXPECT_EQ(menu->CurrentBackground->sprite->name, "extra");
}

}  // namespace
}  // namespace fp
