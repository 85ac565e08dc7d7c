#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_glue.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace fp {

using detail::ColliderState;
using detail::FromBt;
using detail::RigidbodyState;
using detail::ShapeDesc;
using detail::ShapeKind;
using detail::ToBt;

namespace {

// Bullet needs a finite ray; nothing in a level is this far away.
constexpr float kMaxRayLength = 100000.0f;
// Smallest size a shape is built with, so that a zero field never makes a degenerate shape.
constexpr float kMinExtent = 1e-4f;

float MaxOf(Vector3 v) { return std::max(v.x, std::max(v.y, v.z)); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The description in world units: shapes follow their object's scale (ground does not).
ShapeDesc Scaled(ShapeDesc d, Vector3 scale) {
  const Vector3 a = Abs(scale);
  switch (d.kind) {
    case ShapeKind::Box:
      d.center = Vector3::Scale(d.center, scale);
      d.size = Vector3::Scale(Abs(d.size), a);
      break;
    case ShapeKind::Sphere:
      d.center = Vector3::Scale(d.center, scale);
      d.radius *= MaxOf(a);
      break;
    case ShapeKind::Capsule: {
      d.center = Vector3::Scale(d.center, scale);
      const int axis = Mathf::Clamp(d.axis, 0, 2);
      float across = 0.0f;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, a[i]);
      d.radius *= across;
      d.height *= a[axis];
      break;
    }
    default:
      break;
  }
  return d;
}

// Box, sphere and capsule can be parts of a moving body; ground and characters cannot.
bool Attachable(const ShapeDesc& d) {
  return !d.isTrigger && !d.upright &&
         (d.kind == ShapeKind::Box || d.kind == ShapeKind::Sphere || d.kind == ShapeKind::Capsule);
}

// Two heightfield descriptions that differ only in which write they have seen.
bool SameGrid(const ShapeDesc& a, const ShapeDesc& b) {
  ShapeDesc x = a;
  x.version = b.version;
  return x == b;
}

std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& d, Collider* owner) {
  std::unique_ptr<btCollisionShape> shape;
  switch (d.kind) {
    case ShapeKind::Box: {
      const Vector3 half = Vector3::Max(d.size * 0.5f, Vector3(kMinExtent, kMinExtent, kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps its margin inside the box; small boxes need a smaller one to keep a core.
      box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
      shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(d.radius, kMinExtent));
      break;
    case ShapeKind::Capsule: {
      const float r = std::max(d.radius, kMinExtent);
      const float cylinder = std::max(d.height - 2.0f * r, 0.0f);
      if (d.axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (d.axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(r, cylinder);
      break;
    }
    case ShapeKind::Plane:
      shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
      break;
    case ShapeKind::Heightfield: {
      if (!d.heights || d.resolution < 2) return nullptr;
      // Samples 0..1 scaled to the ground's size; Bullet splits each cell along the diagonal
      // from (x+1, z) to (x, z+1), as the terrain mesh does.
      auto field =
          std::make_unique<btHeightfieldTerrainShape>(d.resolution, d.resolution, d.heights, 0.0f, 1.0f, 1, false);
      const float cells = static_cast<float>(d.resolution - 1);
      field->setLocalScaling(btVector3(d.size.x / cells, std::max(d.size.y, kMinExtent), d.size.z / cells));
      shape = std::move(field);
      break;
    }
    case ShapeKind::None:
      return nullptr;
  }
  shape->setUserPointer(owner);
  return shape;
}

// Where a collider's own object sits for an object at (position, rotation).
btTransform OwnPose(const ShapeDesc& d, Vector3 position, const Quaternion& rotation) {
  if (d.kind == ShapeKind::Heightfield) {
    // Bullet centres a heightfield on its middle; ours starts at the object's corner.
    const Vector3 half{d.size.x * 0.5f, std::max(d.size.y, kMinExtent) * 0.5f, d.size.z * 0.5f};
    return ToBt(position + half, Quaternion::identity());
  }
  const Quaternion r = d.upright ? Quaternion::identity() : rotation;
  return ToBt(position + r * d.center, r);
}

// A ray's hits, filtered by layer and trigger, nearest only or all.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Found {
    float fraction;
    Vector3 normal;
    Collider* collider;
  };
  RayCollector(int mask, bool all, bool triggers) : mask_(mask), all_(all), triggers_(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!triggers_ && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    const Collider* c = detail::ColliderOf(object, 0);
    if (!c) return false;
    const int layer = c->gameObject()->layer;
    return layer >= 0 && layer < 32 && (mask_ & (1 << layer)) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const bool compound = r.m_collisionObject->getCollisionShape()->isCompound();
    const int child = compound && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = detail::ColliderOf(r.m_collisionObject, child);
    if (!c) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Found f{r.m_hitFraction, FromBt(n).normalized(), c};
    m_collisionObject = r.m_collisionObject;
    if (all_) {
      found.push_back(f);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    found.assign(1, f);
    return r.m_hitFraction;
  }

  std::vector<Found> found;

 private:
  int mask_;
  bool all_;
  bool triggers_;
};

}  // namespace

// =============================================================================================
// RaycastHit

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.get();
  return c ? c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? c->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

// =============================================================================================
// Life cycle

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(ToBt(gravity_));
  // A box on a plane gets one contact point a step by default and rocks; several hold it flat.
  impl_->configuration.setPlaneConvexMultipointIterations();
  // Static colliders only move when we move them, and then we refresh their box ourselves.
  impl_->world.setForceUpdateAllAabbs(false);
  // Components that woke before the subsystem existed join now, in creation order.
  for (Rigidbody* rb : world.FindObjectsOfType<Rigidbody>())
    if (rb->isActiveAndEnabled() && !rb->physics_) Register(rb);
  for (Collider* c : world.FindObjectsOfType<Collider>())
    if (c->isActiveAndEnabled() && !c->physics_) Register(c);
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left already; cut the rest loose before Bullet goes.
  for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) Unregister(rb);
  for (Collider* c : std::vector<Collider*>(colliders_)) Unregister(c);
}

