// The sound of a driving frame on the main thread: the country line with the player's train, the
// opposite train and two level crossings ringing, mixed by OpenAL Soft on its null device (the
// library's own thread does the mixing). The goal: the sound work of a frame stays within 1 ms,
// and none of it allocates.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "content/install.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/level_loader.h"
#include "content/train/level_train.h"
#include "game/train/running_gear_sound.h"
#include "game/train/sound_manager.h"
#include "game/train/sound_places.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace fp {
namespace {

// The country line, headless but for the sound, past start-up, with two crossings' bells ringing.
struct CountryLine {
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  World world;
  AudioSystem* audio = nullptr;
  CountryLine() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Log::SetEcho(false);
    Prefs::Use(store.get());
    Prefs::SetString("OppositeTrain", "True");
    content::InstallGame();
    world.AddSubsystem<InputSubsystem>();
    world.AddSubsystem<UiSystem>(world);
    world.AddSubsystem<PhysicsWorld>(world);
    // Mixed in step with game time, as fast as the frames come, on this thread: the figure is the
    // most a frame's sound could cost, mixing included.
    std::string error;
    audio = world.AddSubsystem<AudioSystem>(world, CreateOpenALRecorder("/dev/null", error));
    world.AddSubsystem<RenderSystem>();
    content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath("EnglishCountry"));
    std::shared_ptr<const content::LevelData> level;
    if (r.ok()) level = std::make_shared<const content::LevelData>(std::move(*r.Level));
    world.MakeCurrent();
    world.scenes().Register("EnglishCountry", [level](World& w) {
      if (!level) return;
      GameObject* root = content::BuildLevel(w, level);
      content::DressLevel(w, *root, [](World& w2, GameObject& l) { content::PlaceTrainInLevel(w2, l); });
    });
    world.scenes().LoadSceneNow("EnglishCountry");
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
    int bells = 0;
    for (AudioSource* s : world.FindObjectsOfType<AudioSource>())
      if (bells < 2 && s->clip && s->clip->name.find("Bell") != std::string::npos && s->loop) {
        s->Play();
        ++bells;
      }
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
    // Every active engine's, train's and place's sound: the components a frame runs.
    for (SoundManager* s : world.FindObjectsOfType<SoundManager>()) sound.push_back(s);
    for (RunningGearSound* g : world.FindObjectsOfType<RunningGearSound>()) sound.push_back(g);
    for (SoundPlaces* p : world.FindObjectsOfType<SoundPlaces>()) sound.push_back(p);
  }
  ~CountryLine() { Prefs::Use(nullptr); }

  // The sound components' own work and the hand-over to the mixer, as a frame does them.
  void SoundOfAFrame() {
    for (Component* c : sound) c->Update();
    audio->EndFrame();
  }
  std::vector<Component*> sound;
};

void BM_SoundOfADrivingFrame(benchmark::State& state) {
  CountryLine line;
  if (!line.audio) {
    state.SkipWithError("no sound");
    return;
  }
  const long before = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    line.SoundOfAFrame();
    ++frames;
  }
  state.counters["allocations per frame"] = static_cast<double>(bench::allocations.load() - before) / std::max(frames, 1L);
  state.counters["voices"] = line.audio->voicesInUse();
  state.counters["components"] = static_cast<double>(line.sound.size());
  state.counters["OpenAL"] = std::string(line.audio->backend().Name()) == "OpenAL" ? 1 : 0;
}
BENCHMARK(BM_SoundOfADrivingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp

BENCHMARK_MAIN();
