// A driving level crowded with lineside and road: 60 signals, 10 level crossings with their
// roads, 20 road vehicles and the opposite train, run headless. The goal: a frame of the whole
// level stays within half a millisecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/levels/level_features.h"
#include "content/levels/level_loader.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "tests/support/headless_game.h"

namespace fp {
namespace {

using nlohmann::json;

// The sandbox with every lineside feature multiplied: signals every 28 units, a crossing at ten
// control points of the line with a road across it, and two vehicles on each road.
std::shared_ptr<const content::LevelData> CrowdedSandbox() {
  content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath("BendySandBox"));
  if (!r.ok()) return nullptr;
  content::LevelData level = std::move(*r.Level);
  const content::LevelSpline* main = level.FindSpline("MainSpline");
  // The distances of the control points, from the spline itself.
  World scratch;
  Spline* line = scratch.CreateGameObject("MainSpline")->AddComponent<Spline>();
  for (const content::LevelControlPoint& p : main->Points) line->AddControlPoint(p.Name, p.Position);
  line->SetClosed(true);

  json signals = json::array(), crossings = json::array(), roads = json::array();
  for (int i = 0; i < 60; ++i)
    signals.push_back({{"name", "Signal " + std::to_string(i)},
                       {"spline", "MainSpline"},
                       {"distance", 10.0 + 28.0 * i},
                       {"kind", i % 2 ? "multiAspect" : "twoLamp"},
                       {"secondTrain", true}});
  const int count = line->controlPointCount();
  for (int k = 0; k < 10; ++k) {
    ControlPoint* p = line->controlPoints()[static_cast<size_t>((k * count) / 10 + 3)];
    const float d = p->distanceFromStart();
    Vector3 at, t;
    line->GetPointAndTangentAtDistance(d, at, t);
    const Vector3 across = Vector3::Cross(Vector3::up(), Vector3{t.x, 0, t.z}.normalized());
    const std::string road = "Road " + std::to_string(k);
    crossings.push_back(
        {{"name", "Crossing " + std::to_string(k)}, {"spline", "MainSpline"}, {"distance", d}, {"road", road}});
    json points = json::array();
    for (float s : {-120.0f, -40.0f, 0.0f, 40.0f, 120.0f}) {
      const Vector3 q = at + across * s;
      points.push_back(json::array({q.x, q.z}));
    }
    roads.push_back(
        {{"name", road},
         {"points", points},
         {"vehicles",
          json::array({{{"kind", "car"}, {"at", 10}, {"speed", 9}},
                       {{"kind", k % 2 ? "bus" : "lorry"}, {"at", 200}, {"speed", 7}, {"direction", "backward"}}})}});
  }
  level.Features["signals"] = signals;
  level.Features["crossings"] = crossings;
  level.Features["roads"] = roads;
  return std::make_shared<const content::LevelData>(std::move(level));
}

// A headless game with opposing traffic on, running the sandbox built from `level`, past start-up.
struct SandboxGame : testing::HeadlessGame {
  explicit SandboxGame(const std::function<std::shared_ptr<const content::LevelData>()>& makeLevel) {
    Prefs::SetString("OppositeTrain", "True");
    LoadLevelNow("BendySandBox", makeLevel());
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);  // past start-up
  }
};

void BM_CrowdedLevelFrame(benchmark::State& state) {
  SandboxGame game(CrowdedSandbox);
  for (auto _ : state) game.world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_CrowdedLevelFrame)->Unit(benchmark::kMicrosecond);

// The same level with no lineside features at all, for the difference they make.
void BM_PlainSandboxFrame(benchmark::State& state) {
  SandboxGame game([]() -> std::shared_ptr<const content::LevelData> {
    content::LevelLoadResult r = content::LoadLevelFile(content::LevelFilePath("BendySandBox"));
    if (!r.ok()) return nullptr;
    r.Level->Features.clear();
    return std::make_shared<const content::LevelData>(std::move(*r.Level));
  });
  for (auto _ : state) game.world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_PlainSandboxFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