PhysicsWorld* PhysicsWorld::Of(const World& world) { return world.GetSubsystem<PhysicsWorld>(); }

void PhysicsWorld::SetGravity(Vector3 g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) rb->state_->appliedMass = -1.0f;  // re-applied at the next sync
}

int PhysicsWorld::objectCount() const { return impl_->world.getNumCollisionObjects(); }

// =============================================================================================
// Registration

void PhysicsWorld::Register(Collider* c) {
  c->physics_ = this;
  colliders_.push_back(c);
  if (Rigidbody* rb = c->GetComponent<Rigidbody>(); rb && rb->physics_ == this) rb->state_->partsDirty = true;
}

void PhysicsWorld::Unregister(Collider* c) {
  ColliderState& s = *c->state_;
  c->physics_ = nullptr;
  std::erase(colliders_, c);
  if (Rigidbody* rb = s.attachedTo) {
    // The body's shape still points into ours: rebuild it before our shape goes.
    rb->state_->partsDirty = true;
    SyncBody(rb);
  }
  if (s.inWorld) impl_->world.removeCollisionObject(s.object.get());
  s.inWorld = false;
  s.attachedTo = nullptr;
  s.object.reset();
  s.shape.reset();
  s.desc = {};
}

void PhysicsWorld::Register(Rigidbody* rb) {
  rb->physics_ = this;
  bodies_.push_back(rb);
  RigidbodyState& b = *rb->state_;
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb->mass, 1e-7f), nullptr, &b.empty);
  b.body = std::make_unique<btRigidBody>(info);
  const Vector3 p = rb->transform()->position();
  const Quaternion r = rb->transform()->rotation();
  b.body->setWorldTransform(ToBt(p, r));
  b.body->setInterpolationWorldTransform(ToBt(p, r));
  b.body->setLinearVelocity(ToBt(rb->velocity_));
  b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
  b.writtenPosition = p;
  b.writtenRotation = r;
  b.everPlaced = true;
  b.partsDirty = true;
  b.appliedMass = -1.0f;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  RigidbodyState& b = *rb->state_;
  if (b.body) {
    // Keep the last motion, so that a body put back on continues as it was.
    rb->velocity_ = FromBt(b.body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b.body->getAngularVelocity());
  }
  rb->physics_ = nullptr;
  std::erase(bodies_, rb);
  if (b.inWorld) impl_->world.removeRigidBody(b.body.get());
  b.inWorld = false;
  // The colliders stay where the object is and turn static at the next sync.
  for (Collider* c : b.parts) c->state_->attachedTo = nullptr;
  b.parts.clear();
  b.body.reset();
  b.compound.reset();
  b.partsDirty = true;
}

// =============================================================================================
// Synchronisation

void PhysicsWorld::SyncBody(Rigidbody* rb) {
  RigidbodyState& b = *rb->state_;
  if (b.partsDirty || b.appliedMass != rb->mass || b.appliedKinematic != rb->isKinematic ||
      b.appliedGravity != rb->useGravity)
    Sync();
}

