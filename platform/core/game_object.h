// GameObject: a named scene object with a transform, a tag, a layer, an active flag and an
// ordered list of components it owns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace fp {

class World;

class GameObject : public Object {
 public:
  GameObject(World* world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  // The object's own active flag.
  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active: only such objects think.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation wakes and enables components below; deactivation disables them and ends
  // their routines.
  void SetActive(bool active);

  const std::string& tag() const { return tag_; }
  // Retags the object (the world keeps a tag index, so tags are set through here).
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer = 0;

  // --- components ---
  // Creates a component of type T on this object. Outside a build batch, Awake and OnEnable
  // run before this returns (when the object is active).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self first, then children depth first; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- scene-wide lookups in the current world ---
  // The first active object with this name, or a path "Parent/Child".
  static GameObject* Find(std::string_view name);
  // The first active object with this tag.
  static GameObject* FindWithTag(std::string_view tag);
  static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  // Every active object with this tag, in creation order.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Creates an object in the current world (under parent when given).
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  // Scheduled for destruction at the end of this frame (or already destroyed).
  bool destroyQueued() const { return destroyQueued_; }
  // Creation order within its world.
  uint64_t sequence() const { return sequence_; }
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

 private:
  friend class World;
  friend class Transform;
  void AttachComponent(Component* c, uint8_t phases, int order);
  void OnParentChanged();
  void RefreshHierarchyActive();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  World* world_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  uint64_t sequence_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  bool destroyed_ = false;
  bool dontDestroyOnLoad_ = false;
};

// ---------------------------------------------------------------------------------------------
// Template bodies.

namespace detail {
// A type overrides a hook when &T::Hook no longer names the base class's member.
template <class T>
constexpr uint8_t PhasesOf() {
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kPhaseUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kPhaseFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kPhaseLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kPhaseGUI;
  return m;
}
template <class T>
constexpr int ExecutionOrderOf() {
  if constexpr (requires { T::kExecutionOrder; })
    return T::kExecutionOrder;
  else
    return 0;
}
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* c = owned.get();
  c->gameObject_ = this;
  components_.push_back(std::move(owned));
  AttachComponent(c, detail::PhasesOf<T>(), detail::ExecutionOrderOf<T>());
  return c;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (!c->destroyed_)
      if (T* t = dynamic_cast<T*>(c.get())) {
        out.push_back(t);
        if (firstOnly) return;
      }
  for (Transform* child : transform_.children()) {
    child->gameObject()->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace fp
