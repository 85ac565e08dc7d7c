// The player's train in a shipped level: every object the views and the consist look for is
// there by name and tag, the train drives along MainSpline with its cars at their gaps, an
// engine change shows the new engine with its own car set, and the game's install leaves no
// hook between the layers empty.
#include <gtest/gtest.h>

#include <cmath>

#include "content/install.h"
#include "content/levels/level_features.h"
#include "content/levels/level_scenes.h"
#include "content/props/props_feature.h"
#include "content/train/level_train.h"
#include "game/consist/car_couple_status.h"
#include "game/consist/cart_spacer.h"
#include "game/consist/consist_seams.h"
#include "game/consist/couple_controller.h"
#include "game/consist/reach_tables.h"
#include "game/train/firebox.h"
#include "game/train/seams.h"
#include "game/train/sound_manager.h"
#include "game/train/train_views.h"
#include "game/ui/gui_controller.h"
#include "game/ui/gui_seams.h"
#include "game/weather/weather.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "tests/game/ui/gui_fixture.h"

namespace fp::content {
namespace {

// Every view object the cab and camera views switch, by name.
const std::vector<std::string>& ViewNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{"CameraMain",
                               "FrontCamera",
                               "TopCamera",
                               "CameraRear",
                               "GroundCamera",
                               "AllCabs",
                               "CameraCoachPoland",
                               "CabCoachPoland",
                               "CabCoachModern",
                               "CabMetrovagon",
                               "FillerMetrovagon",
                               "CameraWagonR160",
                               "CameraWagonGreen",
                               "CameraWagonYellow",
                               "CameraWagonBlue",
                               "CameraWagonBlueStripe",
                               "CameraWagonLightBlueBR",
                               "CameraWagonMetro",
                               "CameraWagonCTA",
                               "CameraWagonBombardierTalent",
                               "CameraWagonICC225",
                               "CameraWagonAcela",
                               "CameraWagonSP4449",
                               "CameraWagonSantaFe",
                               "CameraWagonSantaFe2",
                               "CameraSmallWagon",
                               "CameraWagonShinkansen",
                               "CameraWagonPacificSurfliner",
                               "CameraWagonPacificSurflinerAlt",
                               "CameraWagonIndianRailWagon"};
    for (const EngineViewRow& row : kEngineViews)
      for (std::string_view name : {row.camera, row.cab, row.hood})
        if (!name.empty()) n.emplace_back(name);
    return n;
  }();
  return names;
}

class LevelTrainTest : public testing::GuiTest {
 protected:
  // Every subsystem installed, as the program reads the shipped levels.
  LevelTrainTest() { InstallGame(); }

  // `dressed`: with every subsystem's dressing, as the game builds it.
  void LoadShippedLevel(const std::string& scene, bool dressed = false) {
    const auto place = [this](World& w, GameObject& level) { placed = PlaceTrainInLevel(w, level); };
    const auto errors = RegisterLevelScenes(world, [place, dressed](World& w, GameObject& level) {
      if (dressed)
        DressLevel(w, level, place);
      else
        place(w, level);
    });
    ASSERT_TRUE(errors.empty()) << errors.front();
    world.scenes().LoadSceneNow(scene);
    Frames(1);
    ASSERT_TRUE(placed.Player.Train);
  }

  TrainController& Player() { return *placed.Player.Train; }

  // The follower of each car of the shown set, next to the engine first.
  std::vector<SplineFollower*> ShownCars() {
    // Flattens the set at CarIndex: its entries in order, and within each entry the spacer's cars
    // in order. The pointers are borrowed, and the list describes the set shown now, so it has to
    // be fetched again after an engine change.
    std::vector<SplineFollower*> cars;
    for (const auto& entry : Player().CarSets[static_cast<size_t>(Player().CarIndex)])
      for (const auto& car : entry->GetComponent<CartSpacer>()->Carts) cars.push_back(car.get());
    return cars;
  }

  LevelTrain placed;
};