void PhysicsWorld::Sync() {
  btDiscreteDynamicsWorld& w = impl_->world;
  // Shapes replaced below stay alive until every body has let go of them.
  std::vector<std::unique_ptr<btCollisionShape>> retired;

  // 1. Shapes that changed.
  for (Collider* c : colliders_) {
    ColliderState& s = *c->state_;
    const ShapeDesc d = Scaled(c->Describe(), c->transform()->lossyScale());
    if (d == s.desc) continue;
    if (d.kind == ShapeKind::Heightfield && s.desc.kind == ShapeKind::Heightfield && s.shape && SameGrid(d, s.desc)) {
      // Written in place: Bullet already reads the new heights, but contacts cached against
      // the old ones would hold bodies where the ground was. Drop those; wake what rests there.
      s.desc = d;
      if (s.inWorld) {
        w.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(s.object->getBroadphaseHandle(),
                                                                          w.getDispatcher());
        btVector3 lo, hi;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        for (Rigidbody* rb : bodies_) {
          RigidbodyState& b = *rb->state_;
          btVector3 blo, bhi;
          b.body->getAabb(blo, bhi);
          if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b.body->activate(true);
        }
      }
      continue;
    }
    if (s.shape) retired.push_back(std::move(s.shape));
    s.desc = d;
    s.shape = BuildShape(d, c);
    if (s.inWorld) {
      w.removeCollisionObject(s.object.get());
      s.inWorld = false;
    }
    if (s.attachedTo) s.attachedTo->state_->partsDirty = true;
    if (Rigidbody* rb = c->GetComponent<Rigidbody>(); rb && rb->physics_ == this) rb->state_->partsDirty = true;
  }

  // 2. Bodies whose parts or settings changed.
  for (Rigidbody* rb : bodies_) {
    RigidbodyState& b = *rb->state_;
    if (b.partsDirty) {
      if (b.inWorld) {
        w.removeRigidBody(b.body.get());
        b.inWorld = false;
      }
      std::vector<Collider*> parts;
      for (Collider* c : rb->gameObject()->GetComponents<Collider>())
        if (c->physics_ == this && c->state_->shape && Attachable(c->state_->desc)) parts.push_back(c);
      for (Collider* c : b.parts) c->state_->attachedTo = nullptr;
      for (Collider* c : parts) {
        ColliderState& s = *c->state_;
        s.attachedTo = rb;
        if (s.inWorld) {
          w.removeCollisionObject(s.object.get());
          s.inWorld = false;
        }
      }
      std::unique_ptr<btCompoundShape> old = std::move(b.compound);
      btCollisionShape* shape = &b.empty;
      if (parts.size() == 1 && parts[0]->state_->desc.center == Vector3::zero()) {
        shape = parts[0]->state_->shape.get();
      } else if (!parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
        for (Collider* c : parts)
          b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->state_->desc.center)),
                                    c->state_->shape.get());
        shape = b.compound.get();
      }
      b.body->setCollisionShape(shape);
      b.parts = std::move(parts);
      b.partsDirty = false;
      b.appliedMass = -1.0f;
    }
    if (b.appliedMass != rb->mass || b.appliedKinematic != rb->isKinematic || b.appliedGravity != rb->useGravity ||
        !b.inWorld) {
      if (b.inWorld) w.removeRigidBody(b.body.get());
      btRigidBody& body = *b.body;
      if (rb->isKinematic) {
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
      } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        const float m = std::max(rb->mass, 1e-7f);
        btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // a half-unit ball when there is no shape
        if (body.getCollisionShape() != &b.empty) body.getCollisionShape()->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
      }
      body.updateInertiaTensor();
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      w.addRigidBody(&body);
      body.setGravity(rb->useGravity && !rb->isKinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
      b.inWorld = true;
      b.appliedMass = rb->mass;
      b.appliedKinematic = rb->isKinematic;
      b.appliedGravity = rb->useGravity;
    }
  }

  // 3. Colliders standing on their own follow their objects.
  for (Collider* c : colliders_) {
    ColliderState& s = *c->state_;
    if (s.attachedTo || !s.shape) {
      if (s.inWorld) w.removeCollisionObject(s.object.get());
      s.inWorld = false;
      continue;
    }
    const Vector3 p = c->transform()->position();
    const Quaternion r = c->transform()->rotation();
    if (!s.object) {
      s.object = std::make_unique<btCollisionObject>();
      s.object->setUserPointer(c);
    }
    if (!s.inWorld) {
      btCollisionObject& o = *s.object;
      o.setCollisionShape(s.shape.get());
      int flags =
          o.getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_STATIC_OBJECT);
      if (s.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      // A character is a wall that moves: bodies bounce off it, nothing pushes it.
      flags |= s.desc.upright ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
      o.setCollisionFlags(flags);
      if (s.desc.upright) o.forceActivationState(DISABLE_DEACTIVATION);
      o.setWorldTransform(OwnPose(s.desc, p, r));
      o.setInterpolationWorldTransform(o.getWorldTransform());
      if (s.desc.upright)
        w.addCollisionObject(&o, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::DefaultFilter);
      else
        w.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      s.inWorld = true;
      s.placedPosition = p;
      s.placedRotation = r;
    } else if (!(p == s.placedPosition) || !(r == s.placedRotation)) {
      s.object->setWorldTransform(OwnPose(s.desc, p, r));
      w.updateSingleAabb(s.object.get());
      s.placedPosition = p;
      s.placedRotation = r;
    }
  }

  // 4. Bodies and their transforms: kinematic ones follow, dynamic ones moved by hand jump.
  for (Rigidbody* rb : bodies_) {
    RigidbodyState& b = *rb->state_;
    const Vector3 p = rb->transform()->position();
    const Quaternion r = rb->transform()->rotation();
    if (p == b.writtenPosition && r == b.writtenRotation) continue;
    btRigidBody& body = *b.body;
    // A kinematic body keeps its previous pose as the interpolation pose: Bullet derives the
    // velocity it pushes with from the difference.
    body.setWorldTransform(ToBt(p, r));
    if (!rb->isKinematic) {
      body.setInterpolationWorldTransform(body.getWorldTransform());
      body.activate(true);
    }
    w.updateSingleAabb(&body);
    b.writtenPosition = p;
    b.writtenRotation = r;
  }
}

