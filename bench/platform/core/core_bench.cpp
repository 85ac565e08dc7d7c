// Costs of the engine core's per-frame work.
#include <benchmark/benchmark.h>

#include "platform/core/core.h"

namespace fp {
namespace {

class Ticker : public Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

class Sleeper : public Behaviour {
 public:
  Routine Nap() {
    for (;;) co_await NextFrame();
  }
};

// One frame's Update dispatch over 10,000 live components (one per object).
void BM_UpdateDispatch10k(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  for (int i = 0; i < 10000; ++i) world.CreateGameObject("o")->AddComponent<Ticker>();
  world.Step(0.001f);                       // start them
  for (auto _ : state) world.Step(0.001f);  // below the fixed step: Update, LateUpdate, OnGUI passes only
}
BENCHMARK(BM_UpdateDispatch10k)->Unit(benchmark::kMicrosecond);

// Resuming 10,000 routines that wait one frame each.
void BM_ResumeRoutines10k(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  std::vector<Sleeper*> sleepers;
  for (int i = 0; i < 100; ++i) sleepers.push_back(world.CreateGameObject("s")->AddComponent<Sleeper>());
  for (int i = 0; i < 10000; ++i)
    sleepers[static_cast<size_t>(i % 100)]->StartCoroutine(sleepers[static_cast<size_t>(i % 100)]->Nap());
  world.Step(0.001f);
  for (auto _ : state) world.Step(0.001f);
}
BENCHMARK(BM_ResumeRoutines10k)->Unit(benchmark::kMicrosecond);

// All objects with a tag that 10 of 10,000 objects carry.
void BM_FindTagged10of10k(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  for (int i = 0; i < 10000; ++i) {
    GameObject* go = world.CreateGameObject("o");
    go->SetTag(i % 1000 == 0 ? "StationSpawnTrigger" : "Tree");
  }
  for (auto _ : state) benchmark::DoNotOptimize(world.FindGameObjectsWithTag("StationSpawnTrigger"));
}
BENCHMARK(BM_FindTagged10of10k)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
