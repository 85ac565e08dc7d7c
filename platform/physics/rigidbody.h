// Rigidbody: puts an object under the physics world's control.
//
// A dynamic body falls, collides and writes its pose to the object's transform after every
// physics step; moving the transform by hand teleports it. A kinematic body is the other way
// round: it follows its transform (before each step) and pushes dynamic bodies out of its
// way without being pushed. Destroying the component leaves the object where it last was.
//
// The centre of mass is the object's origin. Without a physics world the component keeps its
// values, logs once and moves nothing.
#pragma once

#include <memory>

#include "platform/core/core.h"

namespace fp {

class PhysicsWorld;

namespace detail {
struct RigidbodyState;
}

// How AddForce and AddTorque read their argument.
enum class ForceMode {
  Force,           // newtons (newton metres) over the next step, mass applies
  Acceleration,    // units/s² (rad/s²) over the next step, mass ignored
  Impulse,         // an instant kick in newton seconds, mass applies
  VelocityChange,  // an instant change of velocity, mass ignored
};

class Rigidbody : public Component {
 public:
  FP_COMPONENT(Rigidbody)
  Rigidbody();
  ~Rigidbody() override;

  // Kilograms; kept above zero.
  float mass = 1.0f;
  // Linear damping per second: each step scales velocity by 1 / (1 + dt × drag).
  float drag = 0.0f;
  // Angular damping per second, like drag.
  float angularDrag = 0.05f;
  // Whether the world's gravity pulls this body.
  bool useGravity = true;
  // Follows its transform instead of being moved by forces.
  bool isKinematic = false;

  // Units per second in the world.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second about world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  // Pushes the body through its centre of mass; ignored for kinematic bodies.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // Turns the body about its centre of mass; ignored for kinematic bodies.
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // True while the physics world has let the body come to rest (it wakes when touched).
  bool IsSleeping() const;
  // Makes a resting body move again.
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  // The body's state inside the physics world, synchronised with the fields; null when absent.
  detail::RigidbodyState* Live() const;
  void WarnNoWorld() const;

  std::unique_ptr<detail::RigidbodyState> state_;
  PhysicsWorld* physics_ = nullptr;
  // Kept for a world without physics, so that game rules still read back what they set.
  Vector3 velocity_{}, angularVelocity_{};
  mutable bool warned_ = false;
};

}  // namespace fp
