// Lineside signals, level crossings and their road traffic, and the opposite train's timetable:
// the rules at their edges, on small hand-made scenes.
#include <gtest/gtest.h>

#include <memory>

#include "game/hazards/opposite_train_controller.h"
#include "game/track/rail_crossing.h"
#include "game/track/road_vehicle_driver.h"
#include "game/track/signal_switcher.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Signals

class SignalTest : public WorldTest {
 protected:
  // The train starts 100 units out, so both signals are out of range when a test begins. The
  // second signal stands 500 units along z, which lets a test bring a train close to one signal
  // without coming near the other.
  SignalTest() {
    train = Make("Train");
    train->SetTag("Player");
    train->transform()->SetPosition({100, 0, 0});
    GameObject* go = Make("Signal");
    two = go->AddComponent<SignalSwitcher>();
    two->SignalRed = Make("Red", go->transform());
    two->SignalGreen = Make("Green", go->transform());
    GameObject* multi = Make("Multi");
    multi->transform()->SetPosition({0, 0, 500});
    four = multi->AddComponent<SignalSwitcherNew>();
    // The order matters: RedLight takes entry 0 and GreenLight entry 2 below, and the multi-aspect
    // test compares lamps by these indexes.
    for (const char* aspect : {"R", "Y1", "G", "Y2"}) four->Signals.emplace_back(Make(aspect, multi->transform()));
    four->RedLight = four->Signals[0];
    four->GreenLight = four->Signals[2];
    Frames(1);
  }
  void TrainAt(Vector3 p) { train->transform()->SetPosition(p); }
  GameObject* train = nullptr;
  SignalSwitcher* two = nullptr;
  SignalSwitcherNew* four = nullptr;
};

TEST_F(SignalTest, StartsGreenWithTheWaitsOfTwentySeconds) {
  EXPECT_FALSE(two->isRed());
  EXPECT_TRUE(two->SignalGreen->activeSelf());
  EXPECT_EQ(two->Train.get(), train) << "found by the tag";
  // With both limits at 20, NewWaitTime can only give 20, which is what lets the other signal
  // tests time the change back to green.
  EXPECT_EQ(two->minWait, 20);
  EXPECT_EQ(two->maxWait, 20);
  two->NewWaitTime();
  EXPECT_EQ(two->waitTime, 20);
}

TEST_F(SignalTest, RedOnlyNearerThanTenUnits) {
  // The limit is strict: at 10.0 the signal stays green, at 9.99 it turns red.
  TrainAt({10.0f, 0, 0});
  Frames(1);
  EXPECT_FALSE(two->isRed()) << "exactly 10 does not switch";
  TrainAt({9.99f, 0, 0});
  Frames(1);
  EXPECT_TRUE(two->isRed());
  EXPECT_FALSE(two->SignalGreen->activeSelf());
}

TEST_F(SignalTest, GreenTwentySecondsAfterTheLastFrameATrainWasClose) {
  TrainAt({2, 0, 0});
  // 30 seconds is longer than the wait of 20. If the wait ran from the moment the train arrived,
  // the signal would already be green again here.
  RunFor(30.0);  // a train standing at the signal keeps it red
  EXPECT_TRUE(two->isRed());
  TrainAt({300, 0, 0});
  // The two runs bracket the wait: still red 19.9 seconds after the train left, green at 20.1. The
  // tenth on either side leaves room for the frame step.
  RunFor(19.9);
  EXPECT_TRUE(two->isRed());
  RunFor(0.2);
  EXPECT_FALSE(two->isRed());
}

TEST_F(SignalTest, MultiAspectShowsOneAspectAtATime) {
  // Five units short of the signal at z 500, and far from the two-aspect one at the origin.
  TrainAt({0, 0, 495});
  Frames(1);
  EXPECT_TRUE(four->isRed());
  for (size_t i = 0; i < four->Signals.size(); ++i) EXPECT_EQ(four->Signals[i]->activeSelf(), i == 0) << i;
  // 500 units away from this signal, so its wait runs out within the 20.1 seconds and entry 2, the
  // green, must be the one lamp lit.
  TrainAt({0, 0, 0});
  RunFor(20.1);
  for (size_t i = 0; i < four->Signals.size(); ++i) EXPECT_EQ(four->Signals[i]->activeSelf(), i == 2) << i;
}

