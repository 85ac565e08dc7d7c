// Coupling: leaving the cars, picking them up again by reversing, coupling at their rear around
// the loop, the lock button and its achievements, and the second engine.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/consist/consist_fixture.h"

namespace fp::testing {
namespace {

class CouplingTest : public ConsistTest {
 protected:
  float FirstCarDistance() const {
    return Vector3::Distance(scene.cars[0]->transform()->position(), scene.train->transform()->position());
  }
};

TEST_F(CouplingTest, OpenLockLeavesTheCarsStandingAndReversingPicksThemUpBelowTheReach) {
  Load();
  scene.couple->ToggleCouple();
  ASSERT_FALSE(scene.couple->CoupleLocked);
  Drive(5.0f);
  // The cars roll on for the frame in which the train pulls away (they moved before the spacer
  // saw the train move); from then on they stand.
  Frames(1);
  const float parked = scene.cars[2]->position();
  RunFor(3.0);
  EXPECT_FALSE(scene.couple->IsFrontCoupled);
  for (const auto& car : scene.cars) EXPECT_FALSE(car->enabled());
  EXPECT_FLOAT_EQ(scene.cars[2]->position(), parked);
  const float reach = scene.spacer->CoupleReach();
  EXPECT_FLOAT_EQ(reach, 10.0f + 2.0f + 1.0f);
  ASSERT_GT(FirstCarDistance(), reach);

  Drive(0.0f);  // standing changes nothing
  Frames(30);
  EXPECT_FALSE(scene.couple->IsFrontCoupled);

  Drive(-5.0f);
  float before = FirstCarDistance();
  for (int frame = 0; frame < 600 && !scene.couple->IsFrontCoupled; ++frame) {
    before = FirstCarDistance();
    Frames(1);
  }
  ASSERT_TRUE(scene.couple->IsFrontCoupled);
  // The frame that coupled measured the distance the frame before left behind, as the spacer
  // runs after the move: that distance was below the reach.
  EXPECT_LT(FirstCarDistance(), reach);
  EXPECT_GE(before + 5.0f / 60.0f, reach - 1e-3f);
  for (const auto& car : scene.cars) EXPECT_TRUE(car->enabled());
  // Pushed from now on: the cars move with the engine and keep their gaps.
  const float pushedFrom = scene.cars[2]->position();
  RunFor(2.0);
  EXPECT_LT(scene.cars[2]->position(), pushedFrom - 5.0f);
  EXPECT_LT(std::fabs(GapError(*scene.cars[0], *scene.engine, FirstSpacing())), 0.2f);
}

TEST_F(CouplingTest, ReversingCouplesStrictlyBelowTheReach) {
  Load();
  CoupleController& couple = *scene.couple;
  SplineFollower& first = *scene.cars[0];
  const float reach = scene.spacer->CoupleReach();
  struct Case {
    float distance;
    bool couples;
  };
  for (const Case& c : {Case{reach + 0.5f, false}, Case{reach, false}, Case{reach - 0.01f, true}}) {
    couple.IsFrontCoupled = false;
    scene.train->CurrentSpeed = -1.0f;
    // Straight-line distances only: put the objects where the case needs them.
    scene.train->transform()->SetPosition({0, 0, 0});
    first.transform()->SetPosition({0, 0, -c.distance});
    scene.spacer->CoupleLogic();
    EXPECT_EQ(couple.IsFrontCoupled, c.couples) << c.distance;
  }
}

TEST_F(CouplingTest, ForwardAroundTheLoopCouplesAtTheRearOfTheOwnCars) {
  Load();
  AchievementStatus::EnsureInitiated();
  const int countBefore = AchievementStatus::BackCoupleCount;
  scene.couple->ToggleCouple();
  Drive(30.0f);
  for (int frame = 0; frame < 60 * 40 && !scene.couple->IsBackCoupled; ++frame) Frames(1);
  ASSERT_TRUE(scene.couple->IsBackCoupled);
  EXPECT_FALSE(scene.couple->IsFrontCoupled);
  EXPECT_EQ(AchievementStatus::BackCoupleCount, countBefore + 1);
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("耦合器  "));
  EXPECT_LE(Vector3::Distance(scene.train->transform()->position(), scene.rearCoupler->transform()->position()), 14.0f);

