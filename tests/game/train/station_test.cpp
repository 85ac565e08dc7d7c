// Doors, the station tests of the player's and the opposite trains, and leaving the level.
#include <gtest/gtest.h>

#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

// Checks when a train counts as standing at a station, how doors and door buttons follow its
// motion, and what leaving the level stores. The station tests pick a car set, place the station
// at an exact distance and ask the train directly, with no frame in between that could move it.
// For the player's train speed, doors and distance all count; for an opposite train the distance
// decides, with a radius that depends on the level.
class StationTest : public TrainTest {
 protected:
  // Puts the train at a round place and the station `distance` units from it along x, so the
  // distance is exact and the inclusive bound can be tested.
  void StationAt(TrainController& t, float distance) {
    t.transform()->SetPosition({2, 0, 2});
    scene.station->transform()->SetPosition({2 + distance, 0, 2});
  }
  // Shows a coach set so the train is a passenger train.
  void Coaches(TrainController& t) {
    // ChangeCars steps to the next set before showing it, so -1 lands on set 0, and the 0 used for
    // freight trains lands on set 1.
    t.CarIndex = -1;
    t.ChangeCars();
  }
};

struct PlayerCase {
  float speed;
  bool doorsOpen;
  float distance;
  bool standsAtStation;
};

TEST_F(StationTest, PlayerTrainStandsAtAStationWithItsDoorsOpen) {
  // The bound of 80 is inclusive, so 80.5 fails. A crawl of 0.1 still counts as standing, but 0.2
  // does not, in either direction.
  const PlayerCase cases[] = {
      {0.0f, true, 80.0f, true},  {0.0f, true, 80.5f, false},  {0.1f, true, 10.0f, true},
      {0.2f, true, 10.0f, false}, {-0.2f, true, 10.0f, false}, {0.0f, false, 10.0f, false},
  };
  // The player's radius stays 80 in Subway and Desert, where an opposite train's is 4 and 5.
  for (const char* level : {"FarmLand", "EnglishCountry", "Subway", "Desert"}) {
    TrainSceneOptions options;
    options.level = level;
    Load(options);
    Coaches(Train());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(level) + " speed " + std::to_string(c.speed) + " distance " +
                   std::to_string(c.distance));
      Train().CurrentSpeed = c.speed;
      Train().DoorOpen = c.doorsOpen;
      StationAt(Train(), c.distance);
      EXPECT_EQ(Train().SpawnPassenger(), c.standsAtStation);
    }
  }
}

TEST_F(StationTest, FreightTrainsServeNoStation) {
  Load();
  Train().CarIndex = 0;
  Train().ChangeCars();  // FreightCars
  Train().CurrentSpeed = 0.0f;
  Train().DoorOpen = true;
  // Speed, doors and distance would all allow a stop here, so the refusal comes from the car set
  // alone.
  StationAt(Train(), 1.0f);
  EXPECT_FALSE(Train().SpawnPassenger());
}

TEST_F(StationTest, SubwayStopsAreCountedWithOpenDoors) {
  int counted = 0;
  TrainSeams::Get().achievements.IncrementSubwayStationCount = [&] { ++counted; };
  TrainSceneOptions options;
  options.level = "Subway";
  Load(options);
  Coaches(Train());
  Train().CurrentSpeed = 0.0f;
  Train().SpawnPassenger();
  EXPECT_EQ(counted, 0) << "doors closed";
  Train().DoorOpen = true;
  Train().SpawnPassenger();
  Train().SpawnPassenger();
  // The count rises with each call, not once per stop: two calls at one standstill give 2.
  EXPECT_EQ(counted, 2);
}

struct RadiusCase {
  const char* level;
  float passenger;  // SpawnPassenger radius of an opposite train
  float opposite;   // SpawnPassengerOpposite radius
};

TEST_F(StationTest, OppositeTrainRadiiFollowTheLevel) {
  // FarmLand is the only row whose two radii differ. EnglishCountry's 0 still accepts a station at
  // exactly the train's place, because the bound is inclusive; 0.25 more is refused.
  const RadiusCase cases[] = {
      {"FarmLand", 5, 10},      {"AirportRun", 10, 10},  {"Subway", 4, 4},  {"MountainTrail", 15, 15},
      {"EnglishCountry", 0, 0}, {"IndianScene", 30, 30}, {"Japan", 10, 10}, {"Desert", 5, 5},
  };
  Prefs::SetString("OppositeTrain", "True");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TrainSceneOptions options;
    options.level = c.level;
    options.opposite = true;
    Load(options);
    TrainController& other = *scene.opposite;
    Coaches(other);
    other.CurrentSpeed = 25.0f;  // an opposite train's test ignores speed and doors
    StationAt(other, c.passenger);
    EXPECT_TRUE(other.SpawnPassenger());
    StationAt(other, c.passenger + 0.25f);
    EXPECT_FALSE(other.SpawnPassenger());
    StationAt(other, c.opposite);
    EXPECT_TRUE(other.SpawnPassengerOpposite());
    StationAt(other, c.opposite + 0.25f);
    EXPECT_FALSE(other.SpawnPassengerOpposite());
    // The player's train uses 80 for the opposite test, whatever the level.
    StationAt(Train(), 80.0f);
    EXPECT_TRUE(Train().SpawnPassengerOpposite());
  }
}

