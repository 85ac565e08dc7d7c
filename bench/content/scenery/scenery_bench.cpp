// The culling and quality components of a whole level, on "EnglishCountry" (and the looped line
// of "BendySandBox") at the performance level that keeps every group (Very High), with an
// electric engine whose pantograph looks for the wire over it: the goal is at most 0.1 ms a
// frame for all of them.
#include <benchmark/benchmark.h>

#include <memory>

#include "tests/support/headless_game.h"
#include "content/install.h"
#include "content/scenes.h"
#include "game/scenery/culling.h"
#include "game/scenery/lineside_controllers.h"
#include "game/scenery/pantograph.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace fp {
namespace {

void LevelCullingComponents(benchmark::State& state, const char* level) {
  testing::HeadlessGame game;
  World& world = game.world;
  Prefs::SetString("PerformanceLevel", "Very High");
  Prefs::SetInt("SelectedEngine", 51);  // a pantograph engine: the wire groups do their whole work
  world.scenes().LoadSceneNow(level);
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
  std::vector<Component*> rules;
  for (auto* c : world.FindObjectsOfType<FenceController>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<ElectricalWireController>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<ElectricalWirePositioner>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<DistanceCull>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<DistanceRenderer>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<DisableWhenClose>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<QualityCull>()) rules.push_back(c);
  for (auto* c : world.FindObjectsOfType<TrackCull>()) rules.push_back(c);
  const std::vector<PantographLift*> lifts = world.FindObjectsOfType<PantographLift>();
  for (auto* c : lifts) rules.push_back(c);
  state.counters["pantographs"] = static_cast<double>(lifts.size());
  state.counters["components"] = static_cast<double>(rules.size());
  // The looped line's pieces pass their switch on to the track's chunks after the rules.
  std::vector<Component*> late;
  for (auto* c : world.FindObjectsOfType<TrackCull>())
    for (const auto& k : c->gameObject()->components())
      if (k.get() != c) late.push_back(k.get());
  for (auto _ : state) {
    for (Component* c : rules) c->Update();
    for (Component* c : late) c->LateUpdate();
  }
}

void BM_LevelCullingComponents(benchmark::State& state) { LevelCullingComponents(state, "EnglishCountry"); }
BENCHMARK(BM_LevelCullingComponents)->Unit(benchmark::kMicrosecond);

void BM_LoopedLineCullingComponents(benchmark::State& state) { LevelCullingComponents(state, "BendySandBox"); }
BENCHMARK(BM_LoopedLineCullingComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
