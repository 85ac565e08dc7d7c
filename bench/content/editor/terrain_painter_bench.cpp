// The terrain painter on the custom tracks' own terrains (321 and 601 samples a side): storing a
// terrain painted all over and loading it back, and the editor's frames while the brush is held.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "game/editor/custom_environment.h"
#include "game/editor/terrain_painter.h"
#include "tests/support/headless_game.h"

namespace fp {
namespace {

using BenchClock = std::chrono::steady_clock;

struct ScratchDir {
  explicit ScratchDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("fp-painter-bench-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// The editor on one track, headless, over a store in a file of its own.
struct Editor {
  ScratchDir dir;
  std::unique_ptr<PrefStore> store;
  testing::HeadlessGame game;
  World& world = game.world;
  TerrainPainter* painter = nullptr;
  CustomEnvironment* editor = nullptr;
  explicit Editor(int track) : dir("track" + std::to_string(track)), store(PrefStore::OpenFile(dir.path / "prefs.db")) {
    Prefs::Use(store.get());
    if (track < 0) {
      // A bare 257x257 terrain, the size the editor's ground was first made at.
      GameObject* ground = world.CreateGameObject("Terrain");
      auto* terrain = ground->AddComponent<Terrain>();
      terrain->terrainData = std::make_shared<TerrainData>(257, Vector3{1000, 600, 1000});
      terrain->terrainData->SetHeights(0, 0, 257, 257, std::vector<float>(257 * 257, 0.0661f));
      painter = ground->AddComponent<TerrainPainter>();
      world.Step(1.0f / 60.0f);
      return;
    }
    Prefs::SetInt("TrackRequested", track);
    world.scenes().LoadSceneNow("CustomEnvironment");
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
    const auto painters = world.FindObjectsOfType<TerrainPainter>(true);
    const auto editors = world.FindObjectsOfType<CustomEnvironment>(true);
    painter = painters.empty() ? nullptr : painters.front();
    editor = editors.empty() ? nullptr : editors.front();
  }
  // False (and the benchmark skipped) when the scene has no painter.
  bool Ready(benchmark::State& state) const {
    if (painter && (editor || state.range(0) < 0)) return true;
    state.SkipWithError("no painter");
    return false;
  }
  // Every sample a little off its base, by a different amount each time so that every key changes.
  void PaintEverything(int round) {
    for (size_t i = 0; i < painter->heightmapData.size(); ++i)
      painter->heightmapData[i] = painter->BaseHeights[i] + 0.001f * static_cast<float>(1 + round % 7);
  }
  // Painted all over and saved.
  void PaintAndSave() {
    PaintEverything(1);
    painter->SaveHeights();
  }
};

void BM_SaveWholeTerrain(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)));
  if (!e.Ready(state)) return;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.PaintEverything(++round);
    state.ResumeTiming();
    e.painter->SaveHeights();  // every key set, and the one transaction committed
  }
  state.counters["samples"] = static_cast<double>(e.painter->ChangedSamples());
  state.SetLabel("keys set and saved to the file");
}
BENCHMARK(BM_SaveWholeTerrain)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadWholeTerrain(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)));
  if (!e.Ready(state)) return;
  e.PaintAndSave();
  for (auto _ : state) e.painter->LoadHeights();  // reset, probe every key, write, repaint layers
  state.counters["samples"] = static_cast<double>(e.painter->ChangedSamples());
}
BENCHMARK(BM_LoadWholeTerrain)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first visit's load: no key stored, every sample probed.
void BM_LoadNothingStored(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)));
  if (!e.Ready(state)) return;
  for (auto _ : state) e.painter->LoadHeights();
}
BENCHMARK(BM_LoadNothingStored)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A save after one more stroke on a terrain painted all over: only the stroke's keys change.
void BM_SaveAfterAStroke(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)));
  if (!e.Ready(state)) return;
  e.PaintAndSave();
  for (auto _ : state) {
    e.painter->PaintCircle(100, 0, 100);
    e.painter->SaveHeights();
  }
}
BENCHMARK(BM_SaveAfterAStroke)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The file opened again, as the next start does, then the heights loaded from it.
void BM_OpenAndLoadWholeTerrain(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)));
  if (!e.Ready(state)) return;
  e.PaintAndSave();
  const auto file = e.dir.path / "prefs.db";
  for (auto _ : state) {
    auto reopened = PrefStore::OpenFile(file);
    Prefs::Use(reopened.get());
    e.painter->LoadHeights();
    Prefs::Use(e.store.get());
  }
  state.counters["samples"] = static_cast<double>(e.painter->ChangedSamples());
}
BENCHMARK(BM_OpenAndLoadWholeTerrain)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Five seconds of the editor with the brush held in the middle of the screen: every frame,
// the longest, and the frames that painted.
void BM_PaintingFrames(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)));
  if (!e.Ready(state)) return;
  e.editor->ToggleTerrainEditMode();
  InputState& input = e.world.GetSubsystem<InputSubsystem>()->state();
  input.PointerMove({640, 360});
  input.PointerDown(0);
  double longest = 0.0, paintTotal = 0.0;
  int paintFrames = 0, frame = 0;
  for (auto _ : state) {
    // A slow circle, as a hand would draw, so that the brush crosses tile edges.
    const float a = static_cast<float>(frame++) * 0.03f;
    input.PointerMove({640.0f + 120.0f * std::cos(a), 360.0f + 80.0f * std::sin(a)});
    const int before = e.painter->PaintSteps;
    const auto s = BenchClock::now();
    e.world.Step(1.0f / 60.0f);
    const double ms = std::chrono::duration<double, std::milli>(BenchClock::now() - s).count();
    longest = std::max(longest, ms);
    if (e.painter->PaintSteps != before) {
      paintTotal += ms;
      ++paintFrames;
    }
  }
  state.counters["longest_ms"] = longest;
  state.counters["paint_frame_ms"] = paintFrames ? paintTotal / paintFrames : 0.0;
  state.counters["steps"] = paintFrames;
}
BENCHMARK(BM_PaintingFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace fp