TEST_F(SignalTest, SecondTrainAloneTurnsItRedAndAnInactiveOneDoesNot) {
  GameObject* other = Make("Other");
  // Three units from the signal while the tagged train stays at 100, so only SecondTrain can turn
  // it red. It is switched off before the first frame, so no earlier red can linger.
  other->transform()->SetPosition({3, 0, 0});
  other->SetActive(false);
  two->SecondTrain = other;
  Frames(1);
  EXPECT_FALSE(two->isRed()) << "a train switched off for the level is not there";
  other->SetActive(true);
  Frames(1);
  EXPECT_TRUE(two->isRed());
}

// ---------------------------------------------------------------------------------------------
// Level crossings and road vehicles

class CrossingTest : public WorldTest {
 protected:
  // Builds a crossing at the origin. The rear is assigned by hand, while the train is only tagged
  // and has to be found by the crossing itself. Playing on its own is off for both arm and bell,
  // so whatever a test finds playing was started by the crossing.
  CrossingTest() {
    train = Make("Train");
    train->SetTag("Player");
    rear = Make("Rear");
    GameObject* go = Make("Crossing");
    crossing = go->AddComponent<RailCrossing>();
    crossing->TrainRear = rear;
    GameObject* arm = Make("Arm", go->transform());
    anim = arm->AddComponent<Animation>();
    anim->playAutomatically = false;
    // The clips move nothing; they exist so that IsPlaying can tell lowering from raising by name.
    // At 3 seconds each they are still running when a test looks a few frames later.
    for (const char* clip : {"RailCrossingDown", "RailCrossingUp"})
      anim->AddClip(AnimationClip::Procedural(
                        clip, 3.0f, {}, [](const AnimationTargets&, float) {}, WrapMode::Once),
                    clip);
    crossing->Arm = arm;
    lamp1 = Make("L1", go->transform())->AddComponent<Light>();
    lamp2 = Make("L2", go->transform())->AddComponent<Light>();
    crossing->RailLight1 = lamp1;
    crossing->RailLight2 = lamp2;
    bell = go->AddComponent<AudioSource>();
    bell->clip = AudioClip::FromFunction("Bell", 0.5, 8000, [](double) { return 0.1f; });
    // The clip lasts half a second, so without the loop the bell would fall silent while the
    // barrier is still down.
    bell->loop = true;
    bell->playOnAwake = false;
    // Both ends of the train wait 500 units away, well beyond the lowering distance of 50, so each
    // test starts with the barrier up.
    Place(train, 500);
    Place(rear, 500);
    Frames(1);
  }
  // Along the x axis from the crossing at the origin.
  static void Place(GameObject* go, double x) { go->transform()->SetPosition({static_cast<float>(x), 0, 0}); }
  GameObject* train = nullptr;
  GameObject* rear = nullptr;
  RailCrossing* crossing = nullptr;
  Animation* anim = nullptr;
  Light* lamp1 = nullptr;
  Light* lamp2 = nullptr;
  AudioSource* bell = nullptr;
};

TEST_F(CrossingTest, LowersAtExactlyItsDistanceWithArmAndBell) {
  EXPECT_EQ(crossing->Player.get(), train);
  // The limit is inclusive here, unlike the signal's: 50.001 leaves the barrier up and exactly 50
  // lowers it. The rear at 200 stays out of range, so the front alone decides.
  Place(train, 50.001);
  Place(rear, 200);
  Frames(1);
  EXPECT_FALSE(crossing->State);
  EXPECT_FALSE(bell->isPlaying());
  Place(train, 50.0);
  Frames(1);
  EXPECT_TRUE(crossing->State);
  EXPECT_TRUE(anim->IsPlaying("RailCrossingDown"));
  EXPECT_TRUE(bell->isPlaying());
}

TEST_F(CrossingTest, StaysDownUntilTheRearHasPassed) {
  Place(train, 10);
  Place(rear, 60);
  Frames(1);
  ASSERT_TRUE(crossing->State);
  // The front is now 80 units away, but the rear at 20 is still inside 50 and holds the barrier
  // down. It rises only when the rear reaches 50.5 on the far side.
  Place(train, -80);  // the engine is well past ...
  Place(rear, -20);   // ... the last car is not
  Frames(5);
  EXPECT_TRUE(crossing->State);
  Place(rear, -50.5);
  Frames(1);
  EXPECT_FALSE(crossing->State);
  EXPECT_TRUE(anim->IsPlaying("RailCrossingUp"));
  EXPECT_FALSE(bell->isPlaying());
}

