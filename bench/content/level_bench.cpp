// A driving level without drawing: the cost of one frame of every component, and of building it.
#include <benchmark/benchmark.h>

#include "tests/support/headless_game.h"
#include "content/install.h"
#include "content/scenes.h"
#include "content/train/vehicle_models.h"
#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"
#include "game/train/roster.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui_system.h"

namespace fp {
namespace {

using testing::HeadlessGame;

// Loads the scene once, then times consecutive steps of that one run: the world is not reset
// between iterations, so each timed frame carries on from the last and the figure is an average
// over a moving game. The library may call the function again with a larger iteration count, which
// repeats the load and the warm-up outside the timed loop.
void BM_LevelFrame(benchmark::State& state, const char* scene) {
  HeadlessGame game;
  game.world.scenes().LoadSceneNow(scene);
  for (int i = 0; i < 120; ++i) game.world.Step(1.0f / 60.0f);  // past start-up
  for (auto _ : state) game.world.Step(1.0f / 60.0f);
}
// The second argument only names the case in the report (BM_LevelFrame/EnglishCountry); the string
// is what reaches the function as the scene, so the two must be kept in step by hand.
BENCHMARK_CAPTURE(BM_LevelFrame, EnglishCountry, "EnglishCountry")->Unit(benchmark::kMicrosecond);

// The same frame on a timetable run: the booked times followed and the lateness worked out.
void BM_TimetableFrame(benchmark::State& state, const char* scene) {
  HeadlessGame game;
  // Set before the load, so the scene is built with the setting already on. The rest matches
  // BM_LevelFrame, so the two EnglishCountry figures can be compared directly.
  Prefs::SetBool("Timetable", true);
  game.world.scenes().LoadSceneNow(scene);
  for (int i = 0; i < 120; ++i) game.world.Step(1.0f / 60.0f);
  for (auto _ : state) game.world.Step(1.0f / 60.0f);
}
BENCHMARK_CAPTURE(BM_TimetableFrame, EnglishCountry, "EnglishCountry")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, BendySandBox, "BendySandBox")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, MountainTrail, "MountainTrail")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, FarmLand, "FarmLand")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, IndianScene, "IndianScene")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Subway, "Subway")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Metro, "Metro")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, City, "City")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, AirportRun, "AirportRun")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Desert, "Desert")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, CaliforniaCoast, "CaliforniaCoast")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Japan, "Japan")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, KidsScene, "KidsScene")->Unit(benchmark::kMicrosecond);

// Each pass loads the scene again into the same world, so a pass after the first starts with the
// previous load already in place. No step is taken, so work left for the first frame is not in the
// figure.
void BM_LevelBuild(benchmark::State& state, const char* scene) {
  HeadlessGame game;
  for (auto _ : state) game.world.scenes().LoadSceneNow(scene);
}
BENCHMARK_CAPTURE(BM_LevelBuild, EnglishCountry, "EnglishCountry")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, MountainTrail, "MountainTrail")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, FarmLand, "FarmLand")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, IndianScene, "IndianScene")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, Subway, "Subway")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, Metro, "Metro")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, City, "City")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, AirportRun, "AirportRun")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, Desert, "Desert")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, CaliforniaCoast, "CaliforniaCoast")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, Japan, "Japan")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelBuild, KidsScene, "KidsScene")->Unit(benchmark::kMillisecond);

// The models of one whole train as a level makes them at load: the engine, its tender and every
// car of the set it pulls, from nothing. Arg: the engine's roster index (the biggest trains).
void BM_TrainModels(benchmark::State& state) {
  // Static, so the roster is read once and shared by the repeated calls the library makes for each
  // Arg and iteration count.
  static const std::vector<RosterRow> rows = LoadShippedRoster().rows;
  const RosterRow& row = rows.at(static_cast<size_t>(state.range(0)));
  // The argument is a position in rows, checked by at(), but the consist table is looked up by the
  // row's own Index.
  const int preset = train::kEngineConsist[static_cast<size_t>(row.Index)].carPreset;
  // Set 0 is the fallback and presets are moved up by one: preset 0 gives set 1, while -1, or a
  // preset of kCarSetCount - 1, gives 0.
  const int carSet = preset >= 0 && preset + 1 < train::kCarSetCount ? preset + 1 : 0;
  for (auto _ : state) {
    // Made anew in each pass so that no model is left over from the pass before; its destruction
    // at the end of the pass is timed too.
    content::ModelLibrary library;
    benchmark::DoNotOptimize(library.Engine(row));
    if (content::EngineLayoutFor(row).HasTender) benchmark::DoNotOptimize(library.Tender(row));
    for (int car = 0; car < content::CarSetLookAt(carSet).cars; ++car)
      benchmark::DoNotOptimize(library.Car(carSet, car));
  }
}
BENCHMARK(BM_TrainModels)->Arg(28)->Arg(31)->Arg(53)->Arg(5)->Arg(50)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp

namespace fp {
namespace {
// What the renderer is asked to draw in a level's first view (reported as counters).
void BM_LevelDrawLoad(benchmark::State& state, const char* scene) {
  HeadlessGame game;
  World& world = game.world;
  world.scenes().LoadSceneNow(scene);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);
  // A copy, while frame below refers to the renderer's own record; both describe the tenth step
  // because no step follows it.
  const RenderStats s = world.GetSubsystem<RenderSystem>()->stats();
  // Every enabled renderer's mesh (what could be drawn), then what the first view and the
  // shadow map really hold after culling and the draw distance.
  size_t triangles = 0;
  // A mesh shared by several renderers counts once for each: 36 indices are 12 triangles, so five
  // enabled renderers of it add 60.
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>())
    if (auto* f = r->GetComponent<MeshFilter>(); r->enabled() && f && f->mesh)
      triangles += f->mesh->triangles.size() / 3;
  const RenderFrame& frame = world.GetSubsystem<RenderSystem>()->lastFrame();
  auto count = [](const std::vector<DrawItem>& items) {
    size_t n = 0;
    for (const DrawItem& it : items) n += it.range.indexCount / 3;
    return n;
  };
  size_t viewTriangles = 0;
  // Summed over every camera, so an item drawn by two cameras counts twice.
  for (const CameraFrame& c : frame.cameras) viewTriangles += count(c.opaque) + count(c.transparent);
  const size_t shadowTriangles = count(frame.shadow.casters);
  // The loop does no level work: the results are the counters below, and the reported time says
  // nothing about drawing.
  for (auto _ : state) benchmark::DoNotOptimize(s.opaqueItems);
  state.counters["opaque"] = s.opaqueItems;
  state.counters["shadowCasters"] = s.shadowCasters;
  state.counters["culled"] = s.culled;
  state.counters["materialChanges"] = s.materialChanges;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["viewTriangles"] = static_cast<double>(viewTriangles);
  state.counters["shadowTriangles"] = static_cast<double>(shadowTriangles);
}
// One pass is enough for counters; left to choose, the library would load the level again and
// again while seeking a long enough run.
BENCHMARK_CAPTURE(BM_LevelDrawLoad, EnglishCountry, "EnglishCountry")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, MountainTrail, "MountainTrail")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, FarmLand, "FarmLand")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, IndianScene, "IndianScene")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, Subway, "Subway")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, Metro, "Metro")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, City, "City")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, AirportRun, "AirportRun")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, Desert, "Desert")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, CaliforniaCoast, "CaliforniaCoast")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, Japan, "Japan")->Iterations(1);
BENCHMARK_CAPTURE(BM_LevelDrawLoad, KidsScene, "KidsScene")->Iterations(1);
}  // namespace
}  // namespace fp
