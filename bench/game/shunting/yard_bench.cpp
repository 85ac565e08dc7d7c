// The shunting yard with 40 loose cars standing on its sidings: one headless frame.
#include <benchmark/benchmark.h>

#include "content/install.h"
#include "content/scenes.h"
#include "content/yard/yard_install.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace fp {
namespace {

void BM_YardFrame(benchmark::State& state) {
  Log::SetEcho(false);
  auto store = PrefStore::InMemory();
  Prefs::Use(store.get());
  content::InstallGame();
  World world;
  world.AddSubsystem<InputSubsystem>();
  world.AddSubsystem<UiSystem>(world);
  world.AddSubsystem<PhysicsWorld>(world);
  world.AddSubsystem<AudioSystem>(world, CreateAudioBackend(AudioBackendKind::Headless));
  world.AddSubsystem<RenderSystem>();
  content::RegisterScenes(world);
  world.scenes().LoadSceneNow("ShuntingYard");
  world.Step(1.0f / 60.0f);
  // Fill the yard up to 40 cars: rakes of ten on each track, couplers apart so each stands loose.
  int cars = static_cast<int>(world.FindGameObjectsWithTag("ShuntingCar").size());
  GameObject* extra = world.CreateGameObject("ExtraCars");
  for (const char* track : {"SidingA", "SidingB", "SidingC", "LeadTrack"})
    for (int i = 0; i < 10 && cars < 40; ++i, ++cars)
      content::AddYardCar(world, extra->transform(), track, 20.0f + 19.0f * static_cast<float>(i), 9, 100 + cars);
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
  state.counters["cars"] = static_cast<double>(world.FindGameObjectsWithTag("ShuntingCar").size());
  for (auto _ : state) world.Step(1.0f / 60.0f);
  Prefs::Use(nullptr);
}
BENCHMARK(BM_YardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
