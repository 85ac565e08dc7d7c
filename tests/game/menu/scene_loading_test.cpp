// The scene loader, the per-scene quality tables and the ticket.
#include <gtest/gtest.h>

#include <memory>

#include "game/menu/music_controller.h"
#include "game/menu/scene_loading.h"
#include "game/menu/settings.h"
#include "game/menu/ticket_manager.h"
#include "platform/input/input_state.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/services/device.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

// Every scene of the fixture carries a loader, as the game's scenes do.
void Loader(World& world) {
  GameObject* root = world.CreateGameObject("AdController");
  // The tag is what ASecondLoaderRemovesItselfAndTheFirstKeepsItsState counts to prove that one
  // loader is left.
  root->SetTag("AdController");
  auto* loader = root->AddComponent<AdControllerScene>();
  // The picture and the card are children of the loader's object, so they stay with it when the
  // scene changes.
  loader->LoadingImage = world.CreateGameObject("LoadingImage", root->transform());
  loader->InterstitialCard = world.CreateGameObject("Interstitial", root->transform());
}

// Starts each test with interstitials switched on in the store but no network, so a test that
// wants one turns the network on before it calls Start.
class LoaderTest : public testing::WorldTest {
 protected:
  LoaderTest() : store_(PrefStore::InMemory()) {
    Prefs::Use(store_.get());
    Prefs::SetString(settings::kShowInterstitials, "True");
    Device::ResetOverrides();
    Device::SetNetworkReachable(false);
    input = &world.AddSubsystem<InputSubsystem>()->state();
    // The provider is reached through a static call and is shared between tests. Setting the
    // result here undoes the Fail that another test leaves behind.
    AdControllerScene::Provider().SetLoadResult(LocalAdProvider::LoadResult::Succeed);
    for (const char* scene : {"Menu3d", "TrainChooser", "EnglishCountry"}) world.scenes().Register(scene, Loader);
  }
  ~LoaderTest() override {
    Device::ResetOverrides();
    Prefs::Use(nullptr);
  }
  // Returns the surviving loader, which after a first scene need not be the one that the newly
  // loaded scene brought along.
  AdControllerScene* Start(const char* scene) {
    world.scenes().LoadSceneNow(scene);
    Frames(1);
    return AdControllerScene::Instance();
  }
  std::string Active() const { return world.scenes().activeSceneName(); }
  InputState* input = nullptr;

 private:
  std::unique_ptr<PrefStore> store_;
};

TEST_F(LoaderTest, WithoutNetworkLeavingLoadsAtOnceBehindTheLoadingPicture) {
  AdControllerScene* loader = Start("EnglishCountry");
  ASSERT_NE(loader, nullptr);
  EXPECT_FALSE(loader->InitiatedInterstitial);
  Prefs::SetString("LevelRequested", "Menu3d");
  // Without an interstitial to show, the call goes straight on to the load: the picture is up at
  // once, the old scene is still active one frame later, and the menu is there after three.
  loader->ShowAd();
  EXPECT_TRUE(loader->loadingShown());
  EXPECT_FALSE(loader->ShowingAd);
  Frames(1);
  EXPECT_EQ(Active(), "EnglishCountry") << "the load runs in the background";
  Frames(2);
  EXPECT_EQ(Active(), "Menu3d");
  EXPECT_EQ(AdControllerScene::Instance(), loader) << "the first loader lives on";
  EXPECT_FALSE(loader->loadingShown()) << "the new scene hides the picture";
}

TEST_F(LoaderTest, ALoadedInterstitialShowsAndTheLoadWaitsUntilItIsClosed) {
  Device::SetNetworkReachable(true);
  AdControllerScene* loader = Start("Menu3d");
  ASSERT_TRUE(loader->InitiatedInterstitial);
  ASSERT_TRUE(loader->interstitial->IsLoaded());
  Prefs::SetString("LevelRequested", "EnglishCountry");
  // Only the difference is checked at the end, because the provider's count carries on from
  // earlier tests.
  const int shownBefore = AdControllerScene::Provider().shownCount();
  loader->ShowAd();
  EXPECT_TRUE(loader->interstitialShowing());
  EXPECT_TRUE(loader->ShowingAd);
  Frames(10);
  EXPECT_EQ(Active(), "Menu3d") << "nothing loads while the advertisement shows";
  EXPECT_TRUE(loader->InterstitialCard->activeSelf());
  // Closing is what releases the load that ShowAd held back; the ten frames before it show that
  // time alone does not.
  loader->CloseInterstitial();
  EXPECT_TRUE(loader->loadingShown());
  Frames(3);
  EXPECT_EQ(Active(), "EnglishCountry");
  EXPECT_FALSE(loader->InterstitialCard->activeSelf());
  EXPECT_EQ(AdControllerScene::Provider().shownCount(), shownBefore + 1);
}