TEST_F(LevelTrainTest, TheTreeHasEveryViewObjectConsistPieceAndTag) {
  LoadShippedLevel("EnglishCountry");
  for (const std::string& name : ViewNames()) {
    auto it = placed.Player.Views.find(name);
    ASSERT_NE(it, placed.Player.Views.end()) << name;
    ASSERT_TRUE(it->second) << name;
    EXPECT_EQ(it->second->name, name);
  }
  EXPECT_NE(placed.Player.Views.at("HoodDash9")->GetComponent<MeshRenderer>(), nullptr);

  TrainController& train = Player();
  EXPECT_TRUE(train.gameObject()->CompareTag("Player"));
  EXPECT_NE(train.GetComponent<CoupleController>(), nullptr);
  ASSERT_TRUE(train.CameraMain);
  EXPECT_TRUE(train.CameraMain->CompareTag("MainCamera"));
  EXPECT_NE(train.CameraMain->GetComponent<AudioListener>(), nullptr);
  EXPECT_EQ(Camera::main(), train.CameraMain->GetComponent<Camera>());
  EXPECT_TRUE(train.FrontCamera);

  ASSERT_EQ(train.Engines.size(), 70u);
  for (size_t t = 0; t < train.Tenders.size(); ++t) EXPECT_EQ(train.Tenders[t]->name, train::kTenderNames[t]);
  for (int s = 0; s < train::kCarSetCount; ++s) {
    const auto& set = train.CarSets[static_cast<size_t>(s)];
    ASSERT_EQ(set.size(), 1u) << s;
    EXPECT_EQ(set.front()->name, train::kCarSets[static_cast<size_t>(s)].name);
    auto* spacer = set.front()->GetComponent<CartSpacer>();
    ASSERT_NE(spacer, nullptr) << s;
    EXPECT_FALSE(spacer->Carts.empty());
    EXPECT_EQ(set.front()->GetComponent<CarCoupleStatus>() != nullptr, train::kCarSets[static_cast<size_t>(s)].freight)
        << s;
    for (const auto& car : spacer->Carts) EXPECT_TRUE(car->gameObject()->CompareTag("Cars"));
  }

  GameObject* doubles = GameObject::FindWithTag("DoubleEngine");
  ASSERT_NE(doubles, nullptr);
  ASSERT_TRUE(placed.Player.DoubleEngines);
  const auto& seconds = placed.Player.DoubleEngines->DoubleEngines;
  ASSERT_EQ(seconds.size(), 70u);
  int blanks = 0;
  for (const auto& second : seconds) blanks += second->CompareTag("Blank") ? 1 : 0;
  EXPECT_EQ(blanks, 70 - static_cast<int>(kDoubleHeaded.size()));
  // The opposite train carries models only: the views are the player's alone.
  ASSERT_TRUE(placed.Opposite.Train);
  EXPECT_TRUE(placed.Opposite.Train->IsOppositeTrain);
  EXPECT_TRUE(placed.Opposite.Views.empty());
}

TEST_F(LevelTrainTest, OnlyTheShownVehiclesHaveTheirModelsBuilt) {
  LoadShippedLevel("EnglishCountry");
  // The engine the scene is saved with (9) and the one the level shows (12), nothing else.
  std::vector<int> built;
  // Passing true includes inactive objects, without which a model built on a hidden engine would
  // go unseen. An index is added once per built model, so the expected list also requires exactly
  // one built model on each of the two engines.
  for (int i = 0; i < train::kRosterSize; ++i)
    for (LazyModel* model : Player().Engines[static_cast<size_t>(i)]->GetComponentsInChildren<LazyModel>(true))
      if (model->Built) built.push_back(i);
  EXPECT_EQ(built, (std::vector<int>{9, 12}));
  EXPECT_TRUE(Player().Engines[12]->activeSelf());
  EXPECT_TRUE(Player().Tenders[1]->GetComponent<LazyModel>()->Built);
  EXPECT_FALSE(Player().Tenders[0]->GetComponent<LazyModel>()->Built);
}

TEST_F(LevelTrainTest, TheTrainDrivesAlongMainSplineWithItsCarsAtTheirGaps) {
  LoadShippedLevel("EnglishCountry");
  SplineFollower& engine = *Player().SplineWalkerNew;
  ASSERT_EQ(engine.spline()->splineName(), "MainSpline");
  const float start = engine.position();
  RunFor(10.0);
  EXPECT_GT(Player().CurrentSpeed, 5.0f);
  EXPECT_GT(engine.position() - start, 40.0f);
  EXPECT_EQ(engine.spline()->splineName(), "MainSpline");

  const auto cars = ShownCars();
  ASSERT_GE(cars.size(), 2u);
  const float length = engine.spline()->length();
  auto behind = [length](const SplineFollower& a, const SplineFollower& b) {
    float d = a.position() - b.position();
    return d - length * std::round(d / length);
  };
  const CartSpacer& spacer =
      *Player().CarSets[static_cast<size_t>(Player().CarIndex)].front()->GetComponent<CartSpacer>();
  for (size_t i = 1; i < cars.size(); ++i) EXPECT_NEAR(behind(*cars[i - 1], *cars[i]), spacer.Distance, 0.5f) << i;
  // The first car hangs behind the tender, which hangs behind the engine.
  const SplineFollower& tender = *Player().TenderController;
  EXPECT_NEAR(behind(engine, tender), consist::kTenderSpacing, 0.5f);
  EXPECT_GT(behind(tender, *cars[0]), 0.0f);
  for (SplineFollower* car : cars) EXPECT_EQ(car->spline(), engine.spline());
}

