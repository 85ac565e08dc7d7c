#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/games_services.h"

namespace fp {
namespace {

namespace fs = std::filesystem;

class TempDirTest : public ::testing::Test {
 protected:
  // The log is emptied first because tests count messages in it, and lines left by an earlier test
  // would be counted too.
  TempDirTest() {
    Log::SetEcho(false);
    Log::Clear();
    fs::create_directories(dir);
  }
  ~TempDirTest() override {
    fs::remove_all(dir);
    Log::SetEcho(true);
  }
  // The process id keeps test runs going on side by side apart, and the test's name separates the
  // tests within one run. As a member initialiser it is set before the constructor body creates
  // the directory.
  const fs::path dir = fs::temp_directory_path() / ("fp_services_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// What an interstitial told its subscriber.
struct AdLog {
  // The handlers capture this, so the log must stay where it was built, uncopied, and the ad must
  // raise no event once the log is gone.
  explicit AdLog(InterstitialAd& ad) {
    ad.OnAdLoaded.Add([this] { events.push_back("loaded"); });
    ad.OnAdFailedToLoad.Add([this](const std::string& why) { events.push_back("failed: " + why); });
    ad.OnAdClosed.Add([this] { events.push_back("closed"); });
  }
  std::vector<std::string> events;
};

TEST(LocalAds, WithoutNetworkEveryLoadFails) {
  LocalAdProvider provider;
  auto ad = provider.CreateInterstitial("slot-1");
  AdLog log(*ad);
  ad->Load();
  EXPECT_FALSE(ad->IsLoaded());
  ad->Show();
  EXPECT_EQ(log.events, std::vector<std::string>{"failed: no network"});
  EXPECT_EQ(provider.shownCount(), 0);
}

TEST(LocalAds, LoadsShowsAndClosesAsConfigured) {
  LocalAdProvider provider;
  provider.SetReachable(true);
  auto ad = provider.CreateInterstitial("slot-1");
  EXPECT_EQ(ad->SlotId(), "slot-1");
  AdLog log(*ad);
  ad->Load();
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "one load, one showing";
  EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "closed"}));

  // From here a showing stays open until CloseShowing, so the last event is still "loaded" after
  // Show, and "closed" comes only with the explicit call.
  provider.SetCloseAtOnce(false);
  ad->Load();
  ad->Show();
  EXPECT_TRUE(ad->IsShowing());
  EXPECT_EQ(log.events.back(), "loaded");
  provider.CloseShowing();
  EXPECT_FALSE(ad->IsShowing());
  EXPECT_EQ(log.events.back(), "closed");
  EXPECT_EQ(provider.shownCount(), 2);

