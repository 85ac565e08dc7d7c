// Passengers at a station: the waits, who may be made and when, the doors shown, the one-time
// score bonus and the achievements, and the boarding passenger's walk to the door.
#include <gtest/gtest.h>

#include <set>

#include "game/passengers/passenger_spawn.h"
#include "game/passengers/passenger_walkers.h"
#include "platform/physics/physics.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "tests/game/consist/consist_fixture.h"

namespace fp::testing {
namespace {

// These tests build a small station beside the train's first car and let frames run to see whom
// the spawner makes and which door panels show. LoadStation lays out the trigger, platform, panels
// and spawn point, so a test calls it before it sets the doors, coupling or speed. Spawned people
// are counted by object name, and doors are read through their renderers. Score, the bonus flag
// and the achievements are static, so they outlive a test's world. This first test needs no world:
// it draws waits from the shared generator, seeded so that a run repeats.
TEST(PassengerWaitTest, MinWaitTenWaitsTenMinWaitZeroWaitsZeroToNine) {
  Random::Shared().Seed(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(DrawWaitTime(10, 10), 10);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(DrawWaitTime(0, 10));
  // Set equality checks both ends at once: 0 and 9 must turn up, and 10, the upper argument, must
  // not.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A panel that shows or hides, as the doors of a car do.
GameObject* PanelObject(World& world, const char* name, const char* tag, Vector3 at, bool shown) {
  // The renderer carries the shown state while the object stays active; Shown reads that same
  // renderer flag.
  GameObject* go = world.CreateGameObject(name);
  go->SetTag(tag);
  go->transform()->SetPosition(at);
  go->AddComponent<MeshFilter>()->mesh = Primitives::Box({0.1f, 2, 1});
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetEnabled(shown);
  return go;
}

// Fixture with one spawn point on the first car and one doorway beside it. Physics is added in the
// constructor, so it is there before LoadStation gives the platform its collider.
class PassengerTest : public ConsistTest {
 protected:
  PassengerTest() { world.AddSubsystem<PhysicsWorld>(world); }

  // The train stands at a station with a platform beside its first car's door.
  void LoadStation(bool withPlatform = true) {
    Load();
    Drive(0.0f);
    scene.train->CurrentSpeed = 0.0f;
    // One frame runs with the train at rest before the car's position is read, since everything
    // below is placed from it.
    Frames(1);
    const Transform* car = scene.cars[0]->transform();
    const Vector3 out = car->right();
    door = car->position() + out * 1.5f + Vector3{0, 1.15f, 0};
    GameObject* station = Make("Station");
    station->SetTag("StationSpawnTrigger");
    station->transform()->SetPosition(door + out * 3.0f);
    // The station object was made after Load, so the train has to look for its triggers again.
    scene.train->FindStationTriggers();
    if (withPlatform) {
      GameObject* platform = Make("Platform");
      // The platform's centre is 0.75 below the door and the box is 1 high, so its top lies 0.25
      // below the door. Being 4 wide and centred 2.5 out, it reaches from 0.5 to 4.5 beyond the
      // door, which puts the spawn point at 0.75 above it.
      platform->transform()->SetPositionAndRotation(door + out * 2.5f - Vector3{0, 0.25f + 0.5f, 0}, car->rotation());
      platform->AddComponent<BoxCollider>()->size = {4.0f, 1.0f, 30.0f};
    }
    PanelObject(world, "Door", "Door", door, true);
    PanelObject(world, "DoorBlocker", "DoorBlocker", door, false);
    GameObject* point = Make("PassengerSpawn", scene.cars[0]->transform());
    point->transform()->SetPositionAndRotation(door + out * 0.75f, Quaternion::LookRotation(out, Vector3::up()));
    spawn = point->AddComponent<PassengerSpawn>();
    // The two names are what Count looks for. A boarding person also carries the door-seeking
    // component, with its walking switched off.
    auto make = [](bool boarding) {
      return [boarding](World& w) {
        GameObject* p = w.CreateGameObject(boarding ? "Boarding" : "Alighting");
        if (boarding) p->AddComponent<PassengerFindTrain>()->disableWalking = true;
        return p;
      };
    };
    // The low and high detail lists get the same makers, so the results do not depend on which
    // pair is used.
    spawn->PassengersOffBoardingLowRes = {make(false)};
    spawn->PassengersOffBoardingHighRes = {make(false)};
    spawn->PassengersOnBoardingLowRes = {make(true)};
    spawn->PassengersOnBoardingHighRes = {make(true)};
    spawn->minWait = 0;
    Frames(1);
  }

  int Count(const char* name) const {
    int n = 0;
    // Objects already queued for destruction may still be listed by the world, so they are left
    // out.
    for (GameObject* go : world.AllObjects()) n += go->name == name && !go->destroyQueued() ? 1 : 0;
    return n;
  }
  bool Shown(const char* name) const { return world.Find(name)->GetComponent<MeshRenderer>()->enabled(); }

  // World position taken once in LoadStation; it does not follow the car if the train moves later.
  Vector3 door;
  Handle<PassengerSpawn> spawn;
};

TEST_F(PassengerTest, DoorsShutNobodyComesAndTheClosedDoorsShow) {
  LoadStation();
  scene.train->DoorOpen = false;
  // Twelve seconds outlast the longest wait of 9, so a spawner that ignored the doors would have
  // made someone by now.
  RunFor(12.0);
  EXPECT_EQ(Count("Boarding") + Count("Alighting"), 0);
  EXPECT_TRUE(Shown("Door"));
  EXPECT_FALSE(Shown("DoorBlocker"));
  EXPECT_TRUE(spawn->Spawn) << "ready, and stays ready away from stations";
}

TEST_F(PassengerTest, DoorsOpenAtAStationPeopleComeOneAWaitAndTheDoorwaysShow) {
  LoadStation();
  scene.train->DoorOpen = true;
  RunFor(30.0);
  // Three waits of 9 s take 27 s at most, which fits into the 30.
  EXPECT_GE(spawn->PassengerSpawned, 3) << "waits of 0 to 9 s";
  EXPECT_LE(spawn->PassengerSpawned, 31) << "at most one a wait";
  EXPECT_GT(Count("Boarding") + Count("Alighting"), 0);
  EXPECT_FALSE(Shown("Door"));
  EXPECT_TRUE(Shown("DoorBlocker"));
  // The trailing space belongs to the stored title.
  EXPECT_TRUE(AchievementStatus::isAchievementEarned("初学者 "));
  EXPECT_TRUE(AchievementStatus::PassengerFarmLand) << "the level's flag";
}

TEST_F(PassengerTest, AnUncoupledTrainShowsClosedDoorsAndMakesNobody) {
  LoadStation();
  scene.train->DoorOpen = true;
  // Coupling is the one difference from the test above: the station, platform and open doors are
  // the same.
  scene.couple->IsFrontCoupled = false;
  RunFor(12.0);
  EXPECT_EQ(spawn->PassengerSpawned, 0);
  EXPECT_TRUE(Shown("Door"));
  EXPECT_FALSE(Shown("DoorBlocker"));
}

TEST_F(PassengerTest, NobodyStepsOutWhereThereIsNoPlatform) {
  LoadStation(false);
  scene.train->DoorOpen = true;
  RunFor(12.0);
  EXPECT_EQ(spawn->PassengerSpawned, 0);
  EXPECT_TRUE(Shown("DoorBlocker")) << "the doors are open all the same";
}

TEST_F(PassengerTest, DoorsOfCarsShownLaterFollowAndALeafSetByOthersIsPutRight) {
  LoadStation();
  scene.train->DoorOpen = false;
  Frames(2);
  // The doors are looked up once: a car set shown afterwards brings doors of its own.
  PanelObject(world, "LaterDoor", "Door", door + Vector3{0, 0, 5}, true);
  PanelObject(world, "LaterDoorway", "DoorBlocker", door + Vector3{0, 0, 5}, false);
  // Announces the changed car set, so that the doors added above are looked up as well.
  TrainController::OnChangedCars.Invoke();
  scene.train->DoorOpen = true;
  Frames(1);
  EXPECT_TRUE(Shown("LaterDoorway"));
  EXPECT_FALSE(Shown("LaterDoor"));
  EXPECT_TRUE(Shown("DoorBlocker"));
  // A view that hides a car's meshes must not leave its doorway dark once it is shown again.
  world.Find("DoorBlocker")->GetComponent<MeshRenderer>()->SetEnabled(false);
  // DoorOpen has not changed since the last frame, so the panels must be set again without waiting
  // for a change.
  Frames(1);
  EXPECT_TRUE(Shown("DoorBlocker"));
  scene.train->DoorOpen = false;
  Frames(1);
  EXPECT_FALSE(Shown("LaterDoorway"));
  EXPECT_TRUE(Shown("LaterDoor"));
}

TEST_F(PassengerTest, TheBonusComesOnceAtTheEleventhPassenger) {
  LoadStation();
  // Score and flag are static and may hold values from an earlier test, so both are set here and
  // the flag is cleared again at the end.
  TrainController::Score = 5.0f;
  TrainController::GotPassengerScore = false;
  // Calling the spawner directly skips the waits. Ten people leave the score at 5, the eleventh
  // makes it 6, and twenty more add nothing.
  for (int i = 0; i < 10; ++i) spawn->SpawnPassenger();
  EXPECT_FLOAT_EQ(TrainController::Score, 5.0f);
  spawn->SpawnPassenger();
  EXPECT_FLOAT_EQ(TrainController::Score, 6.0f);
  EXPECT_TRUE(TrainController::GotPassengerScore);
  for (int i = 0; i < 20; ++i) spawn->SpawnPassenger();
  EXPECT_FLOAT_EQ(TrainController::Score, 6.0f);
  TrainController::GotPassengerScore = false;
}

TEST_F(PassengerTest, ClosestDoorEarlierWinsATieAndAnEmptyListKeepsTheTarget) {
  LoadStation();
  GameObject* walker = Make("Walker");
  walker->transform()->SetPosition({0, 0, 0});
  auto* find = walker->AddComponent<PassengerFindTrain>();
  GameObject* a = Make("A");
  a->transform()->SetPosition({2, 0, 0});
  GameObject* b = Make("B");
  b->transform()->SetPosition({-2, 0, 0});
  GameObject* c = Make("C");
  c->transform()->SetPosition({3, 0, 0});
  // C is 3 away, A and B are both 2 away. A replaces C, and B, being no closer than A, does not
  // replace it.
  find->FindClosestDoor({c, a, b});
  EXPECT_EQ(find->DoorTarget.get(), a);
  find->FindClosestDoor({});
  EXPECT_EQ(find->DoorTarget.get(), a);
}

struct ReachCase {
  float distance;
  bool boards;
};
// GoogleTest picks this overload up by its name and prints the distance when a case fails.
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.distance; }

class BoardingReachTest : public PassengerTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(BoardingReachTest, BelowOnePointNineTheyGetOn) {
  LoadStation();
  scene.train->DoorOpen = true;
  // With the spawner off, the walker made below is the one passenger in play.
  spawn->SetEnabled(false);
  GameObject* target = Make("Target");
  // Far from the train, so its real doorway cannot be the one within reach.
  target->transform()->SetPosition({1000, 0, 1000});
  GameObject* walker = Make("Walker");
  walker->transform()->SetPosition({1000 + GetParam().distance, 0, 1000});
  auto* find = walker->AddComponent<PassengerFindTrain>();
  find->disableWalking = true;
  Frames(1);  // its start looks for the nearest doorway itself
  find->DoorTarget = target;
  Frames(2);
  // Boarding removes the walker from the world; a missing object is the sign that it got on.
  EXPECT_EQ(world.Find("Walker") == nullptr, GetParam().boards);
}

// The limit itself does not board: 1.89 gets on, 1.9 stays.
INSTANTIATE_TEST_SUITE_P(Reach, BoardingReachTest,
                         ::testing::Values(ReachCase{1.89f, true}, ReachCase{1.9f, false}, ReachCase{2.5f, false}));

TEST_F(PassengerTest, ABoardingPassengerStandsWhileTheTrainMovesAtOneOrMore) {
  LoadStation();
  scene.train->DoorOpen = true;
  spawn->SetEnabled(false);
  GameObject* walker = Make("Walker");
  walker->transform()->SetPosition(door + Vector3{0, 5, 0});
  auto* find = walker->AddComponent<PassengerFindTrain>();
  find->DoorTarget = world.Find("DoorBlocker");
  scene.train->CurrentSpeed = 0.9f;  // GetSpeed() is 0: counts as standing still
  Frames(2);
  EXPECT_EQ(scene.train->GetSpeed(), 0);
  scene.train->CurrentSpeed = 1.0f;
  const Vector3 before = walker->transform()->position();
  Frames(10);
  const Vector3 after = walker->transform()->position();
  // Height is not compared; the walker must merely not advance across the ground.
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.z, before.z);
}

}  // namespace
}  // namespace fp::testing
