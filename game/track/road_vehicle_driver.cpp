/*
 * Adjusts a vehicle's follower before it moves: turns it round at the ends of an open road, then
 * stops it if a listed vehicle is too close ahead. It only ever sets the speed to zero, so driving
 * on depends on the speed being set again elsewhere.
 */
#include "game/track/road_vehicle_driver.h"

#include "platform/core/transform.h"

namespace fp {

bool RoadVehicleDriver::forward() const { return !Walker || Walker->direction() == SplineDirection::Forward; }

void RoadVehicleDriver::Start() {
  if (!Walker) Walker = GetComponent<SplineFollower>();
  Face();
}

void RoadVehicleDriver::Face() {
  if (!Walker) return;
  // Left-hand traffic: the lane lies to the left of the way of travel.
  Walker->RadiusOffset = forward() ? -LaneOffset : LaneOffset;
  if (Body) Body->transform()->SetLocalRotation(Quaternion::Euler(0, forward() ? 0.0f : 180.0f, 0));
}

// A vehicle at exactly the same position is not ahead, so it also gives -1.
float RoadVehicleDriver::DistanceAhead(const RoadVehicleDriver& other) const {
  if (!Walker || !other.Walker || &other == this || other.forward() != forward()) return -1.0f;
  if (!SameSpline(Walker->spline(), other.Walker->spline())) return -1.0f;
  const float ahead =
      forward() ? other.Walker->position() - Walker->position() : Walker->position() - other.Walker->position();
  return ahead > 0.0f ? ahead : -1.0f;
}

void RoadVehicleDriver::Update() {
  if (!Walker) return;
  const Spline* road = Walker->spline();
  if (road && !road->closed()) {
    const bool atEnd = forward() ? Walker->position() >= road->length() - 0.01f : Walker->position() <= 0.01f;
    if (atEnd) {
      // Face reads the direction, so it must be changed first.
      Walker->SetDirection(forward() ? SplineDirection::Backward : SplineDirection::Forward);
      Face();
    }
  }
  for (const auto& other : Others) {
    if (!other) continue;
    const float ahead = DistanceAhead(*other);
    // Half of both lengths plus the gap: with the defaults, (4.5 + 4.5) * 0.5 + 3 = 7.5 between
    // positions.
    if (ahead >= 0.0f && ahead < (Length + other->Length) * 0.5f + Gap) {
      Walker->SetSpeed(0.0f);
      return;
    }
  }
}

}  // namespace fp
