// PhysicsWorld: the rigid-body simulation as a subsystem of the frame.
//
// Each fixed step it (1) brings shapes, static colliders and kinematic bodies up to date with
// their objects, (2) runs exactly one simulation step of the fixed step time (no substeps of
// its own: the world already runs as many fixed steps as the frame needs), then (3) writes the
// poses of dynamic bodies to their objects' transforms. Gravity is -9.81 along Y.
//
// Components register themselves while enabled on an active object. Everything runs in
// registration order, so the same scene built the same way steps to the same poses.
//
// Add it with world.AddSubsystem<PhysicsWorld>(world); components already in the world join.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/ray.h"

namespace fp {

class Collider;
class Rigidbody;
class CharacterController;
class HeightfieldCollider;

// Layers that casts see unless told otherwise: all but layer 2, the "ignore ray casts" layer.
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
// Every layer.
inline constexpr int kAllLayers = ~0;

// What a ray cast hit.
struct RaycastHit {
  // Where the ray met the surface, in the world.
  Vector3 point{};
  // The surface's outward normal there.
  Vector3 normal{};
  // From the ray's origin to point.
  float distance = 0.0f;
  // The collider hit (empty once it is destroyed).
  Handle<Collider> collider;

  // The collider's object, or nullptr.
  GameObject* gameObject() const;
  // The collider's transform, or nullptr.
  Transform* transform() const;
  // The body the collider belongs to, or nullptr for a static collider.
  Rigidbody* rigidbody() const;
};

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // The physics world of a game world, or nullptr when it runs without physics.
  static PhysicsWorld* Of(const World& world);

  // Units per second².
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);

  // The nearest hit within maxDistance on the layers of layerMask; false when none.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);
  // Every hit within maxDistance on the layers of layerMask, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask);
  // Whether ray casts report trigger colliders.
  bool queriesHitTriggers = true;

  // Objects in the simulation (bodies, static and trigger colliders, characters).
  int objectCount() const;
  // Rigidbodies registered.
  int bodyCount() const { return static_cast<int>(bodies_.size()); }

  void PhysicsStep(float dt) override;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;
  friend class HeightfieldCollider;
  struct Impl;

  void Register(Collider* c);
  void Unregister(Collider* c);
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  // Brings every shape and pose up to date before a step or query.
  void Sync();
  // Brings one body's shape and properties up to date (for forces added before a step).
  void SyncBody(Rigidbody* rb);

  World& world_;
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<Collider*> colliders_;  // registration order
  std::vector<Rigidbody*> bodies_;    // registration order
};

// Physics: the ray casts game code calls, on the current world's physics.
class Physics {
 public:
  // The nearest hit along a ray; false without a hit (or without physics).
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = kDefaultRaycastLayers);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                      int layerMask = kDefaultRaycastLayers);
  // Whether anything is hit at all.
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                      int layerMask = kDefaultRaycastLayers);
  // Every hit along a ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                            int layerMask = kDefaultRaycastLayers);
  // The current world's gravity (the default when it has no physics).
  static Vector3 gravity();
};

}  // namespace fp
