// Physics costs: one fixed step of a yard of boxes, and pointer-style ray casts.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/physics/physics.h"

namespace fp {
namespace {

// A ground slab and `count` unit boxes in a grid, dropped from a little height.
struct Yard {
  explicit Yard(int count) {
    Log::SetEcho(false);
    physics = world.AddSubsystem<PhysicsWorld>(world);
    GameObject* g = world.CreateGameObject("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < count; ++i) {
      GameObject* b = world.CreateGameObject("Box");
      b->transform()->SetPosition({(i % 10) * 1.5f - 7.0f, 0.5f + (i / 30) * 1.05f, ((i / 10) % 3) * 1.5f});
      b->AddComponent<BoxCollider>();
      bodies.push_back(b->AddComponent<Rigidbody>());
    }
  }
  World world;
  PhysicsWorld* physics;
  std::vector<Rigidbody*> bodies;
};

// 60 boxes resting on the ground and kept awake, so that every step does the full work of
// contacts and solving (sleeping boxes would make the step nearly free).
void BM_FixedStep60BoxesAwake(benchmark::State& state) {
  Yard yard(60);
  for (int i = 0; i < 100; ++i) yard.physics->PhysicsStep(0.02f);
  for (auto _ : state) {
    for (Rigidbody* rb : yard.bodies) rb->WakeUp();
    yard.physics->PhysicsStep(0.02f);
  }
}
BENCHMARK(BM_FixedStep60BoxesAwake)->Unit(benchmark::kMicrosecond);

// 60 boxes tumbling down from a stack: the first second after a drop, rebuilt every 50 steps.
void BM_FixedStep60BoxesFalling(benchmark::State& state) {
  std::unique_ptr<Yard> yard;
  int steps = 0;
  for (auto _ : state) {
    if (steps++ % 50 == 0) {
      state.PauseTiming();
      yard.reset();
      yard = std::make_unique<Yard>(60);
      for (size_t i = 0; i < yard->bodies.size(); ++i)
        yard->bodies[i]->transform()->SetPosition({0.2f * (i % 3), 1.0f + 1.1f * i, 0.1f * (i % 5)});
      state.ResumeTiming();
    }
    yard->physics->PhysicsStep(0.02f);
  }
}
BENCHMARK(BM_FixedStep60BoxesFalling)->Unit(benchmark::kMicrosecond);

// A pick ray through the yard (the pointer picker casts one per press).
void BM_Raycast60Boxes(benchmark::State& state) {
  Yard yard(60);
  for (int i = 0; i < 100; ++i) yard.physics->PhysicsStep(0.02f);
  RaycastHit hit;
  float x = -7.0f;
  for (auto _ : state) {
    x = x > 7.0f ? -7.0f : x + 0.37f;
    benchmark::DoNotOptimize(yard.physics->Raycast(Ray({x, 20, -10}, {0, -1, 0.6f}), hit, 100.0f, kAllLayers));
  }
}
BENCHMARK(BM_Raycast60Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fp
