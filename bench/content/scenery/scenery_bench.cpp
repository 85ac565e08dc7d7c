// The culling and quality components of a whole level, on "EnglishCountry" at the performance
// level that keeps every group (Very High): the goal is at most 0.1 ms a frame for all of them.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/install.h"
#include "content/scenes.h"
#include "game/scenery/culling.h"
#include "game/scenery/lineside_controllers.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace fp {
namespace {

void BM_LevelCullingComponents(benchmark::State& state) {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  Log::SetEcho(false);
  Prefs::Use(store.get());
  Prefs::SetString("PerformanceLevel", "Very High");
  Prefs::SetInt("SelectedEngine", 51);  // a pantograph engine: the wire groups do their whole work
  content::InstallGame();
  World world;
  world.AddSubsystem<InputSubsystem>();
  world.AddSubsystem<UiSystem>(world);
  world.AddSubsystem<PhysicsWorld>(world);
  world.AddSubsystem<AudioSystem>(world, CreateAudioBackend(AudioBackendKind::Headless));
  world.AddSubsystem<RenderSystem>();
  content::RegisterScenes(world);
  world.scenes().LoadSceneNow("EnglishCountry");
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
  std::vector<Component*> rules;
  for (auto* c : world.FindObjectsOfType<FenceController>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<ElectricalWireController>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<ElectricalWirePositioner>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<DistanceCull>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<DistanceRenderer>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<DisableWhenClose>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<QualityCull>()) rules.push_back(c);
  state.counters["components"] = static_cast<double>(rules.size());
  for (auto _ : state)
    for (Component* c : rules) c->Update();
  Prefs::Use(nullptr);
}
BENCHMARK(BM_LevelCullingComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
