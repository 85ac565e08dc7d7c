// Component: a piece of behaviour on a game object, with the engine's hooks.
//
// Hook order for one component:
//   Awake      once, when its object is first active in the hierarchy (even if disabled)
//   OnEnable   whenever it becomes enabled on an active object
//   Start      once, before its first Update or FixedUpdate
//   FixedUpdate / Update / LateUpdate / OnGUI   while enabled on an active object
//   OnDisable  whenever it stops being enabled on an active object
//   OnDestroy  once, when it or its object is destroyed (only if it was awoken)
// Within a phase components run by (ExecutionOrder, creation order). A component type sets its
// order with `static constexpr int kExecutionOrder = N;` (lower runs first, default 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace fp {

class GameObject;
class Transform;
class World;

// Which per-frame hooks a component type overrides; the world only calls those.
enum PhaseMask : uint8_t {
  kPhaseUpdate = 1,
  kPhaseFixedUpdate = 2,
  kPhaseLateUpdate = 4,
  kPhaseGUI = 8,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World& world() const;

  // Enabled components get their per-frame hooks while their object is active.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awoken and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  // Shortcuts to the object's lookups.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  bool CompareTag(std::string_view tag) const;

  // --- timed routines ---
  // Starts a routine on this component; it runs at once up to its first wait. Refused (with a
  // warning) while the object is inactive. Returns 0 when the routine finished at once or was
  // refused.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  // Routines of this component that have not ended.
  int runningRoutines() const { return routineCount_; }

  // --- hooks (public so that the world and tests can call them) ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The pointer went down / up on this object's collider (delivered before the frame's Update).
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

  // The component's type name for log lines ("TrainController").
  virtual const char* TypeName() const { return "Component"; }

 private:
  friend class GameObject;
  friend class World;

  GameObject* gameObject_ = nullptr;
  uint64_t sequence_ = 0;  // creation order, for stable phase order
  int executionOrder_ = 0;
  uint8_t phases_ = 0;
  bool enabled_ = true;
  bool awakened_ = false;
  bool live_ = false;  // OnEnable called and not yet balanced by OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  bool destroyed_ = false;
  int routineCount_ = 0;
};

// Behaviour is the same thing under the name game code uses for its scripted components.
using Behaviour = Component;

// Puts a type name into a component class: FP_COMPONENT(TrainController)
#define FP_COMPONENT(Type) \
  const char* TypeName() const override { return #Type; }

}  // namespace fp
