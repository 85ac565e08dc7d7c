/*
 * Keeps a tree of placements in which only the local values are authoritative. The world setters
 * convert into the parent's space and end in the local setters, where the cached world values are
 * marked dirty; world reads go through Rebuild, which brings the parent up to date first. A clean
 * transform therefore has clean ancestors, and a dirty one has dirty descendants. Code that
 * changes a local field or a parent link directly must restore that rule itself.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace fp {

void Transform::MarkDirty() {
  // A dirty transform has dirty children already, so the walk stops early.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Rebuild() const {
  if (!dirty_) return;
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // Asking the parent for its matrix also rebuilds its rotation, so this line has to run before
    // worldRotation_ is read from the parent below.
    world_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  Rebuild();
  return world_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  dirty_ = false;  // force the walk: children must be marked even if we were clean
  MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& r) {
  // Kept at unit length, so that many small Rotate calls do not add up to rounding drift.
  localRotation_ = r.normalized();
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
  Rebuild();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& r) { SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r); }

void Transform::SetPositionAndRotation(Vector3 p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}

// Multiplies the scales up the chain: a local scale of 2 under a parent of 3 gives 6.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Undo translation, rotation, then scale; exact for the non-skewed hierarchies the game builds.
  const Vector3 d = rotation().Inverse() * (p - position());
  const Vector3 s = lossyScale();
  // An axis scaled to zero has no inverse and maps to 0. Otherwise, with this transform unrotated
  // at x = 10 and scaled by 2, world x = 14 becomes (14 - 10) / 2 = 2.
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(d.z, s.z)};
}

void Transform::Translate(Vector3 delta, Space space) {
  // Only the rotation is applied, so the distance moved is in world units whatever the scale.
  if (space == Space::Self) delta = TransformDirection(delta);
  SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 euler, Space space) {
  const Quaternion q = Quaternion::Euler(euler);
  // The side of the product chooses the axes: on the right the turn is about the object's own
  // axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

// Swings the offset from the point and turns the object by the same angle. An object at x = 3
// turned 180 degrees about Y through x = 1 lands at x = -1.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  const Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 dir = target - position();
  // A target at our own position gives no direction, so the rotation is kept.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// Cuts the links only; marking dirty and telling the game object are left to the caller.
void Transform::DetachChild(Transform* child) {
  std::erase(children_, child);
  child->parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // no cycles
  // Read before the links change; afterwards these would be computed through the new parent.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  if (parent_) parent_->DetachChild(this);
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    const Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    // A world scale of 6 under a parent of 3 becomes a local 2; under a zero parent scale the old
    // world value is kept as the local one.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  } else {
    // The local values stay, but they now hang from another parent, so the cached world values are
    // stale.
    dirty_ = false;
    MarkDirty();
  }
  gameObject_->OnParentChanged();
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// Takes the first child that matches each name and never backtracks: "a/b" fails if the first "a"
// has no "b", even when a second "a" has one. An empty path gives nullptr, not this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject_->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which SetParent's cycle check also relies on.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  c.push_back(this);
}

void Transform::SetAsFirstSibling() {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  c.insert(c.begin(), this);
}

}  // namespace fp
