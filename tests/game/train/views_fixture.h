// The view objects of a train, as a scene lays them out: every camera of the views (with a
// Camera), every cab interior, the outside parts under their engine's object (drawing), the
// metro car's cab end and filler, the coach interiors and AllCabs with two leaves, one of them
// the Challenger's cab. Put on the small train level of train_scene.h.
#pragma once

#include <string>
#include <string_view>

#include "game/train/train_controller.h"
#include "game/train/train_views.h"
#include "game/train/view_tables.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace fp::testing {

// Adds the view objects to the train (inside a build batch) and returns its TrainViews.
inline TrainViews* AddViewObjects(World& world, TrainController& train) {
  auto* views = train.gameObject()->AddComponent<TrainViews>();
  Transform* root = train.transform();
  auto object = [&](std::string_view name, Transform* parent, bool active) {
    GameObject* go = world.CreateGameObject(std::string(name), parent);
    if (!active) go->SetActive(false);
    views->Objects[std::string(name)] = go;
    return go;
  };
  auto camera = [&](std::string_view name, Transform* parent) {
    GameObject* go = object(name, parent, false);
    go->AddComponent<Camera>()->farClipPlane = 100.0f;
    return go;
  };
  for (std::string_view name : train::kCabCameras) camera(name, root);
  for (std::string_view name : train::kCoachCameras) camera(name, root);
  for (std::string_view name : {train::kRearCamera, train::kGroundCamera, train::kTopCamera}) camera(name, root);
  train.FrontCamera = camera("FrontCamera", root);
  GameObject* main = camera("CameraMain", nullptr);
  main->SetActive(true);
  train.CameraMain = main;

  for (std::string_view name : train::kCabInteriors) object(name, root, false);
  for (std::string_view name : {train::kOldCoachInterior, train::kModernCoachInterior}) object(name, root, false);
  GameObject* allCabs = object(train::kAllCabs, root, true);
  GameObject* lamps = world.CreateGameObject("CabLamps", allCabs->transform());
  world.CreateGameObject("CabLamp", lamps->transform());
  object("CabChallenger", allCabs->transform(), false);

  for (int i = 0; i < train::kRosterSize; ++i) {
    const train::InsideCabView& row = train::kInsideCabViews[static_cast<size_t>(i)];
    if (row.rule == train::HoodRule::None || views->Objects.count(row.hood)) continue;
    GameObject* hood = object(row.hood, train.Engines[static_cast<size_t>(i)]->transform(), true);
    hood->AddComponent<MeshFilter>();
    hood->AddComponent<MeshRenderer>();
  }
  object(train::kMetroFiller, train.Engines[47]->transform(), false);
  return views;
}

}  // namespace fp::testing
