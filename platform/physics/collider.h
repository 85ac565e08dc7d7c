// Colliders: the shapes physics sees on an object.
//
// A collider on an object without a Rigidbody is static: it follows its object's transform
// before each physics step but is never pushed. On an object with a Rigidbody the solid
// colliders of that same object make up the body's shape (colliders on child objects do not
// join a parent's body; give the child its own Rigidbody or keep it static). Trigger colliders
// never push or get pushed; ray casts still see them unless Physics::queriesHitTriggers is off.
//
// Sizes are in the object's local units and follow its scale. Shape fields may be changed at
// any time: the physics world notices before its next step or query.
//
// Sections: Collider · BoxCollider · SphereCollider · CapsuleCollider · PlaneCollider ·
//           HeightfieldCollider
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/core.h"
#include "platform/render/mesh.h"

namespace fp {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderState;

// What a collider is made of, in local units; the physics world builds a shape from it and
// rebuilds only when it changes.
enum class ShapeKind : uint8_t { None, Box, Sphere, Capsule, Plane, Heightfield };
struct ShapeDesc {
  ShapeKind kind = ShapeKind::None;
  Vector3 center{};                // offset from the object's origin (box, sphere, capsule)
  Vector3 size{};                  // box: full size; heightfield: (x, max height, z)
  float radius = 0.0f;             // sphere, capsule
  float height = 0.0f;             // capsule: end to end, caps included
  int axis = 1;                    // capsule: 0 = X, 1 = Y, 2 = Z
  const float* heights = nullptr;  // heightfield: resolution² samples 0..1, row-major [z][x]
  int resolution = 0;              // heightfield samples per side
  uint64_t version = 0;            // heightfield: bumped when samples were written in place
  bool upright = false;            // ignores the object's rotation (character capsules stand up)
  bool isTrigger = false;
  bool operator==(const ShapeDesc&) const = default;
};
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Collider: the base of every shape component.
class Collider : public Component {
 public:
  FP_COMPONENT(Collider)
  Collider();
  ~Collider() override;

  // A trigger marks a volume: it takes no part in collisions.
  bool isTrigger = false;

  // The Rigidbody this collider is part of, or nullptr for a static (or trigger) collider.
  Rigidbody* attachedRigidbody() const;
  // The world box around the collider as physics last saw it (zero box when not in a world).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The shape in local units; called by the physics world before each step and query.
  virtual detail::ShapeDesc Describe() const = 0;
  // A description of this kind with what every collider shares (the trigger flag) filled in.
  detail::ShapeDesc BaseShape(detail::ShapeKind kind) const {
    detail::ShapeDesc d;
    d.kind = kind;
    d.isTrigger = isTrigger;
    return d;
  }

 private:
  friend class PhysicsWorld;
  friend class CharacterController;
  std::unique_ptr<detail::ColliderState> state_;
  PhysicsWorld* physics_ = nullptr;  // the world this collider is registered with
};

// ---------------------------------------------------------------------------------------------
// BoxCollider: an oriented box.
class BoxCollider : public Collider {
 public:
  FP_COMPONENT(BoxCollider)
  // Box centre in local units.
  Vector3 center{};
  // Full size in local units.
  Vector3 size{1, 1, 1};
  // Makes the box cover a mesh's bounds (in the same local units as the mesh).
  void FitTo(const Bounds& meshBounds);

 protected:
  detail::ShapeDesc Describe() const override;
};

// ---------------------------------------------------------------------------------------------
// SphereCollider: a ball; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  FP_COMPONENT(SphereCollider)
  // Ball centre in local units.
  Vector3 center{};
  // Radius in local units.
  float radius = 0.5f;

 protected:
  detail::ShapeDesc Describe() const override;
};

// ---------------------------------------------------------------------------------------------
// CapsuleCollider: a cylinder with round ends along one local axis.
class CapsuleCollider : public Collider {
 public:
  FP_COMPONENT(CapsuleCollider)
  // Capsule centre in local units.
  Vector3 center{};
  // Radius of the ends and the body.
  float radius = 0.5f;
  // Length end to end, caps included; never shorter than two radii.
  float height = 2.0f;
  // The axis the capsule lies along: 0 = X, 1 = Y, 2 = Z.
  int direction = 1;

 protected:
  detail::ShapeDesc Describe() const override;
};

// ---------------------------------------------------------------------------------------------
// PlaneCollider: endless flat ground through the object's origin, facing its up. Always static.
class PlaneCollider : public Collider {
 public:
  FP_COMPONENT(PlaneCollider)

 protected:
  detail::ShapeDesc Describe() const override;
};

// ---------------------------------------------------------------------------------------------
// HeightfieldCollider: a static grid of heights whose corner is the object's origin; it
// ignores the object's rotation and scale (ground is laid out in world axes). The grid is read
// in place, so heights written into it take effect at once; a grid moved in memory or resized
// must be handed over again. TerrainCollider feeds one from a Terrain.
class HeightfieldCollider : public Collider {
 public:
  FP_COMPONENT(HeightfieldCollider)
  // Points the collider at resolution × resolution samples 0..1, row-major [z][x], spanning
  // size (x, max height, z). The samples must outlive the collider or the next call.
  void SetHeightfield(const float* heights, int resolution, Vector3 size);
  // Wakes bodies resting on the ground after its heights were written in place.
  void HeightsChanged();

 protected:
  detail::ShapeDesc Describe() const override;

 private:
  const float* heights_ = nullptr;
  int resolution_ = 0;
  Vector3 size_{};
  uint64_t version_ = 0;
};

}  // namespace fp
