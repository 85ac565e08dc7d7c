// Yard cars and the crane on the loop-and-siding track: the reach tables, the start delay, the
// two link reaches, the layout choice, and the crane's choice of crate and its modes.
#include <gtest/gtest.h>

#include "game/consist/flexible_car_spacer.h"
#include "game/consist/railway_crane.h"
#include "game/consist/shunting_controller.h"
#include "platform/physics/physics.h"
#include "tests/game/consist/consist_fixture.h"

namespace fp::testing {
namespace {

TEST(ShuntingTablesTest, HoldCorrectionByEngineWithADefault) {
  struct Case {
    int engine;
    float value;
  } cases[] = {{3, 0.51f}, {30, -6.6f}, {44, 4.8f}, {60, -2.7f}, {27, 1.35f}, {12, 0.0f}, {69, 0.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(consist::ValueFor(consist::kShuntingAdjustment, c.engine), c.value) << c.engine;
}

class ShuntingTest : public ConsistTest {
 protected:
  ShuntingTest() { world.AddSubsystem<PhysicsWorld>(world); }

  // A loose car on the siding at a position, with couplers half a unit beyond its ends. (The
  // test loop is too short for the main line's seam rules.)
  ShuntingController* YardCar(const std::string& name, float position, float length = 10.0f, Spline* track = nullptr) {
    GameObject* car = Make(name);
    car->SetTag("ShuntingCar");
    auto* f = car->AddComponent<SplineFollower>();
    f->SetSpline(track ? track : scene.siding);
    f->SetPosition(position);
    f->PlaceObject();
    auto* spacer = car->AddComponent<FlexibleCarSpacer>();
    spacer->isNewFlexibleCar = true;
    spacer->MyWidth = length + 1.0f;
    for (float sign : {1.0f, -1.0f}) {
      GameObject* coupler = Make(sign > 0 ? "Front" : "Rear", car->transform());
      coupler->transform()->SetLocalPosition({0, 1, sign * (length * 0.5f + 0.5f)});
      (sign > 0 ? spacer->FrontCoupler : spacer->RearCoupler) = coupler;
    }
    return car->AddComponent<ShuntingController>();
  }
};

TEST_F(ShuntingTest, NothingCouplesInTheFirstNineteenFrames) {
  Load();
  Drive(0.0f);
  scene.engine->SetSpline(scene.siding);
  scene.engine->SetPosition(40.0f);
  // Just ahead of the engine: within reach from the first frame.
  ShuntingController* car = YardCar("Close", 52.0f);
  for (int frame = 0; frame < 18; ++frame) {
    Frames(1);
    EXPECT_FALSE(car->IsCoupledToTrain()) << frame;
  }
  Frames(5);
  EXPECT_TRUE(car->BackCoupledToTrain) << "the car ahead of the engine couples at its rear";
}

struct LinkCase {
  float couplerGap;  // between the first car's rear coupler and the second's front coupler
  bool links;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.couplerGap; }

class LinkReachTest : public ShuntingTest, public ::testing::WithParamInterface<LinkCase> {};

// The rear link reaches FrontCoupleDistance + 0.15; the front link only FrontCoupleDistance.
TEST_P(LinkReachTest, RearLinkReachesFurther) {
  Load();
  Drive(0.0f);
  const float reach = 1.5f;
  // A straight siding of its own, so that coupler gaps are what they seem.
  Spline* straight = Make("Straight")->AddComponent<Spline>();
  for (int i = 0; i < 4; ++i)
    straight->AddControlPoint("T" + std::to_string(i), {500, 0, 100.0f * static_cast<float>(i)});
  ShuntingController* ahead = YardCar("Ahead", 150.0f, 10.0f, straight);
  // Couplers at ±5.5 from the centres: centres 11 + gap apart.
  ShuntingController* behind = YardCar("Behind", 150.0f - 11.0f - GetParam().couplerGap, 10.0f, straight);
  for (ShuntingController* c : {ahead, behind}) c->FrontCoupleDistance = reach;
  Frames(25);
  auto* a = ahead->GetComponent<FlexibleCarSpacer>();
  auto* b = behind->GetComponent<FlexibleCarSpacer>();
  EXPECT_EQ(a->BackCoupledTo.get() == b, GetParam().links);
  // The front link of the car behind needs the shorter reach.
  EXPECT_EQ(b->FrontCoupledTo.get() == a, GetParam().couplerGap <= reach + 1e-3f && GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(Reach, LinkReachTest,
                         ::testing::Values(LinkCase{1.4f, true}, LinkCase{1.6f, true}, LinkCase{1.7f, false}));

TEST_F(ShuntingTest, TheLayoutIsOneOfTheSetsAndTheSeedFixesIt) {
  Load();
  GameObject* holder = Make("Yard");
  holder->SetActive(false);
  auto* sets = holder->AddComponent<ShuntingSetController>();
  for (int i = 0; i < 4; ++i) sets->ShuntingSets.emplace_back(Make("Layout" + std::to_string(i)));
  ShuntingSetController::Seed = 4;
  sets->ChooseLayout();
  const int first = sets->randomIndex;
  sets->ChooseLayout();
  EXPECT_EQ(sets->randomIndex, first);
  int shown = 0;
  for (const auto& set : sets->ShuntingSets) shown += set->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(sets->ShuntingSets[static_cast<size_t>(first)]->activeSelf());
  ShuntingSetController::Seed.reset();
}

class CraneTest : public ConsistTest {
 protected:
  CraneTest() { world.AddSubsystem<PhysicsWorld>(world); }
  GameObject* Crate(Vector3 at, bool held) {
    GameObject* crate = Make("Crate");
    crate->SetTag("trainCargo");
    crate->transform()->SetPosition(at);
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    body->isKinematic = held;
    body->useGravity = !held;
    return crate;
  }
};

TEST_F(CraneTest, LoadingPassesOverHeldCratesAndUnloadingTakesThem) {
  Load();
  auto* crane = Make("Crane")->AddComponent<RailwayCrane>();
  GameObject* hook = Make("Hook");
  crane->craneHook = hook;
  GameObject* onCar = Crate({1, 0, 0}, true);
  GameObject* near = Crate({3, 0, 0}, false);
  GameObject* tie = Crate({-3, 0, 0}, false);
  EXPECT_EQ(crane->GetClosestCargo({onCar, near, tie}), near)
      << "the held one is passed over; a tie goes to the earlier";
  EXPECT_EQ(crane->GetClosestCargo({onCar}), onCar) << "nothing free: the first";
  EXPECT_EQ(crane->GetClosestCargo({}), nullptr);
  crane->Load = false;
  EXPECT_EQ(crane->GetClosestCargo({near, onCar}), onCar);
}

TEST_F(CraneTest, AFullCarTurnsToUnloadingAndWaitsForTheNextSwingOut) {
  Load();
  auto* crane = Make("Crane")->AddComponent<RailwayCrane>();
  crane->craneHook = Make("Hook");
  crane->CrateCount = 3;
  Frames(1);
  EXPECT_FALSE(crane->Load);
  EXPECT_TRUE(crane->Pause);
  Crate({0, 0, 0}, true);
  Frames(5);
  EXPECT_FALSE(crane->cargo) << "no pick while the pause lasts";
  crane->RotateCrane();
  Frames(1);
  EXPECT_FALSE(crane->Pause) << "swinging out ends it";
  crane->RotateCrane();  // a press between the ends turns the jib back at once
  const float rot = crane->rot;
  Frames(1);
  EXPECT_LT(crane->rot, rot);
}

}  // namespace
}  // namespace fp::testing
