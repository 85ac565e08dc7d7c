// The achievement list's paging and the pop-up's announcements.
#include <gtest/gtest.h>

#include <memory>

#include "game/progress/achievement_screens.h"
#include "game/progress/achievement_status.h"
#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

// These tests drive the achievement list and the pop-up over the real registry, with preferences
// held in memory. The constructor installs the store before it resets and fills the registry,
// because filling reads from that store. The destructor detaches the store before the member is
// freed, so Prefs is not left pointing at it.
class AchievementScreensTest : public testing::WorldTest {
 protected:
  AchievementScreensTest() : store_(PrefStore::InMemory()) {
    Prefs::Use(store_.get());
    AchievementStatus::ResetInMemoryState();
    AchievementStatus::EnsureInitiated();
  }
  ~AchievementScreensTest() override {
    AchievementStatus::ResetInMemoryState();
    Prefs::Use(nullptr);
  }
  // Titles and images are paired by index, one of each per line; the closing frame lets the list
  // start with its lines in place.
  AchievementController* List(int lines) {
    auto* list = Make("List")->AddComponent<AchievementController>();
    list->DisplayMax = lines;
    for (int i = 0; i < lines; ++i) {
      list->AchievementTitles.push_back(Make("T")->AddComponent<Text>());
      list->AchievementImage.push_back(Make("I")->AddComponent<ui::Image>());
    }
    Frames(1);
    return list;
  }

 private:
  std::unique_ptr<PrefStore> store_;
};

TEST_F(AchievementScreensTest, PagingAtPageLengthsFiveAndSix) {
  struct Case {
    int lines;
    std::vector<int> forward;  // DisplayIndex after each NextPage from 0
    int backFromFirst;
  };
  // The table has 48 rows. With 5 lines, 45 + 5 passes the end and wraps to 0; with 6 lines, 42 +
  // 6 is exactly 48 and wraps too, so no blank page appears. Going back from 0 lands on 44 or 40,
  // not on the last forward page.
  for (const Case& c :
       {Case{5, {5, 10, 15, 20, 25, 30, 35, 40, 45, 0}, 44}, Case{6, {6, 12, 18, 24, 30, 36, 42, 0}, 40}}) {
    SCOPED_TRACE(c.lines);
    AchievementController* list = List(c.lines);
    for (int expected : c.forward) {
      list->NextPage();
      EXPECT_EQ(list->DisplayIndex, expected);
    }
    list->PrevPage();
    EXPECT_EQ(list->DisplayIndex, c.backFromFirst);
    if (c.lines == 5) {
      EXPECT_EQ(list->AchievementTitles[3]->text, AchievementStatus::AchievementList[47].AchievementTitle);
      EXPECT_EQ(list->AchievementTitles[4]->text, "") << "beyond row 47 the line is empty";
      EXPECT_FALSE(list->AchievementImage[4]->enabled());
      EXPECT_TRUE(list->AchievementImage[3]->enabled());
    }
  }
}

TEST_F(AchievementScreensTest, TwoInOneFrameAreBothAnnouncedAndTheLaterOneShows) {
  auto* popup = Make("Popup")->AddComponent<AchievementMessage>();
  popup->MessageBox = Make("Box");
  popup->AchievementTitle = Make("Title")->AddComponent<Text>();
  popup->AchievementValue = Make("Value")->AddComponent<Text>();
  popup->AchievementDescription = Make("Description")->AddComponent<Text>();
  ASSERT_TRUE(I18n::SetLanguage("en"));
  Frames(1);
  EXPECT_FALSE(popup->MessageBox->activeSelf());
  // Earned in the reverse of table order, so the title shown below proves that the table decides,
  // not the order of earning.
  AchievementStatus::EarnAchievements("熟悉   ");  // row 44
  AchievementStatus::EarnAchievements("初学者 ");  // row 1
  Frames(1);
  EXPECT_TRUE(popup->MessageBox->activeSelf());
  EXPECT_EQ(popup->AchievementTitle->text, "Familiar") << "the later one in the table, in the player's language";
  EXPECT_EQ(popup->AchievementDescription->text, "Play 10 days in a row");
  EXPECT_EQ(popup->AchievementValue->text, "10");
  // Both rows are stored as reported although the box could show just one of them.
  EXPECT_EQ(Prefs::GetString("初学者 Reported"), "True");
  EXPECT_EQ(Prefs::GetString("熟悉   Reported"), "True");
  // 3.9 s and then 4.1 s in total bracket the four seconds.
  RunFor(3.9);
  EXPECT_TRUE(popup->MessageBox->activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(popup->MessageBox->activeSelf()) << "four seconds after it came up";
}

}  // namespace
}  // namespace fp