TEST_F(CrossingTest, LampsAlternateOnceASecondWhileDownAndGoOutWhenUp) {
  Place(train, 5);
  Place(rear, 5);
  Frames(1);
  ASSERT_TRUE(crossing->State);
  // The lamps are not compared before this second is over, because until the first flash step they
  // need not differ.
  RunFor(1.0);  // the first flash step comes a second after the barrier went down
  bool last1 = lamp1->enabled();
  int changes = 0;
  // 300 frames are five seconds at 60 a second. One change a second gives 5, or 4 when a change
  // falls just outside the window, hence the two bounds below.
  for (int frame = 0; frame < 60 * 5; ++frame) {
    Frames(1);
    EXPECT_NE(lamp1->enabled(), lamp2->enabled()) << "frame " << frame;
    if (lamp1->enabled() != last1) ++changes;
    last1 = lamp1->enabled();
  }
  EXPECT_GE(changes, 4);
  EXPECT_LE(changes, 5);
  Place(train, 400);
  Place(rear, 400);
  Frames(1);
  EXPECT_FALSE(lamp1->enabled());
  EXPECT_FALSE(lamp2->enabled());
}

TEST_F(CrossingTest, RoadVehicleStopsWithinThirtyOfALoweredCrossing) {
  GameObject* roadObject = Make("Road");
  auto* road = roadObject->AddComponent<Spline>();
  // The road crosses the line at the origin. It is 200 long and starts at z -100, so a place on it
  // is z plus 100; the loop below uses this to put the car at a given z.
  road->AddControlPoint("A", {0, 0, -100});
  road->AddControlPoint("B", {0, 0, 100});
  GameObject* car = Make("Car");
  auto* walker = car->AddComponent<SplineFollower>();
  walker->SetSpline(road);
  walker->SetSpeed(8.0f);
  auto* controller = car->AddComponent<CarRailCrossingController>();
  controller->allCrossings.emplace_back(crossing);
  Frames(1);
  EXPECT_EQ(controller->myWalker.get(), walker);
  // The controller took this from the follower in its first frame, so the speed has to be set
  // before that frame runs.
  EXPECT_EQ(controller->initialSpeed, 8.0f);
  Place(train, 5);
  Place(rear, 5);
  Frames(1);
  ASSERT_TRUE(crossing->State);
  struct Case {
    float z;
    float speed;
  };
  // Both ends of the zone are inclusive, before and behind the crossing: at 30.0 the car stands,
  // at 30.01 it keeps its 8.
  for (const Case c :
       {Case{-30.01f, 8.0f}, Case{-30.0f, 0.0f}, Case{0.0f, 0.0f}, Case{30.0f, 0.0f}, Case{30.01f, 8.0f}}) {
    // Put back for each case, so that the result comes from this case's Update and not from the
    // one before.
    walker->SetSpeed(8.0f);
    walker->SetEnabled(false);  // held where it is put
    walker->SetPosition(c.z + 100.0f);
    walker->PlaceObject();
    controller->Update();
    EXPECT_EQ(walker->speed(), c.speed) << "at " << c.z;
  }
  Place(train, 400);
  Place(rear, 400);
  Frames(1);
  controller->Update();
  EXPECT_EQ(walker->speed(), 8.0f) << "drives on once the barrier is up";
}

