#include "content/scenes.h"

#include "content/editor/custom_environment_scene.h"
#include "content/editor/track_chooser_scene.h"
#include "content/levels/level_features.h"
#include "content/levels/level_scenes.h"
#include "content/train/level_train.h"
#include "content/chooser/chooser_scene.h"
#include "content/menu/level_problems.h"
#include "content/menu/menu_scenes.h"
#include "platform/core/core.h"

namespace fp::content {

namespace {

// Turns its object slowly; the sandbox's sign of life.
class Turntable : public Behaviour {
 public:
  FP_COMPONENT(Turntable)
  float degreesPerSecond = 30.0f;
  void Update() override { transform()->Rotate(Vector3{0, degreesPerSecond * Time::deltaTime(), 0}); }
};

// A small test ground: a floor, a camera and a few turning blocks.
void BuildSandbox(World& world) {
  GameObject* ground = world.CreateGameObject("Ground");
  ground->transform()->SetLocalScale({200, 1, 200});
  GameObject* camera = world.CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform()->SetPosition({0, 5, -15});
  camera->transform()->LookAt(Vector3{0, 1, 0});
  for (int i = 0; i < 5; ++i) {
    GameObject* block = world.CreateGameObject("Block" + std::to_string(i));
    block->transform()->SetPosition({-8.0f + 4.0f * static_cast<float>(i), 1, 0});
    block->AddComponent<Turntable>()->degreesPerSecond = 20.0f + 10.0f * static_cast<float>(i);
  }
}

}  // namespace

void RegisterScenes(World& world) {
  // The menu scenes fill positions 0 to 8 (the list is in content/menu/menu_scenes.cpp): the
  // game starts in "Menu3d" and the menu's tune plays only there.
  RegisterMenuScenes(world);
  world.scenes().Register("TrainChooser", BuildTrainChooserScene);
  world.scenes().Register("TrackChooser", BuildTrackChooserScene);
  // The test ground and the levels follow from position 9.
  world.scenes().Register("Sandbox", BuildSandbox);
  const std::vector<std::string> levelErrors = RegisterLevelScenes(world, [](World& w, GameObject& level) {
    DressLevel(w, level, [](World& w2, GameObject& l) { PlaceTrainInLevel(w2, l); });
  });
  for (const std::string& error : levelErrors) Log::Error(error);
  NoteLevelProblems(world, levelErrors);  // the menu tells the player
  world.scenes().Register("CustomEnvironment", BuildCustomEnvironmentScene);
}

}  // namespace fp::content
