// Small tracks for the spline suites: a circle of points, a closed main line with a siding that
// leaves it at one point and rejoins it two points further on, and a straight open line.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/spline/spline.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

// The point at angle `degrees` on a circle of radius r round the origin, clockwise from +z seen
// from above.
inline Vector3 OnCircle(float r, float degrees) {
  const float a = degrees * Mathf::Deg2Rad;
  return {r * std::sin(a), 0.0f, r * std::cos(a)};
}

// A spline of n points named P0..P(n-1) evenly round a circle.
inline Spline* MakeCircle(World& world, const std::string& name, float r, int n, bool closed = true) {
  Spline* s = world.CreateGameObject(name)->AddComponent<Spline>();
  s->SetClosed(closed);
  for (int i = 0; i < n; ++i) s->AddControlPoint("P" + std::to_string(i), OnCircle(r, 360.0f * i / n));
  return s;
}

// A straight open spline along +z with a point every `spacing` units, named P0..P(n-1).
inline Spline* MakeStraight(World& world, const std::string& name, int n, float spacing) {
  Spline* s = world.CreateGameObject(name)->AddComponent<Spline>();
  for (int i = 0; i < n; ++i) s->AddControlPoint("P" + std::to_string(i), {0.0f, 0.0f, spacing * i});
  return s;
}

// "MainSpline": a closed circle of radius 100 with eight points P0..P7. "Siding": an open
// spline that bulges outward from main P1 (its first point, S0) to main P3 (its last, S4),
// running the same way round as the main line. Both ends are joined by connections.
struct LoopAndSiding {
  static constexpr float kRadius = 100.0f;
  Spline* main = nullptr;
  Spline* siding = nullptr;
  Connection* begins = nullptr;  // main P1 + siding S0: the siding begins here
  Connection* ends = nullptr;    // main P3 + siding S4: the siding ends here

  explicit LoopAndSiding(World& world, bool sidingReversed = false) {
    main = MakeCircle(world, "MainSpline", kRadius, 8);
    siding = world.CreateGameObject("Siding")->AddComponent<Spline>();
    const float radii[5] = {1.0f, 1.15f, 1.2f, 1.15f, 1.0f};
    for (int i = 0; i < 5; ++i) {
      const int k = sidingReversed ? 4 - i : i;
      siding->AddControlPoint("S" + std::to_string(i), OnCircle(kRadius * radii[k], 45.0f + 22.5f * k));
    }
    ControlPoint* first = siding->controlPoints().front();
    ControlPoint* last = siding->controlPoints().back();
    begins = ConnectControlPoints({main->controlPoints()[1], sidingReversed ? last : first});
    ends = ConnectControlPoints({main->controlPoints()[3], sidingReversed ? first : last});
  }
};

}  // namespace fp::testing
