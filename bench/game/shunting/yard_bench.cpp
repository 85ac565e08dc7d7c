// The shunting yard with 40 loose cars standing on its sidings: one headless frame.
#include <benchmark/benchmark.h>

#include "content/consist/yard_install.h"
#include "tests/support/headless_game.h"

namespace fp {
namespace {

void BM_YardFrame(benchmark::State& state) {
  testing::HeadlessGame game;
  World& world = game.world;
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
}
BENCHMARK(BM_YardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
