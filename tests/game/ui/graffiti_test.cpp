// Graffiti designs wrap both ways; the 31st switching-on earns its achievement; a train change
// re-applies the chosen design.
#include <gtest/gtest.h>

#include <memory>

#include "game/graffiti/graffiti_controller.h"
#include "game/progress/achievement_status.h"
#include "platform/prefs/prefs.h"
#include "platform/render/effects.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

// Checks how the controller applies a chosen material to the decals it finds by tag and stores the
// choice. Preferences and decals are set up before the controller is created, because it reads
// them when it starts; decals added later are found only through TrainChanged. Preferences live in
// an in-memory store, and the achievement state, which is shared between tests, is reset before
// and after each one.
class GraffitiTest : public testing::WorldTest {
 protected:
  GraffitiTest() : store_(PrefStore::InMemory()) {
    Prefs::Use(store_.get());
    AchievementStatus::ResetInMemoryState();
  }
  ~GraffitiTest() override {
    AchievementStatus::ResetInMemoryState();
    // Runs before store_ is destroyed, so Prefs never holds a pointer to a freed store.
    Prefs::Use(nullptr);
  }
  GameObject* AddDecal() {
    GameObject* decal = Make("Decal");
    decal->SetTag(std::string(GraffitiController::kDecalTag));
    decal->AddComponent<Decal>();
    return decal;
  }
  GraffitiController* Controller() {
    // The materials are added inside the batch, so the list is complete before the first frame
    // runs.
    world.BeginBatch();
    auto* g = Make("Graffiti")->AddComponent<GraffitiController>();
    for (int i = 0; i < 3; ++i) g->GraffitiMats.push_back(std::make_shared<Material>());
    world.EndBatch();
    Frames(1);
    return g;
  }

 private:
  std::unique_ptr<PrefStore> store_;
};

TEST_F(GraffitiTest, DesignsWrapBothWaysAndAreStored) {
  AddDecal();
  GraffitiController* g = Controller();
  // The last of three designs: the next one wraps to 0, and going back from 0 wraps to 2.
  g->GraffitiIndex = 2;
  g->NextDecal();
  EXPECT_EQ(g->GraffitiIndex, 0);
  EXPECT_EQ(Prefs::GetInt("GraffitiIndex"), 0);
  g->PrevDecal();
  EXPECT_EQ(g->GraffitiIndex, 2);
  EXPECT_EQ(g->MyDecals[0]->GetComponent<Decal>()->material, g->GraffitiMats[2]);
}

TEST_F(GraffitiTest, TheThirtyFirstSwitchingOnEarnsTheAchievement) {
  Prefs::SetInt("GraffitiOn", 1);
  AddDecal();
  GraffitiController* g = Controller();  // a start with graffiti on counts once
  // The start counted one and these 29 rounds add 29, giving 30, one short of the achievement.
  for (int i = 1; i < 30; ++i) {
    g->ToggleGraffiti(false);
    g->ToggleGraffiti(true);
  }
  EXPECT_EQ(AchievementStatus::GraffitiCount, 30);
  EXPECT_FALSE(AchievementStatus::isAchievementEarned(AchievementId::Graffiti));
  g->ToggleGraffiti(false);
  EXPECT_EQ(Prefs::GetInt("GraffitiOn"), 0);
  // Without an argument it flips the state, here from off to on, the 31st time.
  g->ToggleGraffiti();
  EXPECT_TRUE(AchievementStatus::isAchievementEarned(AchievementId::Graffiti));
}

TEST_F(GraffitiTest, ATrainChangeFindsTheNewDecalsAndShowsTheDesign) {
  Prefs::SetInt("GraffitiOn", 1);
  Prefs::SetInt("GraffitiIndex", 1);
  GraffitiController* g = Controller();
  EXPECT_TRUE(g->MyDecals.empty());
  GameObject* decal = AddDecal();  // the new engine's
  g->TrainChanged();
  ASSERT_EQ(g->MyDecals.size(), 1u);
  EXPECT_TRUE(decal->activeSelf());
  EXPECT_EQ(decal->GetComponent<Decal>()->material, g->GraffitiMats[1]);
  g->ToggleGraffiti(false);
  EXPECT_FALSE(decal->activeSelf());
  g->TrainChanged();
  EXPECT_FALSE(decal->activeSelf()) << "switched off stays off";
}

}  // namespace
}  // namespace fp
