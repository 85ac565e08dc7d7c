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
#include "content/levels/level_features.h"
#include "content/levels/level_loader.h"
#include "game/train/running_gear_sound.h"
#include "game/train/sound_manager.h"
#include "game/train/sound_places.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "tests/support/headless_game.h"

namespace fp {
namespace {

// Mixed in step with game time, as fast as the frames come, on this thread: the figure is the
// most a frame's sound could cost, mixing included.
std::unique_ptr<AudioBackend> Recorder() {
  setenv("ALSOFT_DRIVERS", "null", 0);
  std::string error;
  return CreateOpenALRecorder("/dev/null", error);
}

// The country line, headless but for the sound, past start-up, with two crossings' bells ringing.
struct CountryLine {
  testing::HeadlessGame game{Recorder()};
  World& world = game.world;
  AudioSystem* audio = world.GetSubsystem<AudioSystem>();
  CountryLine() {
    Prefs::SetString("OppositeTrain", "True");
    content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath("EnglishCountry"));
    game.LoadLevelNow("EnglishCountry",
                      r.ok() ? std::make_shared<const content::LevelData>(std::move(*r.Level)) : nullptr);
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
  state.counters["allocations per frame"] =
      static_cast<double>(bench::allocations.load() - before) / std::max(frames, 1L);
  state.counters["voices"] = line.audio->voicesInUse();
  state.counters["components"] = static_cast<double>(line.sound.size());
  state.counters["OpenAL"] = std::string(line.audio->backend().Name()) == "OpenAL" ? 1 : 0;
}
BENCHMARK(BM_SoundOfADrivingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp

BENCHMARK_MAIN();
