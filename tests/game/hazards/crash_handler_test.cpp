// Crashes on the loop-and-siding track: the derailment test at speed, one count per crash, the
// bodies that take over and land, the recovery five seconds later with its moves back, the
// uncoupled train, yard cars and the buffer stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/consist/flexible_car_spacer.h"
#include "game/hazards/crash_handler.h"
#include "game/hazards/stopper_controller.h"
#include "game/train/engine_info.h"
#include "platform/physics/physics.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "tests/game/consist/consist_fixture.h"

namespace fp::testing {
namespace {

// A vehicle's body standing on the rail: a box of that size above the object's origin.
void GiveModel(GameObject& vehicle, Vector3 size) {
  // The box comes out centred on its origin, so each vertex goes up by half the height: a box 4
  // high then spans 0 to 4 instead of -2 to 2, and its underside rests on the rail.
  auto mesh = Primitives::Box(size);
  for (Vector3& v : mesh->vertices) v.y += size.y * 0.5f;
  // The vertices have moved, so the bounds must be computed again before the mesh is handed over;
  // the old ones would still surround the origin.
  mesh->RecalculateBounds();
  vehicle.AddComponent<MeshFilter>()->mesh = mesh;
  vehicle.AddComponent<MeshRenderer>();
}

// Puts a physics world under the consist scene. Tests call LoadWithCrashes first, then either
// drive into a crash or call DoCrash directly, and read the result from the handler, the scene and
// the static counters.
class CrashTest : public ConsistTest {
 protected:
  CrashTest() { world.AddSubsystem<PhysicsWorld>(world); }

  // Ground, tags and models are all in place before the handler is added, so its first frame
  // already sees a complete train. Options that must be stored in Prefs have to be written before
  // this call.
  CrashHandler& LoadWithCrashes(ConsistOptions options = {}) {
    Load(options);
    GameObject* ground = Make("Ground");
    ground->AddComponent<PlaneCollider>();
    GiveModel(*scene.train->gameObject(), {3, 4, 12});
    for (const auto& car : scene.cars) {
      car->gameObject()->SetTag("Cars");
      GiveModel(*car->gameObject(), {3, 4, 8});
    }
    handler = scene.train->gameObject()->AddComponent<CrashHandler>();
    Frames(1);
    return *handler;
  }

  // Names come in the order of BodiesInPlay, which matters where a test compares the whole list
  // rather than its size or a single name.
  std::vector<std::string> Wrecked() const {
    std::vector<std::string> names;
    for (const auto& w : handler->BodiesInPlay()) names.push_back(w.Vehicle->name);
    return names;
  }