  // Pushed from behind: the cars run at the engine's speed ahead of it, unspaced.
  const float carBefore = scene.cars[0]->position();
  RunFor(1.0);
  for (const auto& car : scene.cars) {
    EXPECT_TRUE(car->enabled());
    EXPECT_FLOAT_EQ(car->speed(), 30.0f);
  }
  EXPECT_NEAR(scene.cars[0]->position(), carBefore + 30.0f, 0.6f);

  // Reversing with the lock open leaves them again.
  Drive(-5.0f);
  Frames(2);
  EXPECT_FALSE(scene.couple->IsBackCoupled);
}

TEST_F(CouplingTest, ToggleFlipsTheLockAndEarnsEachTime) {
  Load();
  CoupleController& couple = *scene.couple;
  couple.ToggleCouple();
  EXPECT_FALSE(couple.CoupleLocked);
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("耦合   "));
  couple.ToggleCouple();
  EXPECT_TRUE(couple.CoupleLocked);
}

TEST_F(CouplingTest, TheTwentyFifthBackCouplingEarnsTheMasterTitle) {
  Load();
  AchievementStatus::EnsureInitiated();
  AchievementStatus::BackCoupleCount = 23;
  scene.couple->BackCouple();
  EXPECT_EQ(AchievementStatus::BackCoupleCount, 24);
  EXPECT_FALSE(AchievementStatus::isAchievementEarned("耦合大师      "));
  scene.couple->BackCouple();
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("耦合大师      "));
}

TEST_F(CouplingTest, ButtonsShowTheLockAndTheNewOneIsHiddenInTheSubway) {
  for (const char* level : {"FarmLand", "Subway"}) {
    ConsistOptions o;
    o.level = level;
    ConsistScene& s = Load(o);
    auto lockedFace = std::make_shared<ui::Picture>();
    auto openFace = std::make_shared<ui::Picture>();
    s.couple->CoupleSprite = lockedFace;
    s.couple->DeCoupleSprite = openFace;
    GameObject* button = Make("CoupleButton");
    auto* face = button->AddComponent<ui::Image>();
    s.couple->CoupleButton = button->AddComponent<ui::Button>();
    // The button was wired after start: bind it as the scene would have.
    s.couple->Start();
    Frames(1);
    EXPECT_EQ(face->sprite, lockedFace);
    s.couple->CoupleButton->onClick.Invoke();
    Frames(1);
    EXPECT_FALSE(s.couple->CoupleLocked);
    EXPECT_EQ(face->sprite, openFace);
    EXPECT_EQ(button->activeSelf(), std::string(level) != "Subway") << level;
  }
}

TEST_F(CouplingTest, CarSetChangeResetsTheCouplingThroughTheTrainsHook) {
  Load();
  scene.couple->IsFrontCoupled = false;
  scene.couple->IsBackCoupled = true;
  scene.couple->CoupleLocked = false;
  const bool lock = true;
  TrainSeams::Get().coupling.SetEngineCoupling(*scene.train->gameObject(), true, false, &lock);
  EXPECT_TRUE(scene.couple->IsFrontCoupled);
  EXPECT_FALSE(scene.couple->IsBackCoupled);
  EXPECT_TRUE(scene.couple->CoupleLocked);
  EXPECT_EQ(TrainSeams::Get().spacing.CartSpacerOf(*scene.carSet), scene.spacer.get());
}

// --- the second engine ---