TEST_F(LevelTrainTest, ChangingTheEngineShowsTheNewEngineAndItsCarSet) {
  LoadShippedLevel("EnglishCountry");
  // The starting engine is asserted because the indices below depend on it: one tap moves from 12
  // to 13.
  ASSERT_EQ(Player().SelectedEngine, 12);
  Tap("EngineButton");
  ASSERT_EQ(Player().SelectedEngine, 13);
  EXPECT_FALSE(Player().Engines[12]->activeInHierarchy());
  EXPECT_TRUE(Player().Engines[13]->activeInHierarchy());
  // Engine 13 has no model built when the level loads, as the test above shows, so this model must
  // have been made by the change itself.
  EXPECT_TRUE(Player().Engines[13]->GetComponentInChildren<LazyModel>()->Built);
  EXPECT_FALSE(Player().GetTenderActive());
  ASSERT_EQ(Player().CarIndex, 2);  // the R160 brings the subway cars
  const auto& subways = Player().CarSets[2].front();
  EXPECT_TRUE(subways->activeInHierarchy());
  for (const auto& car : subways->GetComponent<CartSpacer>()->Carts) EXPECT_TRUE(car->GetComponent<LazyModel>()->Built);
  EXPECT_FALSE(Player().CarSets[22].front()->activeInHierarchy());
}

TEST_F(LevelTrainTest, TheInstallFillsEveryHookOfEverySeam) {
  TrainSeams::Reset();
  GuiSeams::Reset();
  SoundManager::InterstitialShowing = nullptr;
  SoundManager::StandsUncoupled = nullptr;
  SoundManager::DemandedSpeed = nullptr;
  TrainViews::OnEnteredCab = nullptr;
  OpenSteamEngineFurnace::EarnAchievement = nullptr;
  OpenSteamEngineFurnace::CountOpening = nullptr;
  InstallGame();
  for (const auto& [name, filled] : TrainSeams::Get().Hooks())
    EXPECT_TRUE(filled) << "train seam " << name << " is empty";
  for (const auto& [name, filled] : GuiSeams::Get().Hooks())
    EXPECT_TRUE(filled) << "interface seam " << name << " is empty";
  EXPECT_TRUE(SoundManager::InterstitialShowing) << "SoundManager::InterstitialShowing is empty";
  EXPECT_TRUE(SoundManager::StandsUncoupled) << "SoundManager::StandsUncoupled is empty";
  EXPECT_TRUE(SoundManager::DemandedSpeed) << "SoundManager::DemandedSpeed is empty";
  EXPECT_TRUE(TrainViews::OnEnteredCab) << "TrainViews::OnEnteredCab is empty";
  EXPECT_TRUE(OpenSteamEngineFurnace::EarnAchievement) << "OpenSteamEngineFurnace::EarnAchievement is empty";
  EXPECT_TRUE(OpenSteamEngineFurnace::CountOpening) << "OpenSteamEngineFurnace::CountOpening is empty";
}

// Filled is not enough: a hook filled with the wrong operation passes the check above. These are
// driven through the control the player reaches them by (the car spacing and coupling hooks are
// driven by the test of the train running with its cars).
TEST_F(LevelTrainTest, TheInstalledHooksDoTheirWorkFromTheirRealCallers) {
  LoadShippedLevel("EnglishCountry", true);
  GUIController* gui = world.FindObjectOfType<GUIController>();
  ASSERT_NE(gui, nullptr);

  SoundManager* voice = Player().Engines[12]->GetComponent<SoundManager>();
  ASSERT_NE(voice, nullptr);
  ASSERT_TRUE(voice->HornHoldSource);
  // The horn button holds the horn for as long as it is pressed (a tap gives the short horn): its
  // own source sounds, which neither the bell nor the brake plays through.
  ASSERT_FALSE(voice->HornHoldSource->isPlaying());
  Tap("HornButton");
  EXPECT_TRUE(voice->HornHoldSource->isPlaying()) << "the horn button does not sound the engine's horn";

  ASSERT_EQ(weather::StateName(*gui), "day");
  Tap("WeatherButton");
  EXPECT_EQ(weather::StateName(*gui), "rain") << "weather.ToggleWeather does not step the weather";

  const Camera* shown = Camera::main();
  Tap("CameraButton");
  EXPECT_NE(Camera::main(), shown) << "the camera button does not change the view";

  gui->BreaksOn = true;
  Player().GoFaster();
  EXPECT_FALSE(gui->BreaksOn) << "interface.ClearBrakeFlag does not end the braking";
}

TEST_F(LevelTrainTest, TheSandboxGetsATrainOnItsMainLineToo) {
  LoadShippedLevel("BendySandBox");
  EXPECT_EQ(Player().SplineWalkerNew->spline()->splineName(), "MainSpline");
  // The engine is looked up through SelectedEngine, so this test does not depend on which one the
  // sandbox starts with.
  EXPECT_TRUE(Player().Engines[static_cast<size_t>(Player().SelectedEngine)]->activeInHierarchy());
  RunFor(3.0);
  EXPECT_GT(Player().SplineWalkerNew->position(), 1.0f);
}

}  // namespace
}  // namespace fp::content