  // Set only by LoadWithCrashes; Wrecked dereferences it, so the scene must be loaded before that
  // is called.
  Handle<CrashHandler> handler;
};

struct SpeedCase {
  const char* level;
  float speed;
  bool derails;
};
// GoogleTest finds this overload by argument type and prints "FarmLand at 38" for a failing case
// instead of raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.level << " at " << c.speed; }

class DerailmentTest : public CrashTest, public ::testing::WithParamInterface<SpeedCase> {};

// The loop's bend puts about 9.4 degrees between the engine and its first car: beyond the
// farm's 6 and the metro's 9, inside the toy level's 10.
TEST_P(DerailmentTest, OnTheLoopAtSpeed) {
  const SpeedCase c = GetParam();
  ConsistOptions o;
  o.level = c.level;
  CrashHandler& h = LoadWithCrashes(o);
  // A second at 20 lets the handler measure the bend while the train is too slow to come off, so
  // that afterwards only the speed changes.
  Drive(20.0f);
  RunFor(1.0);
  ASSERT_FALSE(h.Crashed) << "too slow to derail";
  // The angle has to lie between 9 and 10 for the cases to mean anything: it exceeds the metro's 9
  // but not the toy level's 10. If the loop's shape or the car spacing changes, this fails first.
  EXPECT_GT(h.LastRot, 9.0f);
  EXPECT_LT(h.LastRot, 10.0f);
  Drive(c.speed);
  RunFor(1.0);
  EXPECT_EQ(h.Crashed, c.derails);
  EXPECT_EQ(TrainController::Crashes, c.derails ? 1 : 0) << "one count for the crash, not one per frame";
}

// The two farm cases bracket the speed limit: 38 derails and 37.5 does not. The last two cases are
// fast enough but stay on, one because of its wider threshold and one because the yard never
// derails.
INSTANTIATE_TEST_SUITE_P(Levels, DerailmentTest,
                         ::testing::Values(SpeedCase{"FarmLand", 38.0f, true}, SpeedCase{"FarmLand", 37.5f, false},
                                           SpeedCase{"Metro", 40.0f, true}, SpeedCase{"KidsScene", 40.0f, false},
                                           SpeedCase{"ShuntingYard", 40.0f, false}));

// The setting gates derailments only. A second at 40 leaves the train on the rails, then a stop 3
// ahead of the engine crashes it while CrashesEnabled is still false.
TEST_F(CrashTest, SwitchedOffInTheSettingsNoDerailmentButBufferStopsStillCrash) {
  Prefs::SetString("CrashesEnabled", "False");
  CrashHandler& h = LoadWithCrashes();
  Drive(40.0f);
  RunFor(1.0);
  EXPECT_FALSE(h.CrashesEnabled);
  EXPECT_FALSE(h.Crashed);
  GameObject* stop = Make("BufferStop");
  stop->transform()->SetPosition(scene.train->transform()->position() + scene.train->transform()->forward() * 3.0f);
  auto* stopper = stop->AddComponent<StopperController>();
  Frames(2);
  EXPECT_TRUE(h.Crashed);
  EXPECT_TRUE(h.TrackEndCrash);
  // The comparison is exact, so the leading and trailing spaces are part of the expected message.
  EXPECT_EQ(h.MessageText(), "       Crashed!    ");
  (void)stopper;
}

TEST_F(CrashTest, ACrashHandsTheTrainToPhysicsCountsOnceAndEarns) {
  CrashHandler& h = LoadWithCrashes();
  Drive(20.0f);
  Frames(5);
  h.DoCrash(true);
  h.DoCrash(true);  // a second call inside the same crash counts nothing
  EXPECT_EQ(TrainController::Crashes, 1);
  EXPECT_TRUE(TrainController::Crashed);
  EXPECT_TRUE(scene.train->SelectedEntry()->Crashed);
  // The key is matched as a whole, including its trailing space.
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("撞击 "));
  EXPECT_EQ(AchievementStatus::PassengerCrashCount, 1);
  EXPECT_FALSE(scene.engine->enabled());
  EXPECT_EQ(Wrecked().size(), 4u) << "engine and three coupled cars";
  for (const auto& car : scene.cars) EXPECT_FALSE(car->enabled());
  // They keep their speed, tumble, and land on the ground rather than falling through it.
  RunFor(3.0);
  // The ground plane lies at height 0, so -0.5 catches a body that falls through and 6 one that is
  // flung upwards. Three seconds is short of the recovery; after it the list would be empty and
  // this loop would check nothing.
  for (const auto& w : h.BodiesInPlay()) {
    EXPECT_GT(w.Body->transform()->position().y, -0.5f) << w.Vehicle->name;
    EXPECT_LT(w.Body->transform()->position().y, 6.0f) << w.Vehicle->name;
  }
  EXPECT_EQ(TrainController::Crashes, 1);
}

TEST_F(CrashTest, RecoveryAfterFiveSecondsPutsEverythingBackCreepingForward) {
  CrashHandler& h = LoadWithCrashes();
  Drive(20.0f);
  Frames(5);
  const float at = scene.engine->position();
  h.DoCrash(true);
  // The checks at 4.8 and 5.2 seconds bracket the five-second recovery.
  RunFor(4.8);
  EXPECT_TRUE(h.Crashed);
  EXPECT_TRUE(h.DelayStarted);
  RunFor(0.4);
  EXPECT_FALSE(h.Crashed);
  EXPECT_FALSE(h.DelayStarted);
  EXPECT_FALSE(TrainController::Crashed);
  EXPECT_TRUE(scene.engine->enabled());
  EXPECT_FLOAT_EQ(scene.train->CurrentSpeed, 1.0f);
  // The tolerance of 1 leaves room for creeping since the recovery, yet is far below the smallest
  // move back, which is 40.
  EXPECT_NEAR(scene.engine->position(), at + 0.05f, 1.0f) << "back on the track where it left it, no move back";
  EXPECT_TRUE(h.BodiesInPlay().empty());
  // An empty list does not prove that the physics components are gone, so the world is searched
  // for a Rigidbody one frame later.
  Frames(1);
  EXPECT_EQ(world.FindObjectOfType<Rigidbody>(), nullptr);
  EXPECT_EQ(scene.train->transform()->parent(), nullptr) << "the engine hangs where it hung before";
  for (const auto& car : scene.cars) {
    EXPECT_TRUE(car->enabled());
    EXPECT_EQ(car->transform()->parent(), scene.carSet->transform());
  }
  EXPECT_EQ(scene.cars[0]->transform()->GetSiblingIndex(), 0) << "cars keep their order";
  EXPECT_EQ(scene.cars[2]->transform()->GetSiblingIndex(), 2);
}

struct MoveBackCase {
  float position;
  bool trackEnd;
  float expected;
};
void PrintTo(const MoveBackCase& c, std::ostream* os) {
  *os << c.position << (c.trackEnd ? " buffer stop" : " derailment");
}

class MoveBackTest : public CrashTest, public ::testing::WithParamInterface<MoveBackCase> {};

// Sets the flags by hand, because DoCrash is called directly here. Without GoBackAfterCrash the
// train would return to the place where it crashed, as the recovery test shows.
TEST_P(MoveBackTest, GoBackAfterCrash) {
  const MoveBackCase c = GetParam();
  CrashHandler& h = LoadWithCrashes();
  scene.engine->SetPosition(c.position);
  Frames(1);
  h.GoBackAfterCrash = true;
  h.TrackEndCrash = c.trackEnd;
  h.DoCrash(!c.trackEnd);
  // Stopping just after the five seconds keeps the creep at speed 1 within the tolerance of 0.2.
  RunFor(5.1);
  ASSERT_FALSE(h.Crashed);
  EXPECT_NEAR(scene.engine->position(), c.expected, 0.2f);
  EXPECT_TRUE(h.GoBackAfterCrash) << "never cleared";
}

// 205 - 200 leaves 5, which is under 10, so the train goes to 100; 400 - 200 gives 200; after a
// buffer stop 400 - 40 gives 360.
INSTANTIATE_TEST_SUITE_P(Rules, MoveBackTest,
                         ::testing::Values(MoveBackCase{205.0f, false, 100.0f}, MoveBackCase{400.0f, false, 200.0f},
                                           MoveBackCase{400.0f, true, 360.0f}));

TEST_F(CrashTest, AnUncoupledTrainThrowsOnlyTheEngineItsCarsStayOnTheTrack) {
  CrashHandler& h = LoadWithCrashes();
  scene.couple->IsFrontCoupled = false;
  scene.couple->IsBackCoupled = false;
  Drive(20.0f);
  Frames(2);
  h.DoCrash(true);
  EXPECT_EQ(Wrecked(), std::vector<std::string>{"PlayerTrain"});
  RunFor(1.0);
  for (const auto& car : scene.cars) {
    EXPECT_EQ(car->transform()->parent(), scene.carSet->transform()) << "left standing on the track";
    EXPECT_NEAR(car->transform()->position().y, 0.0f, 1e-3f);
  }
}

TEST_F(CrashTest, MovingYardCarsAreThrownStandingOnesStay) {
  CrashHandler& h = LoadWithCrashes();
  // Builds a car that is on the main line but not part of the train: the tag marks it as a yard
  // car and the follower's speed decides whether it is thrown.
  auto yardCar = [&](const char* name, float position, float speed) {
    GameObject* car = Make(name);
    car->SetTag("ShuntingCar");
    auto* f = car->AddComponent<SplineFollower>();
    f->SetSpline(scene.main);
    f->SetPosition(position);
    f->SetSpeed(speed);
    car->AddComponent<FlexibleCarSpacer>();
    GiveModel(*car, {3, 3, 8});
    return f;
  };
  SplineFollower* moving = yardCar("Moving", 100.0f, 5.0f);
  SplineFollower* standing = yardCar("Standing", 200.0f, 0.0f);
  // The handler had its first frame inside LoadWithCrashes, before these two cars existed.
  h.Start();  // finds the yard cars again
  Frames(1);
  // Set again right before the crash, so the speed found there is 5 whatever the frame in between
  // did to it.
  moving->SetSpeed(5.0f);  // pushed along by the train this very frame
  h.TrackEndCrash = true;
  h.DoCrash(false);
  ASSERT_EQ(h.CrashedShuntingCars.size(), 1u);
  EXPECT_EQ(h.CrashedShuntingCars[0]->name, "Moving");
  EXPECT_FALSE(moving->enabled());
  const auto wrecked = Wrecked();
  EXPECT_NE(std::find(wrecked.begin(), wrecked.end(), "Moving"), wrecked.end());
  EXPECT_EQ(std::find(wrecked.begin(), wrecked.end(), "Standing"), wrecked.end());
  EXPECT_EQ(standing->transform()->parent(), nullptr);
  // Read while the follower is disabled. The car comes back 40 further along the line's start side
  // with speed 0, so there is no creep and 0.01 is tolerance enough.
  const float movingAt = moving->position();
  RunFor(5.1);
  EXPECT_TRUE(moving->enabled());
  EXPECT_FLOAT_EQ(moving->speed(), 0.0f);
  EXPECT_NEAR(moving->position(), movingAt - 40.0f, 0.01f);
}

TEST_F(CrashTest, BufferStopReachAndItsOwnTrack) {
  CrashHandler& h = LoadWithCrashes();
  EngineInfo& entry = *scene.train->SelectedEntry();
  // The reach is 5 less than this distance: 15 gives 10, so a stop at 10.5 is outside and one at 5
  // inside.
  entry.FrontCouplingDistance = 15.0f;  // reach 10
  GameObject* stop = Make("BufferStop");
  auto* stopper = stop->AddComponent<StopperController>();
  const Transform* engine = scene.train->transform();
  auto place = [&](float ahead) { stop->transform()->SetPosition(engine->position() + engine->forward() * ahead); };
  place(10.5f);
  Frames(2);
  EXPECT_FALSE(h.Crashed) << "just outside the reach";
  stopper->MySpline = scene.siding;
  place(5.0f);
  Frames(2);
  EXPECT_FALSE(h.Crashed) << "the stop of a siding beside the line does not catch the train";
  // The stop has not been moved since the siding check, so the change of spline alone brings on
  // the crash.
  stopper->MySpline = scene.main;
  Frames(2);
  EXPECT_TRUE(h.Crashed);
  EXPECT_TRUE(h.TrackEndCrash);
  EXPECT_TRUE(h.GoBackAfterCrash);
  EXPECT_EQ(TrainController::Crashes, 1);
  Frames(30);
  EXPECT_EQ(TrainController::Crashes, 1) << "no new crash while one is on";
}

// By the same subtraction a distance of 5 leaves a reach of 0, so even a stop at the engine's own
// position does not catch it.
TEST_F(CrashTest, AnEngineWithAShortReachNeverHitsABufferStop) {
  CrashHandler& h = LoadWithCrashes();
  scene.train->SelectedEntry()->FrontCouplingDistance = 5.0f;
  GameObject* stop = Make("BufferStop");
  stop->transform()->SetPosition(scene.train->transform()->position());
  stop->AddComponent<StopperController>();
  Frames(3);
  EXPECT_FALSE(h.Crashed);
}

// The car has no follower and no speed, and stands 3 from the stop at a spot of its own. Being
// tagged and near is enough, and it is the train's handler that reports the crash.
TEST_F(CrashTest, AParkedYardCarNearABufferStopCrashesAtOnce) {
  CrashHandler& h = LoadWithCrashes();
  GameObject* car = Make("Parked");
  car->SetTag("ShuntingCar");
  car->transform()->SetPosition({500, 0, 500});
  GameObject* stop = Make("BufferStop");
  stop->transform()->SetPosition({503, 0, 500});
  stop->AddComponent<StopperController>();
  Frames(2);
  EXPECT_TRUE(h.Crashed);
  EXPECT_TRUE(h.TrackEndCrash);
}

}  // namespace
}  // namespace fp::testing
