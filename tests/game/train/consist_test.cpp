// Engine and car-set steps: skips, wrap-around, bonuses, presets, tenders and the subway order.
#include <gtest/gtest.h>

#include "tests/game/train/train_fixture.h"
#include "tests/game/train/views_fixture.h"

namespace fp::testing {
namespace {

// Steps a loaded train through its engines and car sets and checks what is shown after each step.
// A test sets the selected engine or car index, calls the change method, and reads the index, the
// active objects and the followers. Because a change steps on from the stored index, a test sets
// the index before the one it wants. Changing the engine also picks a car set, so engine tests
// check cars as well, while changing cars leaves the engine alone.
class ConsistTest : public TrainTest {
 protected:
  // Shows an engine the way callers do: one below, then the step.
  void Show(int index) {
    Train().SelectedEngine = index - 1;
    Train().ChangeEngines();
  }
  int ActiveEngines() {
    int n = 0;
    // Counting every active engine, not just the selected one, catches an old engine left visible
    // after a step.
    for (const auto& e : Train().Engines) n += e->activeSelf() ? 1 : 0;
    return n;
  }
  int ActiveSets() {
    int n = 0;
    // Only the first car of each set is looked at; it stands for the whole set.
    for (const auto& set : Train().CarSets) n += set.front()->activeSelf() ? 1 : 0;
    return n;
  }
};

// The set each engine brings along (kNone: the one after the set shown before).
constexpr int kSetShown[70] = {15, 19, 4,  3,  20, 41, 4,  3,  46, 9,  1,  53, 22, 2,  0,  10, 5,  22,
                               7,  8,  11, 21, 30, 40, 6,  0,  16, 18, 0,  23, 14, 4,  26, 26, 26, 26,
                               26, 26, 26, 0,  -1, 3,  9,  27, 28, 10, 0,  31, 32, 33, 34, 35, 36, 37,
                               38, 39, 42, 4,  22, 43, 45, 44, 28, 48, 49, 50, 30, 52, 23, 53};

TEST_F(ConsistTest, EachEngineShowsItsSetAndTender) {
  Load();
  // Engines outside this list must have their tender hidden, so going through the roster in order
  // also shows that a tender is put away again.
  const std::set<int> withTender{2, 12, 17, 24, 25, 28, 30, 31, 41, 42, 46, 53};
  for (int i = 0; i < 70; ++i) {
    if ((i >= 32 && i <= 37) || i == 40) continue;  // toy trains are skipped outside the toy level
    SCOPED_TRACE(i);
    // The step skips the toy trains by itself: for 38 it starts at 37 and for 41 at 40, and both
    // still land on the engine asked for.
    Show(i);
    ASSERT_EQ(Train().SelectedEngine, i);
    EXPECT_EQ(Train().CarIndex, kSetShown[i]);
    EXPECT_TRUE(Train().CarSets[static_cast<size_t>(kSetShown[i])].front()->activeSelf());
    EXPECT_EQ(ActiveEngines(), 1);
    EXPECT_EQ(ActiveSets(), 1);
    EXPECT_EQ(Train().GetTenderActive(), withTender.count(i) == 1);
    EXPECT_TRUE(scene.info->TrainInformation[static_cast<size_t>(i)]->Driven);
  }
}

TEST_F(ConsistTest, ToyTrainsPullOnlyToySetsInTheToyLevel) {
  TrainSceneOptions options;
  options.level = "KidsScene";
  Load(options);
  // Engines 34 and 37 pull set 25, the others set 24.
  const std::pair<int, int> shown[] = {{32, 24}, {33, 24}, {34, 25}, {35, 24}, {36, 24}, {37, 25}};
  for (auto [engine, set] : shown) {
    Show(engine);
    EXPECT_EQ(Train().CarIndex, set) << engine;
  }
  EXPECT_EQ(Train().GetTenderActive(), false);
  Show(34);
  EXPECT_TRUE(Train().Tenders[10]->activeSelf()) << "ToyTenderRed";
  // Browsing the cars alternates between the two toy sets.
  Train().ChangeCars();
  EXPECT_EQ(Train().CarIndex, 24);
  Train().ChangeCars();
  EXPECT_EQ(Train().CarIndex, 25);
  Train().ChangeCars();
  EXPECT_EQ(Train().CarIndex, 24);
}

struct StepCase {
  const char* level;
  int from, to;
};

TEST_F(ConsistTest, EngineStepSkipsAndWraps) {
  // The same index steps differently by level. FarmLand jumps over 32 to 37 and 40, while
  // KidsScene stays within exactly those and goes from 40 back to 32.
  const StepCase cases[] = {
      {"FarmLand", 31, 38},  {"FarmLand", 39, 41},  {"FarmLand", 69, 0},   {"FarmLand", 8, 9},
      {"KidsScene", 37, 40}, {"KidsScene", 40, 32}, {"KidsScene", 35, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " from " + std::to_string(c.from));
    TrainSceneOptions options;
    options.level = c.level;
    Load(options);
    Train().SelectedEngine = c.from;
    Train().ChangeEngines();
    EXPECT_EQ(Train().SelectedEngine, c.to);
  }
}

TEST_F(ConsistTest, WrapBonusesAreGivenOncePerLevel) {
  Load();
  const float score = TrainController::Score;
  // Selects 69 and steps on, which wraps to engine 0 and pays one point. The same wrap a second
  // time pays nothing.
  Show(70);  // past the last engine
  EXPECT_EQ(Train().SelectedEngine, 0);
  EXPECT_FLOAT_EQ(TrainController::Score, score + 1.0f);
  Show(70);
  EXPECT_FLOAT_EQ(TrainController::Score, score + 1.0f);

  // Engines preset to 99 wrap the car index to set 0 and earn the car bonus the first time.
  for (int engine : {14, 25, 28, 39, 46}) {
    Show(engine);
    EXPECT_EQ(Train().CarIndex, 0) << engine;
  }
  EXPECT_FLOAT_EQ(TrainController::Score, score + 2.0f);

  TrainSceneOptions kids;
  kids.level = "KidsScene";
  Load(kids);
  const float kidsScore = TrainController::Score;
  // The toy level has seven engines, 32 to 37 and 40, so 20 steps go round them more than once
  // without earning a wrap bonus.
  for (int i = 0; i < 20; ++i) Train().ChangeEngines();
  EXPECT_FLOAT_EQ(TrainController::Score, kidsScore) << "the toy level never wraps past the roster";
}

TEST_F(ConsistTest, CarStepSkipsTheToySets) {
  Load();
  // From 23 the step passes over the toy sets 24 and 25 to 26; 54 is the last set and wraps to 0.
  const std::pair<int, int> steps[] = {{23, 26}, {26, 27}, {54, 0}, {0, 1}};
  for (auto [from, to] : steps) {
    Train().CarIndex = from;
    Train().ChangeCars();
    EXPECT_EQ(Train().CarIndex, to) << from;
    EXPECT_EQ(ActiveSets(), 1);
  }
  // Leaving set 25 depends on the engine: with 38 selected the step lands on 26, with 12 it lands
  // on 27.
  Train().SelectedEngine = 38;
  Train().CarIndex = 25;
  Train().ChangeCars();
  EXPECT_EQ(Train().CarIndex, 26) << "only the RegioPanter takes its own set out of the toy crane";
  Train().SelectedEngine = 12;
  Train().CarIndex = 25;
  Train().ChangeCars();
  EXPECT_EQ(Train().CarIndex, 27);
}

TEST_F(ConsistTest, CarStepOnTheToyLineKeepsToTheToySets) {
  TrainSceneOptions kids;
  kids.level = "KidsScene";
  Load(kids);
  Train().SelectedEngine = 33;
  // Set 24 leads to 25 and all the other starting points lead to 24. That includes ordinary sets
  // such as 0, and 54, which does not wrap to 0 here.
  const std::pair<int, int> steps[] = {{24, 25}, {25, 24}, {0, 24}, {23, 24}, {54, 24}};
  for (auto [from, to] : steps) {
    Train().CarIndex = from;
    Train().ChangeCars();
    EXPECT_EQ(Train().CarIndex, to) << from;
    EXPECT_EQ(ActiveSets(), 1);
  }
}

TEST_F(ConsistTest, ShuntingYardAlwaysShowsTheEmptySet) {
  TrainSceneOptions options;
  options.level = "ShuntingYard";
  Load(options);
  // On the default line engine 2 brings set 4 and engine 12 set 22; here the level overrides the
  // engine's own choice.
  for (int engine : {2, 12, 38, 55, 62}) {
    Show(engine);
    EXPECT_EQ(Train().CarIndex, 28) << engine;
  }
}

TEST_F(ConsistTest, EngineChangeAtSpeedSlowsOnlyTheFollower) {
  Load();
  Train().CurrentSpeed = 45.0f;
  Train().SplineWalkerNew->SetSpeed(45.0f);
  Show(12);
  // Only the followers of engine and cars drop to 36. CurrentSpeed keeps 45, so the next GoSlower
  // takes 0.5 from that and hands 44.5 on: the train speeds up again from 36.
  EXPECT_FLOAT_EQ(Train().SplineWalkerNew->speed(), 36.0f);
  EXPECT_FLOAT_EQ(Train().CurrentSpeed, 45.0f);
  for (const auto& car : scene.cars) EXPECT_FLOAT_EQ(car->speed(), 36.0f);
  Train().GoSlower();
  EXPECT_FLOAT_EQ(Train().SplineWalkerNew->speed(), 44.5f) << "the next step hands the kept speed on";
}

TEST_F(ConsistTest, SlowEnginesStartAtWalkingPaceWithRealSpeed) {
  Prefs::SetString("RealSpeed", "True");
  Load();
  for (int engine : {60, 62}) {
    // Set again for each engine, so that the 2 below must come from this change and not from the
    // one before.
    Train().CurrentSpeed = 20.0f;
    Show(engine);
    EXPECT_FLOAT_EQ(Train().CurrentSpeed, 2.0f) << engine;
    EXPECT_FLOAT_EQ(Train().SplineWalkerNew->speed(), 2.0f) << engine;
  }
}

TEST_F(ConsistTest, TendersAndCarsAreSeatedOnTheEngineSpline) {
  Load();
  GameObject* branchObject = world.CreateGameObject("Branch");
  auto* branch = branchObject->AddComponent<Spline>();
  branch->AddControlPoint("A", {0, 0, 300});
  branch->AddControlPoint("B", {0, 0, 500});
  Show(30);
  Train().SplineWalkerNew->SetSpline(branch);
  // Engine 30 is shown again after the train moved to the branch, and its tender still stays on
  // the main line. Engine 2 then takes its tender and its set 4 over to the branch.
  Show(30);
  EXPECT_EQ(Train().TenderController->spline(), scene.mainSpline.get()) << "the Baldwin's tender keeps its spline";
  Show(2);
  EXPECT_EQ(Train().TenderController->spline(), branch);
  for (const auto& car : Train().CarSets[4]) EXPECT_EQ(car->GetComponent<SplineFollower>()->spline(), branch);
}

TEST_F(ConsistTest, ChangeEventsFire) {
  Load();
  int engines = 0, cars = 0;
  TrainController::OnChangedEngine.Add([&] { ++engines; });
  TrainController::OnChangedCars.Add([&] { ++cars; });
  Train().ChangeEngines();
  EXPECT_EQ(engines, 1);
  // An engine change brings its cars along and so fires both events once; a car change fires only
  // its own.
  EXPECT_EQ(cars, 1);
  Train().ChangeCars();
  EXPECT_EQ(engines, 1);
  EXPECT_EQ(cars, 2);
}

TEST_F(ConsistTest, SubwayUnitsCycleInTheirOrder) {
  TrainSceneOptions options;
  options.level = "Subway";
  TrainViews* views = nullptr;
  Load(options, [&](World& w) { views = AddViewObjects(w, *scene.train); });
  Show(13);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    // All cab cameras are switched off before each step, so an inside view found active was
    // switched on by that step.
    for (std::string_view camera : train::kCabCameras) views->SetActive(camera, false);
    Train().ChangeEnginesSubway();
    seen.push_back(Train().SelectedEngine);
    const std::string_view inside = train::kInsideCabViews[static_cast<size_t>(seen.back())].camera;
    EXPECT_TRUE(views->Find(inside)->activeSelf()) << "the inside view of unit " << seen.back();
  }
  EXPECT_EQ(seen, (std::vector<int>{19, 20, 47, 48, 13}));
  // The ordinary step can still select an engine outside the cycle here, which is how the subway
  // step gets one it must ignore.
  Show(9);
  Train().ChangeEnginesSubway();
  EXPECT_EQ(Train().SelectedEngine, 9) << "not a subway unit: nothing happens";
}

TEST_F(ConsistTest, FreightSetsMakeAFreightTrain) {
  Load();
  Train().SelectedEngine = 38;  // so the step out of set 25 lands on 26
  for (int set = 0; set < 55; ++set) {
    if (set == 24 || set == 25) continue;
    // Starts one set below the wanted one, so set 0 is reached from -1. Sets 24 and 25 are left
    // out because the step passes over them in this level.
    Train().CarIndex = set - 1;
    Train().ChangeCars();
    ASSERT_EQ(Train().CarIndex, set);
    EXPECT_EQ(Train().IsPassengerTrain(), !train::kCarSets[static_cast<size_t>(set)].freight) << set;
  }
  for (const auto& set : Train().CarSets) Train().HideCars(set);
  EXPECT_TRUE(Train().IsPassengerTrain()) << "no set shown";
}

TEST_F(ConsistTest, HeldShuntingCarsAreLetGoWhenTheCarsChange) {
  Load();
  GameObject* car = world.CreateGameObject("Loose");
  car->SetTag("ShuntingCar");
  auto* follower = car->AddComponent<SplineFollower>();
  follower->SetSpline(scene.mainSpline);
  follower->SetPosition(100.0f);
  follower->SetSpeed(3.0f);
  bool released = false;
  auto& spacing = TrainSeams::Get().spacing;
  // The hooks stand in for the code that holds loose cars: one claims the car by its name, the
  // other only notes that it was let go.
  spacing.IsHeldLooseCar = [](GameObject& g) { return g.name == "Loose"; };
  spacing.ReleaseLooseCar = [&](GameObject&) { released = true; };
  Train().ChangeCars();
  EXPECT_TRUE(released);
  EXPECT_FLOAT_EQ(follower->speed(), 0.0f);
  // Besides being stopped, the car has moved from 100 to 60 units before the end of the line.
  EXPECT_NEAR(follower->position(), scene.mainSpline->length() - 60.0f, 1e-3);
}

}  // namespace
}  // namespace fp::testing
