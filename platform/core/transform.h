// Transform: where a game object is, relative to its parent; left-handed, Y up, Z forward.
//
// World values are cached and recomputed on demand: changing a local value marks this
// transform and everything below it dirty, and the next read rebuilds the chain from the root.
#pragma once

#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace fp {

class GameObject;

// Space: whether a Rotate or Translate is in the transform's own axes or the world's.
enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // --- local values (relative to the parent) ---
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& r);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  // --- world values ---
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Scale in the world, ignoring any skew that rotated parents introduce.
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, const Quaternion& r);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // Turns so that forward points along dir (up stays world up).
  void SetForward(Vector3 dir) { SetRotation(Quaternion::LookRotation(dir, Vector3::up())); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // --- conversions ---
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

  // --- movement ---
  void Translate(Vector3 delta, Space space = Space::Self);
  // Rotates by Euler angles (Z, then X, then Y) in the given space.
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  // Rotates about an axis through a world point.
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  // Turns forward towards a world point, up towards worldUp.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Moves under a new parent (nullptr: the scene root). With worldPositionStays the object keeps
  // its place in the world; otherwise its local values are kept. Refuses cycles.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'; nullptr when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void Rebuild() const;
  void DetachChild(Transform* child);

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};

  mutable bool dirty_ = true;
  mutable Matrix4x4 world_{};
  mutable Quaternion worldRotation_{};
};

}  // namespace fp