  provider.SetLoadResult(LocalAdProvider::LoadResult::Fail);
  ad->Load();
  EXPECT_EQ(log.events.back(), "failed: no advertisement available");
}

TEST(LocalAds, AnInterstitialOutlivingItsProviderDoesNothing) {
  std::unique_ptr<InterstitialAd> ad;
  {
    LocalAdProvider provider;
    provider.SetReachable(true);
    ad = provider.CreateInterstitial("slot");
  }
  // The provider is already destroyed here while the ad lives on. Load and Show must then raise no
  // event at all, not even a failure.
  AdLog log(*ad);
  ad->Load();
  ad->Show();
  EXPECT_TRUE(log.events.empty());
}

class LocalGamesServicesTest : public TempDirTest {};

TEST_F(LocalGamesServicesTest, ScoresNeedASignedInPlayerAndKeepTheBest) {
  LocalGamesServices services(dir / "services.db", "ada");
  // Starts true so that the false expected below can only come from the callback, which must have
  // run before PostScore returned.
  bool result = true;
  services.PostScore("points", 10, [&](bool ok) { result = ok; });
  EXPECT_FALSE(result) << "nobody signed in";

  services.Activate();
  services.SignIn([&](bool ok) { result = ok; });
  ASSERT_TRUE(result);
  ASSERT_TRUE(services.IsSignedIn());
  services.PostScore("points", 300, {});
  services.PostScore("points", 200, {});
  // Above 4,294,967,295, the most 32 bits hold, so a narrower column or variable would change it.
  services.PostScore("points", int64_t{5'000'000'000}, [&](bool ok) { result = ok; });
  EXPECT_TRUE(result);
  services.PostScore("crashes", 4, {});

  auto rows = services.Entries("points");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Player, "ada");
  EXPECT_EQ(rows[0].Score, 5'000'000'000) << "64-bit scores survive";
  EXPECT_EQ(rows[0].Rank, 1);

  // Another player on the same file ranks against the first.
  LocalGamesServices other(dir / "services.db", "bob");
  // The first instance still has the file open. Its 4 for ada stays beside bob's 9, so bob ranks
  // first and ada second.
  other.Activate();
  other.SignIn({});
  other.PostScore("crashes", 9, {});
  rows = other.Entries("crashes");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Player, "bob");
  EXPECT_EQ(rows[1].Rank, 2);
}

TEST_F(LocalGamesServicesTest, ShowingHandsEveryLeaderboardToTheHandler) {
  LocalGamesServices services(dir / "services.db", "ada");
  services.Activate();
  services.SignIn({});
  services.PostScore("distance", 42, {});
  services.PostScore("points", 7, {});
  std::vector<std::string> shown;
  services.SetShowHandler([&](const std::string& id, const std::vector<LeaderboardEntry>& rows) {
    shown.push_back(id + ":" + std::to_string(rows.size()));
  });
  // Without an id, each leaderboard that has scores reaches the handler in turn, distance before
  // points. With an id only that one does, even when it has no rows.
  services.ShowLeaderboard();
  services.ShowLeaderboard("nobody-posted-here");
  EXPECT_EQ(shown, (std::vector<std::string>{"distance:1", "points:1", "nobody-posted-here:0"}));
  EXPECT_EQ(Log::Count("1. ada 42"), 1u);
}

TEST_F(LocalGamesServicesTest, ADamagedFileIsSetAsideNotOverwritten) {
  { std::ofstream(dir / "services.db") << "this is not a database, but it is somebody's file........"; }
  // The stream above was a temporary in its own block, so its text is on disk before the service
  // opens the file. Sign-in must still succeed, with the old file kept under a new name.
  LocalGamesServices services(dir / "services.db", "ada");
  services.Activate();
  bool ok = false;
  services.SignIn([&](bool r) { ok = r; });
  EXPECT_TRUE(ok);
  int asideCount = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("services.db.damaged-")) ++asideCount;
  EXPECT_EQ(asideCount, 1);
  EXPECT_EQ(Log::Count("damaged"), 1u);
}

TEST_F(LocalGamesServicesTest, LeaderboardsLiveInTheirOwnTable) {
  {
    LocalGamesServices services(dir / "services.db", "ada");
    services.Activate();
    services.SignIn({});
    services.PostScore("points", 1, {});
  }
  // The service went out of scope above, so this connection reads a file nobody else is using.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "services.db").string().c_str(), &db), SQLITE_OK);
  std::vector<std::string> tables;
  sqlite3_exec(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        // Zero tells sqlite3_exec to go on to the next row; anything else would stop it after the
        // first table.
        return 0;
      },
      &tables, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(tables, std::vector<std::string>{"leaderboard_scores"});
}

class AnalyticsTest : public TempDirTest {
 protected:
  // The base fixture creates only dir, so the missing "sub" directory has to be made on the way to
  // writing the first event.
  AnalyticsTest() { Analytics::SetFile(dir / "sub" / "analytics.jsonl"); }
  // Runs before the base destructor removes the directory, so later tests find neither this path
  // nor a switched-off state.
  ~AnalyticsTest() override {
    Analytics::SetFile({});
    Analytics::SetEnabled(true);
  }
  std::vector<std::string> Lines() {
    // A missing file gives an empty list, as the first getline fails at once.
    std::ifstream in(dir / "sub" / "analytics.jsonl");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(AnalyticsTest, EventsAppendOneJsonLineEach) {
  EXPECT_TRUE(Analytics::CustomEvent("StartLevel", {{"Level", std::string("EnglishCountry")}}));
  EXPECT_TRUE(Analytics::CustomEvent("SelectedEngine", {{"Engine", int64_t{11}}, {"Fast", true}, {"Km", 2.5}}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"event\":\"StartLevel\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"values\":{\"Level\":\"EnglishCountry\"}"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"values\":{\"Engine\":11,\"Fast\":true,\"Km\":2.5}"), std::string::npos) << lines[1];
  // Only the key is checked, because the time differs from run to run.
  EXPECT_NE(lines[1].find("\"time\":\""), std::string::npos);
}

TEST_F(AnalyticsTest, SwitchedOffNothingIsWritten) {
  Analytics::SetEnabled(false);
  EXPECT_FALSE(Analytics::CustomEvent("StartLevel", {{"Scene", std::string("Desert")}}));
  EXPECT_FALSE(fs::exists(dir / "sub" / "analytics.jsonl"));
}

TEST_F(AnalyticsTest, AnUnwritableFileWarnsOnce) {
  // The parent of this path is made a regular file on the next line, so no directory can be
  // created there and both events fail, yet only one warning may be logged.
  Analytics::SetFile(dir / "file-not-dir" / "analytics.jsonl");
  { std::ofstream(dir / "file-not-dir") << "x"; }
  EXPECT_FALSE(Analytics::CustomEvent("A"));
  EXPECT_FALSE(Analytics::CustomEvent("B"));
  EXPECT_EQ(Log::Count("Analytics cannot write"), 1u);
}

}  // namespace
}  // namespace fp
