// Private to platform/physics: the Bullet side of bodies and colliders. Nothing outside this
// folder includes it, so game code never sees a Bullet type.
//
// Our frame is left-handed and Bullet has no handedness of its own: positions, directions and
// quaternions pass through component by component, and a rotation reads back as it went in.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace fp {
namespace detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// A collider's Bullet side. The shape's user pointer is the Collider, so that a hit on any
// object (compound bodies included) names the collider it met.
struct ColliderState {
  ShapeDesc desc;                             // what `shape` was built from (scaled)
  std::unique_ptr<btCollisionShape> shape;    // null for an empty description
  std::unique_ptr<btCollisionObject> object;  // its own object while not part of a body
  bool inWorld = false;                       // `object` is in the Bullet world
  Rigidbody* attachedTo = nullptr;            // the body whose shape includes ours
  Vector3 placedPosition{};                   // the pose `object` was last given
  Quaternion placedRotation{};
};

// A rigidbody's Bullet side.
struct RigidbodyState {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;  // only when parts need offsets or are several
  btEmptyShape empty;                         // the shape of a body without colliders
  std::vector<Collider*> parts;               // colliders making up the shape, in order
  bool inWorld = false;
  bool partsDirty = true;  // the set of parts may have changed
  // The values last handed to Bullet, to notice changes to the public fields.
  float appliedMass = -1.0f;
  bool appliedKinematic = false;
  bool appliedGravity = true;
  bool everPlaced = false;
  // The pose last written to (or read from) the transform, to notice teleports.
  Vector3 writtenPosition{};
  Quaternion writtenRotation{};
};

// The collider a Bullet hit names: for compound shapes the child part, else the shape itself.
inline Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape && shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
    if (compound->getNumChildShapes() == 0) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
  }
  return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

}  // namespace detail

// The Bullet world the subsystem owns.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  int objects = 0;
};

}  // namespace fp
