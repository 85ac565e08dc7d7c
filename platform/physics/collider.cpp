/*
 * Enrols colliders with the physics world while they are enabled and hands it their shapes on
 * request. Describe() copies the current fields into a plain ShapeDesc; the world scales it and
 * acts only when it differs from the last one, so field edits need no notification. bounds() reads
 * what the last sync stored.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/physics/bullet_glue.h"

namespace fp {

using detail::ShapeDesc;
using detail::ShapeKind;

Collider::Collider() : state_(std::make_unique<detail::ColliderState>()) {}
Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return state_->attachedTo; }

Bounds Collider::bounds() const {
  Bounds b;
  const btCollisionObject* object = nullptr;
  if (state_->attachedTo && state_->attachedTo->state_->body)
    object = state_->attachedTo->state_->body.get();
  else if (state_->inWorld)
    object = state_->object.get();
  if (!object || !state_->shape) return b;
  btVector3 lo, hi;
  // A standalone object's transform already includes the centre offset; a body's sits at the
  // object's origin, so a part adds its own.
  if (object == state_->object.get()) {
    state_->shape->getAabb(object->getWorldTransform(), lo, hi);
  } else {
    // A part of a body: its own box, placed at its offset in the body.
    const btTransform part =
        object->getWorldTransform() * btTransform(btQuaternion::getIdentity(), detail::ToBt(state_->desc.center));
    state_->shape->getAabb(part, lo, hi);
  }
  const Vector3 mn = detail::FromBt(lo), mx = detail::FromBt(hi);
  b.center = (mn + mx) * 0.5f;
  b.extents = (mx - mn) * 0.5f;
  return b;
}

void Collider::OnEnable() {
  PhysicsWorld* p = PhysicsWorld::Of(world());
  // Leaves physics_ null, which OnDisable checks; a PhysicsWorld constructed later registers
  // enabled colliders that have none.
  if (!p) {
    Log::Warning(std::string(TypeName()) + " on '" + gameObject()->name + "' found no physics world");
    return;
  }
  p->Register(this);
}

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(this);
}

// ---------------------------------------------------------------------------------------------

void BoxCollider::FitTo(const Bounds& meshBounds) {
  center = meshBounds.center;
  size = meshBounds.size();
}

ShapeDesc BoxCollider::Describe() const {
  ShapeDesc d = BaseShape(ShapeKind::Box);
  d.center = center;
  d.size = size;
  return d;
}

ShapeDesc SphereCollider::Describe() const {
  ShapeDesc d = BaseShape(ShapeKind::Sphere);
  d.center = center;
  d.radius = radius;
  return d;
}

ShapeDesc CapsuleCollider::Describe() const {
  ShapeDesc d = BaseShape(ShapeKind::Capsule);
  d.center = center;
  d.radius = radius;
  // Radius 0.5 with height 0.6 gives 1.0: two caps and no straight part.
  d.height = std::max(height, 2.0f * radius);
  d.axis = Mathf::Clamp(direction, 0, 2);
  return d;
}

ShapeDesc PlaneCollider::Describe() const { return BaseShape(ShapeKind::Plane); }

void HeightfieldCollider::SetHeightfield(const float* heights, int resolution, Vector3 size) {
  heights_ = heights;
  resolution_ = resolution;
  size_ = size;
}

// A description differing only in version keeps the built shape; the next sync drops its cached
// contacts and wakes bodies whose boxes overlap it.
void HeightfieldCollider::HeightsChanged() { ++version_; }

ShapeDesc HeightfieldCollider::Describe() const {
  ShapeDesc d = BaseShape(ShapeKind::Heightfield);
  d.heights = heights_;
  d.resolution = resolution_;
  d.size = size_;
  d.version = version_;
  return d;
}

}  // namespace fp
