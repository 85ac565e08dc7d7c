// Test and benchmark support: the game as the program sets it up headless, in one process: an
// in-memory preference store, every subsystem installed, the headless platform services and
// every scene registered.
#pragma once

#include <memory>

#include "content/install.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/scenes.h"
#include "content/train/level_train.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace fp::testing {

// Owns the world; the preference store is in use for its lifetime. The sound goes to the
// headless mixer unless another backend is given.
struct HeadlessGame {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  World world;
  explicit HeadlessGame(std::unique_ptr<AudioBackend> audio = CreateAudioBackend(AudioBackendKind::Headless)) {
    Log::SetEcho(false);
    Prefs::Use(store.get());
    content::InstallGame();
    world.AddSubsystem<InputSubsystem>();
    world.AddSubsystem<UiSystem>(world);
    world.AddSubsystem<PhysicsWorld>(world);
    world.AddSubsystem<AudioSystem>(world, std::move(audio));
    world.AddSubsystem<RenderSystem>();
    content::RegisterScenes(world);
  }
  // Builds `level` as the scene `name` (dressed and with its train, as a shipped line is) and
  // loads it now; an empty level leaves the scene empty.
  void LoadLevelNow(const std::string& name, std::shared_ptr<const content::LevelData> level) {
    world.MakeCurrent();  // a scratch world made while building the level may have made itself current
    world.scenes().Register(name, [level](World& w) {
      if (!level) return;
      GameObject* root = content::BuildLevel(w, level);
      content::DressLevel(w, *root, [](World& w2, GameObject& l) { content::PlaceTrainInLevel(w2, l); });
    });
    world.scenes().LoadSceneNow(name);
  }
  ~HeadlessGame() { Prefs::Use(nullptr); }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;
};

}  // namespace fp::testing
