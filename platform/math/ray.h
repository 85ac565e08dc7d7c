// Ray: a half-line in the world, as cameras make them and pointer picking casts them.
#pragma once

#include "platform/math/vector.h"

namespace fp {

// A ray from origin along direction (kept as given; casts normalise it themselves).
struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};

  constexpr Ray() = default;
  constexpr Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_) {}
  // The point distance units along the normalised direction.
  Vector3 GetPoint(float distance) const { return origin + direction.normalized() * distance; }
};

}  // namespace fp
