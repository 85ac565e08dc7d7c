/*
 * Applies velocities, forces and torques to a Bullet body for a component that registers with its
 * world's PhysicsWorld while enabled. Calls that change motion go through Live(), which has the
 * physics world synchronise the body first, then wake it, since Bullet leaves sleeping bodies out
 * of its motion updates. The velocity getters read the body directly and fall back to the last
 * values set when there is none.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/bullet_glue.h"

namespace fp {

using detail::FromBt;
using detail::ToBt;

Rigidbody::Rigidbody() : state_(std::make_unique<detail::RigidbodyState>()) {}
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  PhysicsWorld* p = PhysicsWorld::Of(world());
  if (!p) {
    WarnNoWorld();
    return;
  }
  p->Register(this);
}

void Rigidbody::OnDisable() {
  if (physics_) physics_->Unregister(this);
}

// warned_ latches here, so calling AddForce every frame without a physics world logs one line
// instead of flooding the log.
void Rigidbody::WarnNoWorld() const {
  if (warned_) return;
  warned_ = true;
  Log::Warning("Rigidbody on '" + gameObject()->name + "' found no physics world");
}

detail::RigidbodyState* Rigidbody::Live() const {
  if (!physics_) {
    WarnNoWorld();
    return nullptr;
  }
  // Forces and velocities need the body's current mass and shape.
  physics_->SyncBody(const_cast<Rigidbody*>(this));
  return state_.get();
}

Vector3 Rigidbody::velocity() const {
  return physics_ && state_->body ? FromBt(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  // Stored before Live() so that the value survives when there is no world to act on, or when the
  // body is kinematic and Bullet is not told.
  velocity_ = v;
  if (auto* s = Live(); s && !isKinematic) {
    s->body->setLinearVelocity(ToBt(v));
    s->body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return physics_ && state_->body ? FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  angularVelocity_ = w;
  if (auto* s = Live(); s && !isKinematic) {
    s->body->setAngularVelocity(ToBt(w));
    s->body->activate(true);
  }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  auto* s = Live();
  if (!s || isKinematic) return;
  btRigidBody& body = *s->body;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides a force by the mass, so multiplying first cancels it: 2 units/s² on a mass
      // of 5 becomes a force of 10, and 10 / 5 gives 2 again.
      body.applyCentralForce(f * std::max(mass, 1e-7f));
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f);
      break;
  }
  body.activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  auto* s = Live();
  if (!s || isKinematic) return;
  btRigidBody& body = *s->body;
  const btVector3 t = ToBt(torque);
  // Modes that ignore mass act through the inertia the body has about the torque's axis.
  auto inertiaAlong = [&](const btVector3& axis) {
    // A zero torque has no direction, so any unit axis will do; normalising it would divide by
    // zero.
    const btVector3 n = axis.length2() > 0 ? axis.normalized() : btVector3(0, 1, 0);
    // n · I⁻¹n is the angular acceleration about n per unit of torque, and its inverse is the
    // inertia: 0.5 gives 2, so the torque is doubled. Zero means the body cannot turn about n, and
    // the torque becomes zero.
    const btScalar invI = n.dot(body.getInvInertiaTensorWorld() * n);
    return invI > 0 ? btScalar(1) / invI : btScalar(0);
  };
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      body.applyTorque(t * inertiaAlong(t));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t);
      break;
  }
  body.activate(true);
}

bool Rigidbody::IsSleeping() const {
  // Reads the state without Live(), so asking neither synchronises the body nor logs a warning.
  return physics_ && state_->body && state_->inWorld && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (auto* s = Live()) s->body->activate(true);
}

}  // namespace fp
