// What one frame of car spacing costs for a long train: the steady case (every car at its
// place) and a drifting one (the engine creeps ahead, so the cars are moved every few frames).
// A frame of spacing must not allocate: the allocations are counted and reported, and a
// benchmark that sees one fails.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "game/consist/cart_spacer.h"
#include "game/consist/couple_controller.h"
#include "game/train/roster.h"
#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "platform/core/core.h"
#include "platform/spline/spline.h"

namespace fp {
namespace {

constexpr int kCars = 20;

std::string Numbered(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

// A closed 5 km main line, an engine and a 20-car set behind it.
struct LongTrain {
  World world;
  CartSpacer* spacer = nullptr;
  SplineFollower* engine = nullptr;

  LongTrain() {
    world.BeginBatch();
    Spline* line = world.CreateGameObject("MainSpline")->AddComponent<Spline>();
    line->SetClosed(true);
    const float r = 5000.0f / (2.0f * Mathf::PI);
    for (int i = 0; i < 200; ++i) {
      const float a = 2.0f * Mathf::PI * i / 200.0f;
      line->AddControlPoint(Numbered("P", i), {r * std::sin(a), 0.0f, r * std::cos(a)});
    }
    std::vector<RosterRow> rows(train::kRosterSize);
    for (int i = 0; i < train::kRosterSize; ++i) rows[static_cast<size_t>(i)].Index = i;
    GameObject* infoObject = world.CreateGameObject("TrainInfo");
    auto* info = infoObject->AddComponent<TrainInfo>();
    info->TrainInformation = BuildRosterObjects(rows, infoObject->transform());

    GameObject* player = world.CreateGameObject("PlayerTrain");
    player->SetTag("Player");
    engine = player->AddComponent<SplineFollower>();
    engine->SetSpline(line);
    engine->SetPosition(2500.0f);
    auto* train = player->AddComponent<TrainController>();
    train->SplineWalkerNew = engine;
    train->TrainInformation = info;
    train->CurrentSpeed = 20.0f;
    player->AddComponent<CoupleController>();

    GameObject* set = world.CreateGameObject("CarSet");
    spacer = set->AddComponent<CartSpacer>();
    spacer->trainController = train;
    spacer->Distance = 12.0f;
    spacer->InitDistanceOffset = 1.0f;
    float place = 2500.0f - 13.0f;
    for (int c = 0; c < kCars; ++c) {
      auto* car = world.CreateGameObject(Numbered("Car", c), set->transform())->AddComponent<SplineFollower>();
      car->SetSpline(line);
      car->SetPosition(place);
      spacer->Carts.emplace_back(car);
      place -= 12.0f;
    }
    GameObject* coupler = world.CreateGameObject("RearCoupler", set->transform());
    coupler->transform()->SetPosition({0.0f, 0.0f, -r});  // far from the engine: never back couples
    spacer->RearCoupler = coupler;
    world.EndBatch();
    engine->SetSpeed(20.0f);
    spacer->Start();
    spacer->Update();  // settle every car at its place
  }
};

void Report(benchmark::State& state, long allocations) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations > 0) state.SkipWithError("a frame of spacing allocated");
}

void BM_SpaceTwentyCarsSteady(benchmark::State& state) {
  LongTrain t;
  const long before = bench::allocations.load();
  for (auto _ : state) t.spacer->Update();
  Report(state, bench::allocations.load() - before);
}
BENCHMARK(BM_SpaceTwentyCarsSteady);

void BM_SpaceTwentyCarsDrifting(benchmark::State& state) {
  LongTrain t;
  const long before = bench::allocations.load();
  for (auto _ : state) {
    // The engine runs 0.07 ahead each frame: every third frame every car is moved up.
    t.engine->SetPosition(t.engine->position() + 0.07f);
    t.spacer->Update();
  }
  Report(state, bench::allocations.load() - before);
}
BENCHMARK(BM_SpaceTwentyCarsDrifting);

}  // namespace
}  // namespace fp