TEST_F(StationTest, MissingLevelNameOrTriggersAreLogged) {
  Prefs::SetString("OppositeTrain", "True");
  TrainSceneOptions options;
  options.opposite = true;
  Load(options);
  TrainController& other = *scene.opposite;
  Coaches(other);
  other.CurrentLevelName.clear();
  // 79 lies far outside FarmLand's radii of 5 and 10, so the true answers below show that an empty
  // level name falls back to a wider one.
  StationAt(other, 79.0f);
  EXPECT_TRUE(other.SpawnPassenger());
  EXPECT_TRUE(other.SpawnPassengerOpposite());
  EXPECT_EQ(Log::Count("TrainController.SpawnPassenger found null CurrentLevelName"), 1u);
  EXPECT_EQ(Log::Count("TrainController.SpawnPassengerOpposite found null CurrentLevelName"), 1u);

  other.StationTriggers.reset();
  EXPECT_FALSE(other.SpawnPassenger());
  EXPECT_FALSE(other.SpawnPassengerOpposite());
  EXPECT_EQ(Log::Count("Train Controller.SpawnPassenger Found null StationTriggers"), 1u);
  EXPECT_EQ(Log::Count("Train Controller.SpawnPassengerOpposite Found null StationTriggers"), 1u);
  // Refills the list dropped above. Train and station have not moved, so the distance is still 79
  // and the answer returns to true.
  other.FindStationTriggers();
  EXPECT_TRUE(other.SpawnPassengerOpposite());
}

TEST_F(StationTest, DoorButtonsShowOnlyToAStandingPassengerTrain) {
  Load();
  TrainController& t = Train();
  auto makeButton = [&](const char* name) {
    GameObject* go = world.CreateGameObject(name);
    go->AddComponent<ui::Image>();
    return go->AddComponent<Button>();
  };
  t.DoorOpenButton = makeButton("DoorButton");
  t.DoorOpenButtonOld = makeButton("DoorButtonOld");
  t.DoorOpenSprite = Picture::Solid("DoorOpen", 2, 2, Color32{});
  t.DoorCloseSprite = Picture::Solid("DoorClose", 2, 2, Color32{});
  auto face = [](const Handle<Button>& b) { return b->GetComponent<ui::Image>()->sprite; };
  Coaches(t);
  t.StartStopped();
  Frames(1);
  EXPECT_TRUE(t.DoorOpenButton->gameObject()->activeSelf());
  t.ToggleDoorOpen();
  EXPECT_TRUE(t.DoorOpen);
  EXPECT_EQ(face(t.DoorOpenButton), t.DoorCloseSprite);
  EXPECT_EQ(face(t.DoorOpenButtonOld), t.DoorCloseSprite);
  t.GoFaster();  // 0.5: moving
  // The frame notices the motion: it shuts the doors, restores the open picture and hides both
  // buttons.
  Frames(1);
  EXPECT_FALSE(t.DoorOpen);
  EXPECT_EQ(face(t.DoorOpenButton), t.DoorOpenSprite);
  EXPECT_FALSE(t.DoorOpenButton->gameObject()->activeSelf());
  EXPECT_FALSE(t.DoorOpenButtonOld->gameObject()->activeSelf());

  // A freight train hides the buttons and leaves the doors as they are.
  t.StartStopped();
  t.ToggleDoorOpen();
  t.CarIndex = 0;
  t.ChangeCars();
  // Moving shut the doors of the coach train above; with the freight set the same step leaves them
  // open.
  t.GoFaster();
  Frames(1);
  EXPECT_TRUE(t.DoorOpen);
  EXPECT_FALSE(t.DoorOpenButton->gameObject()->activeSelf());
}

TEST_F(StationTest, LeavingStoresTotalsTruncated) {
  Load();
  TrainController::Score = 12.9f;
  TrainController::DistanceTraveled = 3.99f;
  TrainController::Crashes = 2;
  bool left = false;
  TrainSeams::Get().sceneLoading.ShowInterstitialAndLeave = [&](TrainController&) { return left = true; };
  Train().BackToMenu();
  EXPECT_TRUE(left);
  // 12.9 and 3.99 lose their fraction; rounding would store 13 and 4.
  EXPECT_EQ(Prefs::GetInt("Score"), 12);
  EXPECT_EQ(Prefs::GetInt("DistanceTraveled"), 3);
  EXPECT_EQ(Prefs::GetInt("Crashes"), 2);
  EXPECT_EQ(Prefs::GetString("LevelRequested"), "Menu3d");
}

TEST_F(StationTest, LeavingWithoutTheLoaderGoesStraightToTheMenu) {
  Load();
  // The fixture left the seams empty, so no function for leaving is set. The menu has to be
  // registered here because Load registers only the level.
  world.scenes().Register("Menu3d", [](World&) {});
  Train().BackToMenu();
  Frames(1);
  EXPECT_EQ(world.scenes().activeSceneName(), "Menu3d");
}

}  // namespace
}  // namespace fp::testing
