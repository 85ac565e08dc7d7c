// Test and benchmark support: the game as the program sets it up headless, in one process: an
// in-memory preference store, every subsystem installed, the headless platform services and
// every scene registered.
#pragma once

#include <memory>

#include "content/install.h"
#include "content/scenes.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace fp::testing {

// Owns the world; the preference store is in use for its lifetime.
struct HeadlessGame {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  World world;
  HeadlessGame() {
    Log::SetEcho(false);
    Prefs::Use(store.get());
    content::InstallGame();
    world.AddSubsystem<InputSubsystem>();
    world.AddSubsystem<UiSystem>(world);
    world.AddSubsystem<PhysicsWorld>(world);
    world.AddSubsystem<AudioSystem>(world, CreateAudioBackend(AudioBackendKind::Headless));
    world.AddSubsystem<RenderSystem>();
    content::RegisterScenes(world);
  }
  ~HeadlessGame() { Prefs::Use(nullptr); }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;
};

}  // namespace fp::testing
