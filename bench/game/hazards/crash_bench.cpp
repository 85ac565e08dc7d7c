// A crash of the longest train: engine, tender and the car set with the most cars, every body
// awake, one physics step at a time.
#include <benchmark/benchmark.h>

#include "content/train/train_looks.h"
#include "game/hazards/crash_handler.h"
#include "game/train/consist_tables.h"
#include "game/train/train_controller.h"
#include "platform/physics/physics.h"
#include "tests/support/headless_game.h"

namespace fp {
namespace {

void BM_CrashPhysicsStep(benchmark::State& state) {
  testing::HeadlessGame game;
  World& world = game.world;
  auto* physics = world.GetSubsystem<PhysicsWorld>();
  world.scenes().LoadSceneNow("EnglishCountry");
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 30.0f);
  auto* train = world.FindWithTag("Player")->GetComponent<TrainController>();
  // The strict comparison keeps the lowest index when several sets tie for the most cars.
  int longest = 0;
  for (int s = 0; s < train::kCarSetCount; ++s)
    if (content::CarSetLookAt(s).cars > content::CarSetLookAt(longest).cars) longest = s;
  for (const auto& set : train->CarSets) train->HideCars(set);
  // The index is left one short of the wanted set, counting on ChangeCars to step forward by one;
  // when longest is 0 it starts at -1.
  train->CarIndex = longest - 1;
  train->ChangeCars();
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 30.0f);
  auto* handler = train->GetComponent<CrashHandler>();
  train->SplineWalkerNew->SetSpeed(30.0f);
  handler->DoCrash(true);
  world.Step(1.0f / 30.0f);
  state.counters["bodies"] = static_cast<double>(handler->BodiesInPlay().size());
  state.counters["cars"] = content::CarSetLookAt(longest).cars;
  for (auto _ : state) {
    // A body that falls asleep costs the solver almost nothing, so each one is woken before every
    // step to keep the load the same from the first iteration to the last. The waking is inside
    // the timed loop, so its small cost counts too.
    for (const auto& w : handler->BodiesInPlay())
      if (w.Body) w.Body->WakeUp();
    physics->PhysicsStep(0.02f);
  }
}
BENCHMARK(BM_CrashPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