TEST_F(LoaderTest, EscapeClosesAShownInterstitialBeforeItLeavesForTheMenu) {
  Device::SetNetworkReachable(true);
  AdControllerScene* loader = Start("Menu3d");
  Prefs::SetString("LevelRequested", "EnglishCountry");
  loader->ShowAd();
  input->KeyDown(KeyCode::Escape);
  Frames(1);
  input->KeyUp(KeyCode::Escape);
  EXPECT_FALSE(loader->interstitialShowing());
  Frames(3);
  // Landing in EnglishCountry and not in Menu3d shows that the key press was used up by closing
  // the interstitial.
  EXPECT_EQ(Active(), "EnglishCountry") << "the held-up load goes on";
}

TEST_F(LoaderTest, AFailedInterstitialIsIgnoredAndTheSceneLoadsAtOnce) {
  Device::SetNetworkReachable(true);
  AdControllerScene::Provider().SetLoadResult(LocalAdProvider::LoadResult::Fail);
  AdControllerScene* loader = Start("Menu3d");
  // Initiated means that a request was made, whether or not it succeeded; IsLoaded tells the
  // outcome, and that is what decides whether ShowAd has something to show.
  EXPECT_TRUE(loader->InitiatedInterstitial);
  EXPECT_FALSE(loader->interstitial->IsLoaded());
  Prefs::SetString("LevelRequested", "EnglishCountry");
  loader->ShowAd();
  EXPECT_FALSE(loader->interstitialShowing());
  Frames(3);
  EXPECT_EQ(Active(), "EnglishCountry");
}

TEST_F(LoaderTest, ASecondLoaderRemovesItselfAndTheFirstKeepsItsState) {
  AdControllerScene* first = Start("Menu3d");
  first->LevelRequested = "TrainChooser";
  // With the key gone, LoadNextLevel has to fall back on the loader's own LevelRequested field,
  // set just above.
  Prefs::DeleteKey("LevelRequested");
  first->LoadNextLevel();
  Frames(3);
  EXPECT_EQ(Active(), "TrainChooser") << "without the key the last target is used";
  EXPECT_EQ(AdControllerScene::Instance(), first);
  EXPECT_EQ(first->LevelRequested, "TrainChooser");
  // TrainChooser built a loader of its own when it was loaded, so a count of one means that the
  // newcomer has removed itself.
  EXPECT_EQ(world.FindGameObjectsWithTag("AdController").size(), 1u);
}

TEST_F(LoaderTest, AnEmptyOrUnknownTargetGoesToTheMenu) {
  // An empty name and a name that was never registered both end at the menu. Each round goes back
  // to EnglishCountry first, so reaching the menu is a real change of scene.
  for (const char* target : {"", "Atlantis"}) {
    SCOPED_TRACE(target);
    AdControllerScene* loader = Start("EnglishCountry");
    Prefs::SetString("LevelRequested", target);
    loader->LoadNextLevel();
    Frames(3);
    EXPECT_EQ(Active(), "Menu3d");
  }
}

TEST_F(LoaderTest, EscapeLoadsTheMenuFromAnyScene) {
  Start("EnglishCountry");
  input->KeyDown(KeyCode::Escape);
  // With no interstitial up, Escape reaches the menu within one frame, whereas the loads above are
  // given three.
  Frames(1);
  input->KeyUp(KeyCode::Escape);
  EXPECT_EQ(Active(), "Menu3d");
}

// ---------------------------------------------------------------------------------------------

TEST(SceneQualityTables, FarClipByLevelAndScene) {
  struct Row {
    const char* level;
    float custom, japan, other;
  };
  // Japan and the custom scene have columns of their own. At High, Japan sees to 1000 and the
  // custom scene to 500, while the rest are cut to 430, which is less than their 460 at Medium.
  for (const Row r : {Row{"Very Low", 460, 200, 200}, Row{"Low", 460, 460, 460}, Row{"Medium", 500, 460, 460},
                      Row{"High", 500, 1000, 430}, Row{"Very High", 1200, 1200, 1200}}) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(FarClipFor(r.level, "CustomEnvironment"), r.custom);
    EXPECT_EQ(FarClipFor(r.level, "Japan"), r.japan);
    EXPECT_EQ(FarClipFor(r.level, "EnglishCountry"), r.other);
  }
  // The answer is an empty optional and not a distance of 0, so a caller has to test it before
  // use.
  EXPECT_FALSE(FarClipFor("Ultra", "Japan")) << "an unknown level leaves the plane alone";
  EXPECT_FALSE(FarClipFor("", "Japan"));
}

