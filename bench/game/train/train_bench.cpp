// The player's train in a level with the whole roster and every car set: its per-frame and
// physics-step work, and a whole frame of the world around it.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "tests/game/train/train_scene.h"

namespace {

using namespace fp;

struct Level {
  Level() {
    Log::SetEcho(false);
    Prefs::Use(store.get());
    world.scenes().Register("FarmLand", [this](World& w) { scene = testing::BuildTrainScene(w, {}); });
    world.scenes().LoadSceneNow("FarmLand");
    world.Step(0.02f);  // start-up
  }
  ~Level() { Prefs::Use(nullptr); }
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  World world;
  testing::TrainScene scene;
};

// What the train itself does in one frame and one physics step: the controller's and the
// roster's frame passes, one physics step of totals, and one speed step to every follower.
void BM_TrainFrameAndPhysicsStep(benchmark::State& state) {
  Level level;
  TrainController& train = *level.scene.train;
  TrainInfo& info = *level.scene.info;
  bool up = true;
  for (auto _ : state) {
    train.Update();
    info.Update();
    train.FixedUpdate();
    if (up)
      train.GoFaster();
    else
      train.GoSlower();
    up = !up;
    benchmark::DoNotOptimize(TrainController::Score);
  }
}
BENCHMARK(BM_TrainFrameAndPhysicsStep);

// A whole 0.02 s frame of the level (one physics step), every follower and roster entry included.
void BM_LevelFrame(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.world.Step(0.02f);
}
BENCHMARK(BM_LevelFrame);

// One engine change: the step through the roster that hides and shows engines, tenders and sets.
void BM_ChangeEngines(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.scene.train->ChangeEngines();
}
BENCHMARK(BM_ChangeEngines);

}  // namespace
