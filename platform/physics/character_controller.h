// CharacterController: a standing capsule that walks into the world without being a body.
//
// Move() does not apply gravity: the caller adds it to the motion, as walkers do (they know
// when they jump). SimpleMove() is the easy form: a horizontal speed, with gravity built in.
// The capsule stops at static geometry and at bodies, slides along walls, climbs ledges up to
// stepOffset when grounded, and reports what it touched. It stays upright whatever the
// object's rotation; dynamic bodies bump into it as into a moving wall.
//
// Without a physics world Move() translates the object as asked and isGrounded stays false.
#pragma once

#include <cstdint>

#include "platform/physics/collider.h"

namespace fp {

// What the last Move touched, as bits.
enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterController : public Collider {
 public:
  FP_COMPONENT(CharacterController)

  // Capsule centre relative to the object's origin.
  Vector3 center{0, 1, 0};
  // Capsule radius.
  float radius = 0.5f;
  // Capsule length end to end, caps included.
  float height = 2.0f;
  // Highest ledge the character climbs without jumping.
  float stepOffset = 0.3f;
  // Steepest ground, in degrees, that counts as standing.
  float slopeLimit = 45.0f;
  // Gap kept between the capsule and what it touches, so that sweeps start clear.
  float skinWidth = 0.02f;

  // Moves by motion (world units, gravity not included); returns what it touched.
  uint8_t Move(Vector3 motion);
  // Walks at speed (units/s, its vertical part ignored) for this frame, with gravity.
  bool SimpleMove(Vector3 speed);
  // Whether the last Move ended standing on ground no steeper than slopeLimit.
  bool isGrounded() const { return grounded_; }
  // What the last Move touched.
  uint8_t collisionFlags() const { return flags_; }
  // Displacement of the last Move per second of that frame.
  Vector3 velocity() const { return velocity_; }

 protected:
  detail::ShapeDesc Describe() const override;

 private:
  bool grounded_ = false;
  bool onEdge_ = false;   // resting on the edge of a ledge it is climbing
  float groundY_ = 0.0f;  // foot height when last grounded
  uint8_t flags_ = kCollidedNone;
  Vector3 velocity_{};
  float fallSpeed_ = 0.0f;  // SimpleMove's own vertical speed
  bool warned_ = false;
};

}  // namespace fp
