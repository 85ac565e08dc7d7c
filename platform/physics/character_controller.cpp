#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_glue.h"

namespace fp {

using detail::ShapeDesc;
using detail::ShapeKind;
using detail::ToBt;

namespace {

// Sweeps meet everything solid except the character itself.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self_ && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  const btCollisionObject* self_;
};

// The deepest overlap of the capsule with anything solid, as the push that ends it.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  explicit OverlapCallback(const btCollisionObject* self) : self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self_ && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= 1e-4f || depth <= deepest) return 0;
    // The normal points from b to a; we want it pointing away from the other object.
    btVector3 n = cp.m_normalWorldOnB;
    if (a->getCollisionObject() != self_ && b->getCollisionObject() == self_) n = -n;
    deepest = depth;
    push = detail::FromBt(n) * depth;
    return 0;
  }
  const btCollisionObject* self_;
  float deepest = 0.0f;
  Vector3 push{};
};

}  // namespace

ShapeDesc CharacterController::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = std::max(height, 2.0f * radius);
  d.axis = 1;
  d.upright = true;
  return d;
}

uint8_t CharacterController::Move(Vector3 motion) {
  const float dt = Time::deltaTime();
  Transform* tr = transform();
  const Vector3 start = tr->position();
  flags_ = kCollidedNone;
  PhysicsWorld* p = physics_;
  if (p) p->Sync();
  detail::ColliderState& s = *state_;
  if (!p || !s.shape || !s.inWorld) {
    if (!warned_) {
      warned_ = true;
      Log::Warning("CharacterController on '" + gameObject()->name + "' found no physics world");
    }
    tr->SetPosition(start + motion);
    grounded_ = false;
    velocity_ = dt > 0.0f ? motion / dt : Vector3::zero();
    return flags_;
  }

  btCollisionWorld& w = p->impl_->world;
  btCollisionObject* self = s.object.get();
  const auto* capsule = static_cast<const btConvexShape*>(s.shape.get());
  const float skin = std::max(skinWidth, 0.001f);
  const float groundCos = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
  Vector3 pos = start + s.desc.center;  // the capsule's centre; it never turns

  // How far the capsule gets along delta before touching something, keeping the skin gap.
  struct Contact {
    Vector3 normal, point;
  };
  auto sweep = [&](Vector3 from, Vector3 delta, float& travel, Contact& contact) {
    const float len = delta.magnitude();
    travel = len;
    if (len < 1e-6f) return false;
    const Vector3 dir = delta / len;
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * (len + skin)));
    SweepCallback cb(self, a.getOrigin(), b.getOrigin());
    w.convexSweepTest(capsule, a, b, cb, 0.0f);
    if (!cb.hasHit()) return false;
    const Vector3 n = detail::FromBt(cb.m_hitNormalWorld).normalized();
    // A surface we move along or away from (a wall we stand next to) does not stop us.
    if (Vector3::Dot(n, dir) > -0.05f) return false;
    travel = Mathf::Clamp(cb.m_closestHitFraction * (len + skin) - skin, 0.0f, len);
    contact = {n, detail::FromBt(cb.m_hitPointWorld)};
    return true;
  };
  auto classify = [&](Vector3 n, uint8_t& flags) {
    if (n.y >= groundCos && n.y > 0.0f)
      flags |= kCollidedBelow;
    else if (n.y < -0.7f)
      flags |= kCollidedAbove;
    else
      flags |= kCollidedSides;
  };
  const float halfHeight = s.desc.height * 0.5f;

  // Start clear of anything the world moved into us.
  for (int i = 0; i < 4; ++i) {
    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
    OverlapCallback overlap(self);
    w.contactTest(self, overlap);
    if (overlap.deepest <= 0.0f) break;
    pos += overlap.push * 1.01f;
  }

  const Vector3 horizontal{motion.x, 0.0f, motion.z};
  const bool walking = horizontal.sqrMagnitude() > 1e-12f;
  const float rise = std::max(motion.y, 0.0f);
  const float startFoot = pos.y - halfHeight;
  // On the edge of a ledge the climb goes on, but never higher than a step above the ground
  // it started from.
  float step = 0.0f;
  if (walking && grounded_) step = std::max(stepOffset, 0.0f);
  if (walking && onEdge_) step = std::max(groundY_ + stepOffset - startFoot, 0.0f);

  struct Outcome {
    Vector3 pos;
    uint8_t flags = kCollidedNone;
    bool grounded = false;
    bool onEdge = false;
    bool tooHigh = false;  // the step met an edge above the step height
  };
  auto attempt = [&](float stepUp) {
    Outcome o{pos};
    Contact c;
    // Up: the motion's rise, plus room to climb a ledge.
    float climbed = 0.0f;
    if (rise + stepUp > 0.0f) {
      float travel;
      if (sweep(o.pos, Vector3(0.0f, rise + stepUp, 0.0f), travel, c)) classify(c.normal, o.flags);
      o.pos.y += travel;
      climbed = std::max(travel - rise, 0.0f);
    }
    // Sideways, sliding along what is in the way.
    Vector3 move = horizontal;
    for (int i = 0; i < 4 && move.sqrMagnitude() > 1e-12f; ++i) {
      float travel;
      const Vector3 dir = move.normalized();
      const float len = move.magnitude();
      const bool hit = sweep(o.pos, move, travel, c);
      o.pos += dir * travel;
      if (!hit) break;
      classify(c.normal, o.flags);
      Vector3 n = c.normal;
      // Too steep to walk up: treat it as a wall, so that sliding does not climb it.
      if (n.y < groundCos) n = Vector3(n.x, 0.0f, n.z).normalized();
      const Vector3 rest = dir * (len - travel);
      move = rest - n * Vector3::Dot(rest, n);
    }
    // Down: back off the ledge room, plus the motion's fall; ground ends it.
    const float fall = climbed + std::max(-motion.y, 0.0f);
    if (fall <= 0.0f) return o;
    float travel;
    if (!sweep(o.pos, Vector3(0.0f, -fall, 0.0f), travel, c)) {
      o.pos.y -= travel;
      return o;
    }
    classify(c.normal, o.flags);
    o.pos.y -= travel;
    o.grounded = c.normal.y >= groundCos;
    if (o.grounded) return o;
    if (climbed > 0.0f) {
      // Resting on the rounded edge of a ledge being climbed: stay, and the next move may
      // step again until the capsule is over the top. An edge above the step height means
      // the ledge is too high: the step did not happen.
      o.onEdge = c.point.y <= startFoot + stepUp + skin;
      o.tooHigh = !o.onEdge;
      return o;
    }
    // A steep face: slide down along it with what is left of the fall.
    Vector3 rest(0.0f, -(fall - travel), 0.0f);
    rest -= c.normal * Vector3::Dot(rest, c.normal);
    float slide;
    if (sweep(o.pos, rest, slide, c)) classify(c.normal, o.flags);
    o.pos += rest.normalized() * slide;
    return o;
  };

  Outcome o = attempt(step);
  if (o.tooHigh) o = attempt(0.0f);
  pos = o.pos;
  flags_ = o.flags;
  grounded_ = o.grounded;
  onEdge_ = o.onEdge;
  if (grounded_) groundY_ = pos.y - halfHeight;

  const Vector3 end = pos - s.desc.center;
  tr->SetPosition(end);
  // Keep the world's copy where the object is, for casts later in this frame.
  self->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
  w.updateSingleAabb(self);
  s.placedPosition = tr->position();
  s.placedRotation = tr->rotation();
  velocity_ = dt > 0.0f ? (end - start) / dt : Vector3::zero();
  return flags_;
}

bool CharacterController::SimpleMove(Vector3 speed) {
  const float dt = Time::deltaTime();
  const float g = physics_ ? physics_->gravity().y : -9.81f;
  // Standing keeps a small downward push so that the ground is still felt next frame.
  fallSpeed_ = grounded_ ? g * dt : fallSpeed_ + g * dt;
  Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  return grounded_;
}

}  // namespace fp
