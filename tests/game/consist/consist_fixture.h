// A small driving level for the consist and junction suites: the loop-and-siding track (a closed
// "MainSpline" of radius 100 with a siding from P1 to P3), the player's engine on it, and one
// car set of three cars with its CartSpacer, each vehicle obeying the junction choice.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/consist/cart_spacer.h"
#include "game/consist/consist_seams.h"
#include "game/consist/couple_controller.h"
#include "game/consist/double_engine_controller.h"
#include "game/progress/achievement_status.h"
#include "game/track/connection_controller.h"
#include "game/track/connection_handler.h"
#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/spline/spline.h"
#include "tests/platform/spline/track_fixture.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

// What the level is made of.
struct ConsistOptions {
  std::string level = "FarmLand";
  int cars = 3;
  float distance = 10.0f;            // CartSpacer.Distance
  float initOffset = 2.0f;           // CartSpacer.InitDistanceOffset
  float enginePosition = 300.0f;     // where the engine starts on the main line
  float rearCouplerBehind = 5.0f;    // the last car's rear coupler, behind the car's centre
  int selectedEngine = 9;            // roster index of the engine (9 has no table entries)
  float trackWidth = 1.0f;           // that engine's gauge
  float backCoupleDistance = 14.0f;  // that engine's back coupling reach
  float sizeOffset = 0.0f;           // that engine's SizeOffset
};

// Handles to what was built.
struct ConsistScene {
  Handle<TrainController> train;
  Handle<SplineFollower> engine;
  Handle<CoupleController> couple;
  Handle<CartSpacer> spacer;
  Handle<GameObject> carSet;
  Handle<GameObject> rearCoupler;
  Handle<ConnectionController> junction;
  std::vector<Handle<SplineFollower>> cars;
  Spline* main = nullptr;
  Spline* siding = nullptr;
};

inline ConsistScene BuildConsistScene(World& world, const ConsistOptions& o) {
  ConsistScene out;
  world.BeginBatch();
  LoopAndSiding track(world);
  out.main = track.main;
  out.siding = track.siding;

  std::vector<RosterRow> rows(train::kRosterSize);
  for (int i = 0; i < train::kRosterSize; ++i) {
    rows[static_cast<size_t>(i)].Index = i;
    rows[static_cast<size_t>(i)].Id = "Engine" + std::to_string(i);
  }
  RosterRow& chosen = rows[static_cast<size_t>(o.selectedEngine)];
  chosen.TrackWidth = o.trackWidth;
  chosen.BackCoupleDistance = o.backCoupleDistance;
  chosen.SizeOffset = o.sizeOffset;
  GameObject* infoObject = world.CreateGameObject("TrainInfo");
  auto* info = infoObject->AddComponent<TrainInfo>();
  info->TrainInformation = BuildRosterObjects(rows, infoObject->transform());

  GameObject* junctionObject = world.CreateGameObject("JunctionButton");
  auto* junction = junctionObject->AddComponent<ConnectionController>();
  out.junction = junction;

  GameObject* player = world.CreateGameObject("PlayerTrain");
  player->SetTag("Player");
  auto* walker = player->AddComponent<SplineFollower>();
  walker->SetSpline(track.main);
  walker->SetPosition(o.enginePosition);
  player->AddComponent<ConnectionHandler>();
  auto* train = player->AddComponent<TrainController>();
  train->SplineWalkerNew = walker;
  train->TrainInformation = info;
  train->SelectedEngine = o.selectedEngine;
  info->Engine = train;
  out.couple = player->AddComponent<CoupleController>();
  junction->Train = train;

  GameObject* set = world.CreateGameObject("CarSet");
  auto* spacer = set->AddComponent<CartSpacer>();
  spacer->trainController = train;
  spacer->Distance = o.distance;
  spacer->InitDistanceOffset = o.initOffset;
  float place = o.enginePosition - (o.distance - o.sizeOffset + o.initOffset);
  for (int c = 0; c < o.cars; ++c) {
    GameObject* car = world.CreateGameObject("Car" + std::to_string(c), set->transform());
    auto* follower = car->AddComponent<SplineFollower>();
    follower->SetSpline(track.main);
    follower->SetPosition(place);
    car->AddComponent<ConnectionHandler>();
    spacer->Carts.emplace_back(follower);
    train->Carts.emplace_back(follower);
    out.cars.emplace_back(follower);
    if (c == o.cars - 1) {
      GameObject* coupler = world.CreateGameObject("RearCoupler", car->transform());
      coupler->transform()->SetLocalPosition({0, 0, -o.rearCouplerBehind});
      spacer->RearCoupler = coupler;
      out.rearCoupler = coupler;
    }
    place -= o.distance;
  }
  train->CurrentCartSpacer = spacer;
  out.spacer = spacer;
  out.carSet = set;
  out.train = train;
  out.engine = walker;
  world.EndBatch();
  return out;
}

// A test with a fresh world and store, empty seams but the consist's own, and a clean
// achievements registry.
class ConsistTest : public WorldTest {
 protected:
  ConsistTest() {
    store_ = PrefStore::InMemory();
    Prefs::Use(store_.get());
    TrainSeams::Reset();
    InstallConsistSeams();
    AchievementStatus::ResetInMemoryState();
    TrainController::Crashed = false;
    TrainController::OnChangedCars.Clear();
    TrainController::OnChangedEngine.Clear();
  }
  ~ConsistTest() override {
    TrainController::Crashed = false;
    TrainSeams::Reset();
    AchievementStatus::ResetInMemoryState();
    Prefs::Use(nullptr);
  }

  // Builds the level as the active scene and runs its first frame.
  ConsistScene& Load(ConsistOptions options = {}) {
    const std::string level = options.level;
    world.scenes().Register(level, [this, options](World& w) { scene = BuildConsistScene(w, options); });
    world.scenes().LoadSceneNow(level);
    Frames(1);
    return scene;
  }
  // Drives the train at a signed speed, as the speed steps would leave it.
  void Drive(float signedSpeed) {
    TrainController& train = *scene.train;
    train.CurrentSpeed = signedSpeed;
    scene.engine->SetDirection(signedSpeed < 0.0f ? SplineDirection::Backward : SplineDirection::Forward);
    scene.engine->SetSpeed(signedSpeed);
  }
  // The gap error of a car behind its leader along a shared spline (wrapped round a loop);
  // NaN when they are on different splines.
  static float GapError(const SplineFollower& car, const SplineFollower& leader, float spacing) {
    if (!SameSpline(car.spline(), leader.spline())) return std::nanf("");
    float e = car.position() - (leader.position() - spacing);
    const Spline& s = *car.spline();
    if (s.closed()) e -= s.length() * std::round(e / s.length());
    return e;
  }
  // The spacing between the engine and the first car.
  float FirstSpacing(const ConsistOptions& o = {}) const { return o.distance - o.sizeOffset + o.initOffset; }

  ConsistScene scene;
  std::unique_ptr<PrefStore> store_;
};

}  // namespace fp::testing