TEST_F(CrossingTest, VehiclesKeepTheirLaneTurnAtTheEndAndWaitBehindEachOther) {
  GameObject* roadObject = Make("Road");
  auto* road = roadObject->AddComponent<Spline>();
  // The road lies at x 500, away from the crossing, so nothing but the cars themselves affects
  // their speed.
  road->AddControlPoint("A", {500, 0, 0});
  road->AddControlPoint("B", {500, 0, 100});
  auto makeCar = [&](const char* name, float at) {
    GameObject* car = Make(name);
    auto* walker = car->AddComponent<SplineFollower>();
    walker->SetSpline(road);
    walker->SetPosition(at);
    walker->SetSpeed(10.0f);
    car->AddComponent<CarRailCrossingController>();
    auto* driver = car->AddComponent<RoadVehicleDriver>();
    driver->Body = Make("Body", car->transform());
    return driver;
  };
  RoadVehicleDriver* front = makeCar("Front", 90.0f);
  RoadVehicleDriver* behind = makeCar("Behind", 70.0f);
  // Each driver is given the other one in Others, so either can be the one that has to wait.
  front->Others.emplace_back(behind);
  behind->Others.emplace_back(front);
  Frames(1);
  EXPECT_FLOAT_EQ(front->Walker->RadiusOffset, -front->LaneOffset) << "left-hand traffic";
  // The front car has 10 units of road left at speed 10, so it reaches the end after one second.
  // The remaining 0.2 seconds see it driving back.
  RunFor(1.2);
  EXPECT_FALSE(front->forward()) << "turned round at the end of the road";
  // The offset changes sign with the direction, which puts the returning car in the other lane;
  // its body is turned by 180 degrees to match.
  EXPECT_FLOAT_EQ(front->Walker->RadiusOffset, front->LaneOffset);
  EXPECT_TRUE(Near(front->Body->transform()->localEulerAngles(), {0, 180, 0}, 0.01f));
  // A car that stands blocks the one behind it in its lane; one coming the other way does not.
  behind->Walker->SetPosition(10.0f);
  behind->Walker->SetDirection(SplineDirection::Forward);
  front->Walker->SetDirection(SplineDirection::Forward);
  front->Walker->SetPosition(15.0f);
  // Speed zero and a disabled follower keep the front car standing at 15, five units ahead of the
  // one at 10.
  front->Walker->SetSpeed(0.0f);
  front->Walker->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(behind->Walker->speed(), 0.0f);
  EXPECT_GT(behind->DistanceAhead(*front), 0.0f);
  // Only the direction changes, not the place. The standing car now counts as oncoming traffic in
  // the other lane, and the car behind gets its speed of 10 back.
  front->Walker->SetDirection(SplineDirection::Backward);
  Frames(1);
  EXPECT_EQ(behind->Walker->speed(), 10.0f);
}

// ---------------------------------------------------------------------------------------------
// The opposite train's timetable

class OppositeTrainTest : public TrainTest {
 protected:
  // The opposite train on the square line, set off at 10, with its timetable.
  OppositeTrainController& LoadWith(const std::string& level, Vector3 station) {
    // Stored before Load, so that the setting is in place when the level starts.
    Prefs::SetString("OppositeTrain", "True");
    TrainSceneOptions options;
    options.level = level;
    options.opposite = true;
    // Setting off adds one speed step of 0.5, which makes this the 10 that the tests expect.
    options.initialSpeed = 9.5f;
    options.stationPosition = station;
    Load(options);
    timetable = scene.opposite->gameObject()->AddComponent<OppositeTrainController>();
    // The timetable is added after loading and needs this frame to find its train before a test
    // uses it.
    Frames(1);
    return *timetable;
  }
  TrainController& Opposite() { return *scene.opposite; }
  OppositeTrainController* timetable = nullptr;
};

TEST_F(OppositeTrainTest, StopsAMinuteDepartsAtTenAndTakesNoStationForFiveSeconds) {
  // "IndianScene": a radius of 30 round the station on the line's first side.
  LoadWith("IndianScene", {0, 0, -100});
  ASSERT_EQ(timetable->OppositeTrain.get(), &Opposite());
  EXPECT_EQ(Opposite().CurrentSpeed, 10.0f);
  double stoppedAt = -1.0;
  while (world.clock().time < 20.0 && stoppedAt < 0.0) {
    Frames(1);
    if (timetable->Stopped) stoppedAt = world.clock().time;
  }
  ASSERT_GT(stoppedAt, 0.0) << "reached the station";
  // Braking from 10 takes 20 steps of 0.5 at 0.2 seconds each, 4 seconds in all, so the train
  // stands by now.
  RunFor(5.0);
  EXPECT_EQ(Opposite().CurrentSpeed, 0.0f) << "braked to a stand";
  const float standing = Opposite().SplineWalkerNew->position();
  // Brings the time since the stop to 59.9 seconds; the next 0.2 carry it past the full minute.
  RunFor(60.0 - 5.0 - 0.1);
  EXPECT_EQ(Opposite().CurrentSpeed, 0.0f);
  EXPECT_FLOAT_EQ(Opposite().SplineWalkerNew->position(), standing);
  RunFor(0.2);
  EXPECT_EQ(Opposite().CurrentSpeed, 10.0f);
  EXPECT_EQ(Opposite().SplineWalkerNew->speed(), 10.0f);
  // Stopped outlasts the departure by five seconds. Meanwhile no station is taken, which gives the
  // train time to leave the radius; at 65.1 seconds the flag is down.
  EXPECT_TRUE(timetable->Stopped) << "still leaving";
  RunFor(5.0);
  EXPECT_FALSE(timetable->Stopped);
}

