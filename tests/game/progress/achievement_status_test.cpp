// The achievements registry and its stored form.
#include <gtest/gtest.h>

#include <set>

#include "game/progress/achievement_status.h"
#include "platform/prefs/prefs.h"

namespace fp {
namespace {

using A = AchievementStatus;

// These tests check how the static achievement table is filled from preferences, changed by
// earning and written back. Each test gets an empty in-memory store, installed before the registry
// is reset, so nothing earned earlier leaks in. EarnAchievements both changes the table and saves
// it, while InitiateAchievements rebuilds the table from what was saved; several tests use the
// pair as a round trip. Table indices start at 0, so index 13 is row 14.
class AchievementStatusTest : public ::testing::Test {
 protected:
  AchievementStatusTest() : store_(PrefStore::InMemory()) {
    Prefs::Use(store_.get());
    A::ResetInMemoryState();
  }
  ~AchievementStatusTest() override { Prefs::Use(nullptr); }
  std::unique_ptr<PrefStore> store_;
};

TEST_F(AchievementStatusTest, FreshStoreHasFortyEightUnearnedReportedRows) {
  A::InitiateAchievements();
  ASSERT_EQ(A::AchievementList.size(), 48u);
  for (const Achievement& a : A::AchievementList) {
    EXPECT_FALSE(a.Earned);
    // Reported starts true, so an unearned row has nothing waiting to be announced; earning turns
    // it false.
    EXPECT_TRUE(a.Reported);
    EXPECT_EQ(a.AchievementCategory, "");
  }
  EXPECT_EQ(A::TotalPoints, 0);
  EXPECT_EQ(A::MaximumPoints(), 575);
}

TEST_F(AchievementStatusTest, FirstEarnMarksUnreportedAndStoresBothKeys) {
  // No InitiateAchievements call comes first: earning on a freshly reset registry has to fill the
  // table itself.
  A::EarnAchievements("初学者 ");
  EXPECT_TRUE(A::isAchievementEarned("初学者 "));
  EXPECT_FALSE(A::AchievementList[0].Reported);
  EXPECT_EQ(A::TotalPoints, 10);
  EXPECT_EQ(Prefs::GetString("初学者 "), "True");
  EXPECT_EQ(Prefs::GetString("初学者 Reported"), "False");
  // A row that was not earned is stored too, as "False": a save writes more than the row that
  // changed.
  EXPECT_EQ(Prefs::GetString("乘客竞技   "), "False");
}

TEST_F(AchievementStatusTest, EarningAgainKeepsReportedAndTotal) {
  A::EarnAchievements("撞击 ");
  A::AchievementList[23].Reported = true;  // the pop-up has shown it
  A::EarnAchievements("撞击 ");
  EXPECT_TRUE(A::AchievementList[23].Reported);
  // The row is worth 5, and a second earning must not make it 10.
  EXPECT_EQ(A::TotalPoints, 5);
}

TEST_F(AchievementStatusTest, EachIdEarnsItsOwnRowUnderItsStoredTitle) {
  A::InitiateAchievements();
  for (const AchievementKey& key : kAchievementKeys) {
    SCOPED_TRACE(std::string(key.name));
    const size_t row = static_cast<size_t>(key.id);
    // Earned states pile up through the loop. After the key for row index 3, indices 0 to 3 must
    // be earned and the rest not, so the keys have to stand in table order without gaps.
    A::EarnAchievements(key.id);
    // A title that began another's would earn the wrong row through the title look-up.
    for (size_t i = 0; i < A::AchievementList.size(); ++i) EXPECT_EQ(A::AchievementList[i].Earned, i <= row) << i;
    EXPECT_EQ(Prefs::GetString(std::string(key.title)), "True");
    EXPECT_TRUE(A::isAchievementEarned(key.id));
  }
  EXPECT_EQ(AchievementNamed("FirstLap"), AchievementId::FirstLap);
  // The look-up takes the identifier's exact spelling; the same words with a space give no result.
  EXPECT_FALSE(AchievementNamed("First lap").has_value());
}

TEST_F(AchievementStatusTest, PrefixEarnsTheFirstMatchingRowInTableOrder) {
  // A shortened title is enough to earn a row, but the search stops at the first match, so the two
  // later rows checked here stay unearned.
  A::EarnAchievements("耦合");
  EXPECT_TRUE(A::AchievementList[13].Earned) << "row 14 comes first";
  EXPECT_FALSE(A::AchievementList[14].Earned);
  EXPECT_FALSE(A::AchievementList[30].Earned);
}

TEST_F(AchievementStatusTest, EveryRowIsReachableByItsOwnTitle) {
  A::InitiateAchievements();
  std::set<std::string> titles;
  for (size_t i = 0; i < A::AchievementList.size(); ++i) {
    const std::string title = A::AchievementList[i].AchievementTitle;
    titles.insert(title);
    // If an earlier row's title began with this one, that row would be earned instead and the
    // check below would fail.
    A::EarnAchievements(title);
    EXPECT_TRUE(A::AchievementList[i].Earned) << "row " << i + 1 << " '" << title << "'";
  }
  EXPECT_EQ(titles.size(), 48u) << "titles are keys: all different";
  EXPECT_EQ(A::TotalPoints, 575);
}

TEST_F(AchievementStatusTest, UnknownNameChangesNothingButStillSaves) {
  A::EarnAchievements("Nothing like it");
  EXPECT_FALSE(A::isAchievementEarned("Nothing like it"));
  EXPECT_EQ(A::TotalPoints, 0);
  EXPECT_TRUE(Prefs::HasKey("初学者 ")) << "the registry was written";
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(Prefs::GetInt("GraffitiCount", -1), 0);
}

TEST_F(AchievementStatusTest, FlagsAreStoredByPresenceOnly) {
  A::PassengerCity = true;
  // The name matches no row; the call serves to save the flags.
  A::EarnAchievements("x");
  EXPECT_EQ(Prefs::GetString("PassengerCity"), "True");
  EXPECT_FALSE(Prefs::HasKey("PassengerDesert")) << "an unset flag writes nothing";

  // Clears the flags in memory, so a true value after the rebuild can have come only from the
  // store.
  A::ResetInMemoryState();
  Prefs::SetString("WeatherMetro", "False");  // presence counts, not the value
  A::InitiateAchievements();
  EXPECT_TRUE(A::PassengerCity);
  EXPECT_TRUE(A::WeatherMetro);
  EXPECT_FALSE(A::WeatherCity);
}

TEST_F(AchievementStatusTest, MissingCountersEitherResetOrKeepTheirValue) {
  A::SubwayStationCount = 7;
  A::FireBoxCount = 4;
  A::InitiateAchievements();  // nothing stored yet
  // With no stored value the two counters differ: this one falls from 7 to 0, the other keeps its
  // 4. Once a value is stored, it replaces the one in memory.
  EXPECT_EQ(A::SubwayStationCount, 0);
  EXPECT_EQ(A::FireBoxCount, 4);
  Prefs::SetInt("FireBoxCount", 12);
  A::InitiateAchievements();
  EXPECT_EQ(A::FireBoxCount, 12);
}

TEST_F(AchievementStatusTest, RebuildDropsUnsavedEarnedStates) {
  A::EarnAchievements("初学者 ");
  A::AchievementList[1].Earned = true;  // earned in memory only
  // The rebuild takes its states from the store, so index 0 comes back earned and still
  // unreported, while the change made to index 1 is lost.
  A::InitiateAchievements();
  EXPECT_TRUE(A::AchievementList[0].Earned);
  EXPECT_FALSE(A::AchievementList[1].Earned);
  EXPECT_FALSE(A::AchievementList[0].Reported);
}

TEST_F(AchievementStatusTest, ResetEmptiesTheWholeStoreSettingsIncluded) {
  // Neither key belongs to an achievement; they show that the reset clears unrelated settings and
  // records as well.
  Prefs::SetString("Metric", "True");
  Prefs::SetInt("TER1-2-3", 5);
  A::PassengerCity = true;
  A::EarnAchievements("初学者 ");
  A::DeleteAllAchievments();
  EXPECT_FALSE(Prefs::HasKey("Metric"));
  EXPECT_FALSE(Prefs::HasKey("TER1-2-3"));
  EXPECT_FALSE(Prefs::HasKey("初学者 "));
  EXPECT_FALSE(Prefs::HasKey("PassengerCity"));
  EXPECT_EQ(A::TotalPoints, 0);
  EXPECT_TRUE(A::PassengerCity) << "in-memory flags survive and come back with the next save";
}

TEST_F(AchievementStatusTest, RodeoAndWeatherMasterNeedEveryFlag) {
  A::PassengerFarmLand = A::PassengerMountainTrail = A::PassengerAirportRun = A::PassengerCity = true;
  A::PassengerDesert = A::PassengerEnglishCountry = A::PassengerIndianScene = A::PassengerMetro = true;
  // Eight of the nine passenger flags are set and the subway is missing, which must be enough to
  // refuse. The weather check below works the same way with seven of eight.
  EXPECT_FALSE(A::isPassengerRodeo());
  A::PassengerSubway = true;
  EXPECT_TRUE(A::isPassengerRodeo());
  A::WeatherFarmLand = A::WeatherMountainTrail = A::WeatherAirportRun = A::WeatherCity = true;
  A::WeatherDesert = A::WeatherEnglishCountry = A::WeatherIndianScene = true;
  EXPECT_FALSE(A::isWeatherMaster());
  A::WeatherMetro = true;
  EXPECT_TRUE(A::isWeatherMaster());
}

}  // namespace
}  // namespace fp