// =============================================================================================
// The step

void PhysicsWorld::PhysicsStep(float dt) {
  if (!(dt > 0.0f)) return;
  Sync();
  std::vector<uint8_t> wasActive(bodies_.size());
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* rb = bodies_[i];
    btRigidBody& body = *rb->state_->body;
    wasActive[i] = body.isActive();
    if (rb->isKinematic || !body.isActive()) continue;
    if (rb->drag > 0.0f) body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + dt * rb->drag)));
    if (rb->angularDrag > 0.0f)
      body.setAngularVelocity(body.getAngularVelocity() * (1.0f / (1.0f + dt * rb->angularDrag)));
  }
  // One step of exactly dt: the frame already runs as many fixed steps as it needs.
  impl_->world.stepSimulation(dt, 0, dt);
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* rb = bodies_[i];
    RigidbodyState& b = *rb->state_;
    if (rb->isKinematic || !b.inWorld) continue;
    // A body that fell asleep during this step still moved in it.
    if (!wasActive[i] && !b.body->isActive()) continue;
    const btTransform& t = b.body->getWorldTransform();
    Transform* tr = rb->transform();
    tr->SetPositionAndRotation(FromBt(t.getOrigin()), detail::FromBt(t.getRotation()));
    // Read back what the transform holds (parents round), so that only a real move by hand
    // counts as a teleport before the next step.
    b.writtenPosition = tr->position();
    b.writtenRotation = tr->rotation();
  }
}

// =============================================================================================
// Ray casts

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  const Vector3 dir = ray.direction.normalized();
  const float length = std::min(maxDistance, kMaxRayLength);
  if (dir == Vector3::zero() || !(length > 0.0f)) return false;
  Sync();
  RayCollector cb(layerMask, false, queriesHitTriggers);
  impl_->world.rayTest(ToBt(ray.origin), ToBt(ray.origin + dir * length), cb);
  if (cb.found.empty()) return false;
  const auto& f = cb.found.front();
  hit.distance = f.fraction * length;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = f.normal;
  hit.collider = f.collider;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  const Vector3 dir = ray.direction.normalized();
  const float length = std::min(maxDistance, kMaxRayLength);
  if (dir == Vector3::zero() || !(length > 0.0f)) return out;
  Sync();
  RayCollector cb(layerMask, true, queriesHitTriggers);
  impl_->world.rayTest(ToBt(ray.origin), ToBt(ray.origin + dir * length), cb);
  std::stable_sort(cb.found.begin(), cb.found.end(),
                   [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& f : cb.found) {
    RaycastHit h;
    h.distance = f.fraction * length;
    h.point = ray.origin + dir * h.distance;
    h.normal = f.normal;
    h.collider = f.collider;
    out.push_back(h);
  }
  return out;
}

// =============================================================================================
// Physics

namespace {
PhysicsWorld* CurrentPhysics() { return World::HasCurrent() ? PhysicsWorld::Of(World::Current()) : nullptr; }
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  PhysicsWorld* p = CurrentPhysics();
  return p && p->Raycast(ray, hit, maxDistance, layerMask);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  RaycastHit hit;
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  PhysicsWorld* p = CurrentPhysics();
  return p ? p->RaycastAll(ray, maxDistance, layerMask) : std::vector<RaycastHit>{};
}
Vector3 Physics::gravity() {
  PhysicsWorld* p = CurrentPhysics();
  return p ? p->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

}  // namespace fp
