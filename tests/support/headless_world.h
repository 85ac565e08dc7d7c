// Test support: a fresh world per test, stepping helpers and a quiet log.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/core.h"

namespace fp::testing {

// A test fixture with its own world; the log is kept but not echoed.
class WorldTest : public ::testing::Test {
 protected:
  WorldTest() {
    Log::SetEcho(false);
    Log::Clear();
    Random::Shared().Seed(1234);
  }
  ~WorldTest() override { Log::SetEcho(true); }

  // Runs n frames of frameTime seconds each.
  void Frames(int n, float frameTime = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.Step(frameTime);
  }
  // Runs frames until at least `seconds` of game time have passed.
  void RunFor(double seconds, float frameTime = 1.0f / 60.0f) {
    const double end = world.clock().time + seconds - 1e-9;
    while (world.clock().time < end) world.Step(frameTime);
  }
  GameObject* Make(const std::string& name, Transform* parent = nullptr) {
    return world.CreateGameObject(name, parent);
  }

  World world;
};

// Vector comparison with a tolerance, for EXPECT_TRUE(Near(a, b)).
inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

}  // namespace fp::testing
