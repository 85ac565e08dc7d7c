// A small driving level: one closed "MainSpline", a station, the player's train with an engine
// object per roster index, the fifteen tenders, the 55 car sets of one or two cars each, and the
// roster. Test suites (train, coupling, junctions) and the train benchmarks build on it, so it
// needs no test framework.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/spline/spline.h"

namespace fp::testing {

// The shipped roster, read once per test program.
inline const std::vector<RosterRow>& ShippedRosterRows() {
  static const std::vector<RosterRow> rows = [] {
    // Problems are logged by the loader; the roster tests check that there are none.
    return LoadShippedRoster().rows;
  }();
  return rows;
}

// What to build.
struct TrainSceneOptions {
  std::string level = "FarmLand";     // the scene's name
  float initialSpeed = 0.0f;          // the engine follower's speed as the scene gives it
  bool opposite = false;              // add an opposite train too
  bool withAdController = true;       // add the loader object tagged "AdController"
  Vector3 stationPosition{0, 0, 60};  // where the one station trigger stands
  std::vector<RosterRow> rows;        // the roster; the shipped one when empty
};

// Handles to what was built.
struct TrainScene {
  Handle<TrainController> train;             // the player's train
  Handle<TrainController> opposite;          // the opposite train, if asked for
  Handle<TrainInfo> info;                    // the roster component
  Handle<Spline> mainSpline;                 // the closed main line
  Handle<GameObject> station;                // the station trigger
  std::vector<Handle<SplineFollower>> cars;  // every car follower, set by set
};

// Builds the cars, tenders and engines of one train around its object.
inline void FillConsist(TrainController& train, Spline& spline, TrainScene& out) {
  GameObject* root = train.gameObject();
  for (int i = 0; i < train::kRosterSize; ++i)
    train.Engines.emplace_back(GameObject::Create("Engine" + std::to_string(i), root->transform()));
  GameObject* tenderRoot = GameObject::Create("TenderFollower");
  auto* tenderFollower = tenderRoot->AddComponent<SplineFollower>();
  tenderFollower->SetSpline(&spline);
  train.TenderController = tenderFollower;
  for (int t = 0; t < train::kTenderCount; ++t) {
    GameObject* tender =
        GameObject::Create(std::string(train::kTenderNames[static_cast<size_t>(t)]), tenderRoot->transform());
    tender->SetActive(false);
    train.Tenders[static_cast<size_t>(t)] = tender;
  }
  for (int s = 0; s < train::kCarSetCount; ++s) {
    const int count = 1 + s % 2;
    for (int c = 0; c < count; ++c) {
      GameObject* car =
          GameObject::Create(std::string(train::kCarSets[static_cast<size_t>(s)].name) + std::to_string(c));
      auto* follower = car->AddComponent<SplineFollower>();
      car->SetActive(false);
      train.CarSets[static_cast<size_t>(s)].emplace_back(car);
      train.Carts.emplace_back(follower);
      out.cars.emplace_back(follower);
    }
  }
}

// Builds the level into world (inside a batch, as a scene builder would).
inline TrainScene BuildTrainScene(World& world, const TrainSceneOptions& options) {
  TrainScene out;
  world.BeginBatch();
  GameObject* splineObject = world.CreateGameObject("MainSpline");
  auto* spline = splineObject->AddComponent<Spline>();
  const float half = 100.0f;
  spline->AddControlPoint("A", {-half, 0, -half});
  spline->AddControlPoint("B", {half, 0, -half});
  spline->AddControlPoint("C", {half, 0, half});
  spline->AddControlPoint("D", {-half, 0, half});
  spline->SetClosed(true);
  out.mainSpline = spline;

  GameObject* station = world.CreateGameObject("Station");
  station->SetTag("StationSpawnTrigger");
  station->transform()->SetPosition(options.stationPosition);
  out.station = station;

  if (options.withAdController) world.CreateGameObject("SceneLoader")->SetTag("AdController");

  GameObject* infoObject = world.CreateGameObject("TrainInfo");
  auto* info = infoObject->AddComponent<TrainInfo>();
  info->TrainInformation =
      BuildRosterObjects(options.rows.empty() ? ShippedRosterRows() : options.rows, infoObject->transform());
  out.info = info;

  auto makeTrain = [&](const char* name, bool opposite) {
    GameObject* go = world.CreateGameObject(name);
    if (!opposite) go->SetTag("Player");
    auto* walker = go->AddComponent<SplineFollower>();
    walker->SetSpline(spline);
    walker->SetSpeed(options.initialSpeed);
    auto* train = go->AddComponent<TrainController>();
    train->IsOppositeTrain = opposite;
    train->SplineWalkerNew = walker;
    train->TrainInformation = info;
    FillConsist(*train, *spline, out);
    return train;
  };
  out.train = makeTrain("PlayerTrain", false);
  info->Engine = out.train;
  if (options.opposite) out.opposite = makeTrain("OppositeTrain", true);
  world.EndBatch();
  return out;
}

}  // namespace fp::testing
