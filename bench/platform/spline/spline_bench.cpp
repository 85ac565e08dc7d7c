// How fast the track answers: lookups, moving a train's worth of followers, and the rebuilds
// the editor asks for when a control point is dragged.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/spline/spline.h"

namespace fp {
namespace {

// "P7", "Car12": built by appending, which also keeps GCC 12's -Wrestrict false alarm on
// operator+ of a literal and a string quiet at -O3.
std::string Numbered(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

// A closed 5 km line of 200 points: a wobbly ring that climbs and falls a little.
Spline* MakeLongLine(World& world) {
  Spline* s = world.CreateGameObject("MainSpline")->AddComponent<Spline>();
  s->SetClosed(true);
  const int n = 200;
  const float r = 5000.0f / (2.0f * Mathf::PI);
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * Mathf::PI * i / n;
    const float rr = r + 15.0f * std::sin(7.0f * a);
    s->AddControlPoint(Numbered("P", i), {rr * std::sin(a), 4.0f * std::sin(3.0f * a), rr * std::cos(a)});
  }
  return s;
}

std::vector<float> Distances(const Spline& s, int count) {
  Random rng(7);
  std::vector<float> d(static_cast<size_t>(count));
  for (float& v : d) v = rng.Range(0.0f, s.length());
  return d;
}

void BM_PointAtDistance(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  const std::vector<float> d = Distances(*s, 4096);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s->GetPointAtDistance(d[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_PointAtDistance);

void BM_PointAndTangentAtDistance(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  const std::vector<float> d = Distances(*s, 4096);
  size_t i = 0;
  Vector3 p, t;
  for (auto _ : state) {
    s->GetPointAndTangentAtDistance(d[i], p, t);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(t);
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_PointAndTangentAtDistance);

void BM_DistanceToRelative(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  const std::vector<float> d = Distances(*s, 4096);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s->DistanceToRelative(d[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_DistanceToRelative);

void BM_SegmentIndexAtDistance(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  const std::vector<float> d = Distances(*s, 4096);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s->SegmentIndexAtDistance(d[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_SegmentIndexAtDistance);

// One frame of the world with 1,000 enabled followers spread round the line, each listened
// to, so that points passed raise their notification as in the game.
void BM_MoveFollowersOneFrame(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  int notified = 0;
  for (int i = 0; i < 1000; ++i) {
    auto* f = world.CreateGameObject(Numbered("Car", i))->AddComponent<SplineFollower>();
    f->SetSpline(s);
    f->SetPosition(s->length() * i / 1000.0f);
    f->SetSpeed(30.0f);
    f->ControlPointReached.Add([&notified](SplineFollower&, ControlPoint&) { ++notified; });
  }
  world.Step(1.0f / 60.0f);
  for (auto _ : state) world.Step(1.0f / 60.0f);
  benchmark::DoNotOptimize(notified);
}
BENCHMARK(BM_MoveFollowersOneFrame)->Unit(benchmark::kMillisecond);

void BM_RebuildAfterOnePointMoved(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  ControlPoint& p = *s->controlPoints()[77];
  const Vector3 a = p.localPosition(), b = a + Vector3{3, 1, -2};
  bool flip = false;
  for (auto _ : state) {
    s->SetControlPointPosition(p, flip ? a : b);
    // The distance tables are built on the first question after a change: ask one.
    benchmark::DoNotOptimize(s->length());
    flip = !flip;
  }
}
BENCHMARK(BM_RebuildAfterOnePointMoved)->Unit(benchmark::kMillisecond);

// Loading a line point by point, as the level builder does, then its first lookup: linear in
// the points (it was quadratic, minutes for a hundred thousand).
void BM_LoadLinePointByPoint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    World world;
    Spline* s = world.CreateGameObject("Long")->AddComponent<Spline>();
    s->SetClosed(true);
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
      s->AddControlPoint(Numbered("P", i), {std::cos(a) * n, 0.0f, std::sin(a) * n});
    }
    benchmark::DoNotOptimize(s->GetPointAtDistance(s->length() * 0.5f));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LoadLinePointByPoint)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ExtrudeTrackMesh(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  e->Rebuild();
  for (auto _ : state) {
    e->Rebuild();
    benchmark::DoNotOptimize(e->mesh().vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(e->mesh().vertices.size());
}
BENCHMARK(BM_ExtrudeTrackMesh)->Unit(benchmark::kMillisecond);

// The editor drags a marker: one control point moves each frame and the track mesh follows.
// Only the chunks around the point are laid again; the whole mesh is put together from them.
void BM_DragOneControlPoint(benchmark::State& state) {
  World world;
  Spline* s = MakeLongLine(world);
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  e->Rebuild();
  ControlPoint& p = *s->controlPoints()[static_cast<size_t>(s->controlPointCount() / 2)];
  const Vector3 home = p.position();
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.1f;
    s->SetControlPointWorldPosition(p, home + Vector3{std::sin(t) * 3.0f, 0.0f, std::cos(t) * 3.0f});
    benchmark::DoNotOptimize(e->mesh().vertices.data());
  }
  state.counters["chunks"] = static_cast<double>(e->lastRebuiltChunks());
  state.counters["of"] = static_cast<double>(e->chunks().size());
}
BENCHMARK(BM_DragOneControlPoint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fp
