// A seedable source of random numbers for game rules.
#pragma once

#include <cstdint>

#include "platform/math/vector.h"

namespace fp {

// Random: xoshiro128** seeded through splitmix; one shared instance for the game, separate
// instances where a rule wants its own repeatable stream.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }

  // Restarts the stream; the same seed gives the same numbers on every platform.
  void Seed(uint64_t seed);
  // Uniform int in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive]; both ends can come up.
  float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  float value();
  // A point inside the unit circle.
  Vector2 insideUnitCircle();
  // A point inside the unit sphere.
  Vector3 insideUnitSphere();
  // Next raw 32 bits.
  uint32_t NextU32();

  // The game's shared instance (the engine seeds it from the clock at start; tests reseed it).
  static Random& Shared();

 private:
  uint32_t s_[4];
};

}  // namespace fp