TEST_F(OppositeTrainTest, StillInsideTheRadiusAfterDepartureStopsAgain) {
  LoadWith("IndianScene", {0, 0, -100});
  RunFor(20.0);
  ASSERT_TRUE(timetable->Stopped);
  Opposite().SplineWalkerNew->SetEnabled(false);  // held at the platform
  // Longer than the 60 seconds of standing plus the 5 of leaving, so the first stop is over
  // wherever in the 20 seconds it began. Held inside the radius, the train is braking or standing
  // again.
  RunFor(65.1);
  EXPECT_TRUE(timetable->Stopped) << "a new stop began as soon as the old one ended";
  EXPECT_LT(Opposite().CurrentSpeed, 10.0f);
}

TEST_F(OppositeTrainTest, RunningBackwardNeverStops) {
  LoadWith("IndianScene", {0, 0, -100});
  // Speed sign and follower direction are set together so that controller and follower agree. In
  // 30 seconds at 10 the train covers 300 units, and Stopped must stay false throughout.
  Opposite().CurrentSpeed = -10.0f;
  Opposite().SplineWalkerNew->SetDirection(SplineDirection::Backward);
  Opposite().SplineWalkerNew->SetPosition(150.0f);
  RunFor(30.0);
  EXPECT_FALSE(timetable->Stopped);
}

TEST_F(OppositeTrainTest, WithoutItsTrainItOnlyWarns) {
  LoadWith("IndianScene", {0, 0, -100});
  timetable->OppositeTrain = Handle<TrainController>();
  // Cleared first, so the warning read below was written in the frame without a train.
  Log::Clear();
  Frames(1);
  ASSERT_FALSE(Log::Last(1, LogLevel::Warning).empty());
  EXPECT_NE(Log::Last(1, LogLevel::Warning).front().find("OppositeTrainController found null OppositeTrain"),
            std::string::npos);
}

TEST_F(OppositeTrainTest, RadiusNothingStopsOnlyOnABoard) {
  // "EnglishCountry" gives opposite trains no radius at all: a trigger beside the line is never
  // reached, a stop board on it catches the train exactly.
  LoadWith("EnglishCountry", {0, 0.5f, -100});
  // The radius of 30 is reached within 20 seconds in the other level. At speed 10 the station
  // itself is at most 3 seconds further, so by 25 the train has gone by. The trigger's height of
  // 0.5 keeps it from being met exactly.
  RunFor(25.0);
  EXPECT_FALSE(timetable->Stopped);
  GameObject* go = Make("Stop Board");
  go->SetTag("StationSpawnTrigger");
  auto* board = go->AddComponent<StationStopBoard>();
  board->Station = "Halt";
  board->Line = scene.mainSpline.get();
  board->Distance = 400.0f;
  // The board was made after loading, so the train has to search for its triggers again.
  Opposite().FindStationTriggers();
  Frames(1);
  while (world.clock().time < 80.0 && !timetable->Stopped) Frames(1);
  ASSERT_TRUE(timetable->Stopped);
  EXPECT_EQ(board->trainStanding(), &Opposite());
  EXPECT_EQ(go->transform()->position(), Opposite().transform()->position()) << "met exactly";
  RunFor(5.0);
  // The 20 braking steps cover 0.2 * (10 + 9.5 + ... + 0.5) = 0.2 * 105 = 21 units, counted from
  // the board at 400.
  EXPECT_NEAR(Opposite().SplineWalkerNew->position(), 421.0f, 0.5f) << "brakes 21 units beyond the board";
}

}  // namespace
}  // namespace fp::testing
