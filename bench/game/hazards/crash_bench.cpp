// A crash of the longest train: engine, tender and the car set with the most cars, every body
// awake, one physics step at a time.
#include <benchmark/benchmark.h>

#include "content/install.h"
#include "content/scenes.h"
#include "content/train/train_looks.h"
#include "game/hazards/crash_handler.h"
#include "game/train/consist_tables.h"
#include "game/train/train_controller.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace fp {
namespace {

void BM_CrashPhysicsStep(benchmark::State& state) {
  Log::SetEcho(false);
  auto store = PrefStore::InMemory();
  Prefs::Use(store.get());
  content::InstallGame();
  World world;
  world.AddSubsystem<InputSubsystem>();
  world.AddSubsystem<UiSystem>(world);
  auto* physics = world.AddSubsystem<PhysicsWorld>(world);
  world.AddSubsystem<AudioSystem>(world, CreateAudioBackend(AudioBackendKind::Headless));
  world.AddSubsystem<RenderSystem>();
  content::RegisterScenes(world);
  world.scenes().LoadSceneNow("EnglishCountry");
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 30.0f);
  auto* train = world.FindWithTag("Player")->GetComponent<TrainController>();
  int longest = 0;
  for (int s = 0; s < train::kCarSetCount; ++s)
    if (content::CarSetLookAt(s).cars > content::CarSetLookAt(longest).cars) longest = s;
  for (const auto& set : train->CarSets) train->HideCars(set);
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
    for (const auto& w : handler->BodiesInPlay())
      if (w.Body) w.Body->WakeUp();
    physics->PhysicsStep(0.02f);
  }
  Prefs::Use(nullptr);
}
BENCHMARK(BM_CrashPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