TEST(SceneQualityTables, QualityAndTerrainByLevel) {
  struct Row {
    const char* level;
    int quality;
    std::optional<float> basemap, trees;
  };
  // Empty braces stand for a row that gives no distance. Very Low and Low share engine quality 1
  // and differ in their terrain distances, so this number is not the 0 to 4 level that the quality
  // applier receives.
  for (const Row& r : {Row{"Very Low", 1, 60.0f, 100.0f}, Row{"Low", 1, 80.0f, 300.0f}, Row{"Medium", 2, {}, {}},
                       Row{"High", 3, 430.0f, {}}, Row{"Very High", 4, 800.0f, {}}}) {
    SCOPED_TRACE(r.level);
    const QualityRow* row = QualityRowFor(r.level);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->EngineQuality, r.quality);
    EXPECT_EQ(row->BasemapDistance, r.basemap);
    EXPECT_EQ(row->TreeDistance, r.trees);
  }
  // Level names are matched with their capitals, and an unknown name gives a null pointer.
  EXPECT_EQ(QualityRowFor("very low"), nullptr);
}

class SceneManagerTest : public testing::WorldTest {
 protected:
  SceneManagerTest() : store_(PrefStore::InMemory()) {
    Prefs::Use(store_.get());
    // The callback holds this fixture's pointer, so the destructor has to remove it before the
    // fixture goes away.
    settings::SetQualityApplier([this](int level, bool expensive) {
      applied = level;
      expensiveAtOnce = expensive;
    });
  }
  ~SceneManagerTest() override {
    settings::SetQualityApplier(nullptr);
    Prefs::Use(nullptr);
  }
  // Stores the level before the scene is loaded, since the scene manager acts on it during the
  // first frame, then returns the far plane that the main camera ends up with.
  float FarClipIn(const char* scene, const char* level) {
    Prefs::SetString("PerformanceLevel", level);
    world.scenes().Register(scene, [](World& w) {
      GameObject* camera = w.CreateGameObject("Main Camera");
      camera->SetTag("MainCamera");
      // The value 999 occurs nowhere in the far plane table, so finding it afterwards proves that
      // the plane was left alone.
      camera->AddComponent<Camera>()->farClipPlane = 999;
      w.CreateGameObject("SceneManager")->AddComponent<menu::SceneManager>();
    });
    world.scenes().LoadSceneNow(scene);
    Frames(1);
    return Camera::main()->farClipPlane;
  }
  int applied = -1;
  bool expensiveAtOnce = false;

 private:
  std::unique_ptr<PrefStore> store_;
};

TEST_F(SceneManagerTest, HighSeesFarInJapanAndNearInEnglishCountry) {
  EXPECT_EQ(FarClipIn("Japan", "High"), 1000.0f);
  EXPECT_EQ(applied, 3);
  EXPECT_TRUE(expensiveAtOnce);
  EXPECT_EQ(FarClipIn("EnglishCountry", "High"), 430.0f);
  EXPECT_EQ(Screen::sleepTimeout, SleepTimeout::NeverSleep);
  // Clears the 3 left by the earlier scenes, so that the last check can tell a fresh call from an
  // old one.
  applied = -1;
  EXPECT_EQ(FarClipIn("Desert", "Ultra"), 999.0f) << "an unknown level changes nothing";
  EXPECT_EQ(applied, -1);
}

// ---------------------------------------------------------------------------------------------

TEST(TicketRoutes, EveryLevelWithItsOwnRowAndTheDefault) {
  struct Row {
    const char* level;
    const char* from;
    const char* to;
  };
  // The named routes come first. The rows from Metro on, including the empty level name, all give
  // Plymouth to Exeter, so an unlisted level still gets a usable ticket.
  for (const Row r :
       {Row{"Desert", "Tucson", "Yuma"}, Row{"MountainTrail", "Banff", "Jasper"}, Row{"City", "Boston", "New York"},
        Row{"FarmLand", "Denver", "Indianapolis"}, Row{"Subway", "City Hall", "Central Terminal"},
        Row{"AirportRun", "Terminal 1", "Terminal 3"}, Row{"EnglishCountry", "Brendam", "Knapford"},
        Row{"IndianScene", "Mathura", "Jhansi"}, Row{"Japan", "Ōmiya", "Utsunomiya"},
        Row{"Metro", "Plymouth", "Exeter"}, Row{"CaliforniaCoast", "Plymouth", "Exeter"},
        Row{"KidsScene", "Plymouth", "Exeter"}, Row{"ShuntingYard", "Plymouth", "Exeter"},
        Row{"CustomEnvironment", "Plymouth", "Exeter"}, Row{"", "Plymouth", "Exeter"}}) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(TicketRouteFor(r.level).From, r.from);
    EXPECT_EQ(TicketRouteFor(r.level).To, r.to);
  }
}

}  // namespace
}  // namespace fp