class DoubleEngineTest : public ConsistTest {
 protected:
  void SetUpEngines() {
    Load();
    GameObject* root = Make("DoubleEngines");
    root->SetTag("DoubleEngine");
    controller = root->AddComponent<DoubleEngineController>();
    controller->trainController = scene.train;
    for (int i = 0; i < train::kRosterSize; ++i) {
      GameObject* second = Make("Second" + std::to_string(i), root->transform());
      if (i % 2 == 1) {
        second->SetTag("Blank");
      } else {
        GameObject* body = Make("Body", second->transform());
        auto* follower = body->AddComponent<SplineFollower>();
        follower->SetSpline(scene.main);
      }
      controller->DoubleEngines.emplace_back(second);
    }
    oldButton = Make("DoubleEngineButton");
    controller->DoubleEngineButton = oldButton->AddComponent<ui::Button>();
    controller->Start();
  }
  DoubleEngineController* controller = nullptr;
  GameObject* oldButton = nullptr;
};

TEST_F(DoubleEngineTest, TogglesTheSelectedSecondEngineAndRefusesAPlaceholder) {
  SetUpEngines();
  scene.train->SelectedEngine = 8;
  controller->ToggleDoubleEngine();
  EXPECT_TRUE(controller->DoubleEngineEnabled);
  EXPECT_TRUE(controller->DoubleEngines[8]->activeSelf());
  ASSERT_TRUE(controller->ActiveDoubleEngine);
  EXPECT_EQ(controller->ActiveDoubleEngine->gameObject()->name, "Body");
  controller->ToggleDoubleEngine();
  EXPECT_FALSE(controller->DoubleEngineEnabled);
  EXPECT_FALSE(controller->DoubleEngines[8]->activeSelf());

  scene.train->SelectedEngine = 9;  // a placeholder
  controller->TurnOnDoubleEngine();
  EXPECT_FALSE(controller->DoubleEngineEnabled);
  for (const auto& e : controller->DoubleEngines) EXPECT_FALSE(e->activeSelf());
}

TEST_F(DoubleEngineTest, ButtonTable) {
  SetUpEngines();
  struct Case {
    int engine;  // even: a second engine; odd: a placeholder
    float speed;
    bool freight;
    bool shownBefore;
    bool shownAfter;
  };
  // A freight set is what makes the train not a passenger train.
  GameObject* freightCar = Make("FreightCar");
  scene.train->CarSets[1].emplace_back(freightCar);
  for (const Case& c :
       {Case{8, 5.0f, false, false, true}, Case{8, 0.0f, false, true, false}, Case{8, 0.0f, true, false, true},
        Case{9, 5.0f, false, true, false}, Case{9, 0.0f, true, true, true}, Case{9, 0.0f, true, false, false}}) {
    scene.train->SelectedEngine = c.engine;
    scene.train->CurrentSpeed = c.speed;
    freightCar->SetActive(c.freight);
    oldButton->SetActive(c.shownBefore);
    controller->Update();
    EXPECT_EQ(oldButton->activeSelf(), c.shownAfter) << c.engine << " " << c.speed << " " << c.freight;
  }
}

TEST_F(DoubleEngineTest, TheCarsFollowTheSecondEngineAndReachGrowsByItsGap) {
  SetUpEngines();
  Drive(0.0f);
  scene.train->SelectedEngine = 8;
  GameObject* second = controller->DoubleEngines[8];
  auto* secondSpacer = second->AddComponent<CartSpacer>();
  secondSpacer->trainController = scene.train;
  secondSpacer->DoubleEngine = true;
  secondSpacer->Distance = 15.0f;
  secondSpacer->InitDistanceOffset = 1.0f;
  controller->TurnOnDoubleEngine();
  secondSpacer->Carts.emplace_back(controller->ActiveDoubleEngine);
  scene.spacer->Start();  // finds the controller by its tag
  ASSERT_EQ(scene.spacer->doubleEngineController.get(), controller);

  EXPECT_FLOAT_EQ(scene.spacer->CoupleReach(), (10.0f + 2.0f + 1.0f) + (15.0f + 1.0f + 1.0f));
  controller->ActiveDoubleEngine->SetPosition(280.0f);
  scene.spacer->SpaceCars();
  EXPECT_NEAR(scene.cars[0]->position(), 280.0f - 12.0f, 1e-3f);
}

}  // namespace
}  // namespace fp::testing
