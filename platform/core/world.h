// World: the engine instance. It owns the scene objects, runs the frame, keeps the clock,
// resumes timed routines, switches scenes and hosts the platform subsystems.
//
// The frame, in order:
//   1. input           every subsystem's BeginFrame (input feeds, window events)
//   2. fixed steps     as many 0.02 s steps as the game time needs (capped):
//                      each runs every FixedUpdate, then the subsystems' PhysicsStep
//   3. pointer events  subsystems' BeforeUpdate (interface events, pointer on colliders)
//   4. Update          every component's Update
//   5. routines        timed routines whose wait is over
//   6. LateUpdate      every component's LateUpdate
//   7. render          subsystems' Render
//   8. OnGUI           subsystems' BeforeGUI, every component's OnGUI, subsystems' AfterGUI
//   9. end of frame    delayed and deferred destruction, then a pending scene switch
// Start runs for newly enabled components before the fixed steps and again before Update.
//
// Sections: Subsystem · World · free functions
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// Subsystem: a platform service that takes part in the frame (input, physics, renderer, audio).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Lower runs first within each hook.
  virtual int SubsystemOrder() const { return 0; }
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void BeforeUpdate() {}
  virtual void Render() {}
  virtual void BeforeGUI() {}
  virtual void AfterGUI() {}
  virtual void EndFrame() {}
  // Called before the objects of the active scene are destroyed for a switch.
  virtual void SceneUnloading() {}
  // Called after a new scene has been built and woken.
  virtual void SceneLoaded() {}
  // The game asks the engine to free assets nothing refers to any more.
  virtual void ReleaseUnusedAssets() {}
};

// A template of objects (a prefab): a function that builds one object tree and returns its root.
using Template = std::function<GameObject*(World&)>;

// ---------------------------------------------------------------------------------------------
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that static lookups (Time, GameObject::Find, FindObjectOfType) use: the most
  // recently made current one. A new world makes itself current.
  static World& Current();
  static bool HasCurrent();
  void MakeCurrent();

  // --- frame ---
  // Runs one frame whose wall time was realDelta seconds.
  void Step(float realDelta);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  // Fixed steps a single frame may run at most.
  int maxFixedStepsPerFrame = 8;

  // --- objects ---
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Builds a template, then places its root (world position and rotation) under parent.
  // Awake and OnEnable of the whole tree run after placement.
  GameObject* Instantiate(const Template& tmpl, Vector3 position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
  // Destroys the object and its children (or one component) at the end of the frame, or at
  // the end of the first frame at least delay seconds of game time from now.
  void Destroy(GameObject* object, float delay = 0.0f);
  void Destroy(Component* component, float delay = 0.0f);
  // Destroys at once; for teardown and tests. Not to be called from inside a hook of the object.
  void DestroyImmediate(GameObject* object);
  // Keeps the root of this object across scene switches.
  void DontDestroyOnLoad(GameObject* object);

  // --- lookups ---
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // The first live component of type T, in creation order; inactive ones only when asked.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Every object of the world, in creation order (including inactive ones).
  std::vector<GameObject*> AllObjects() const;
  std::size_t objectCount() const { return objects_.size(); }
  // Rises whenever an object changes parent, turns active or inactive, or gains or loses a
  // component: what a walk below an object found stays true while this stands still.
  uint64_t hierarchyRevision() const { return hierarchyRevision_; }

  // --- build batches ---
  // Inside a batch, Awake and OnEnable of new components wait until the outermost batch ends,
  // so that a builder can wire references between the objects it makes.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // --- scenes ---
  SceneManager& scenes() { return scenes_; }
  const SceneManager& scenes() const { return scenes_; }

  // --- subsystems ---
  // Adds a service to the frame; the world keeps it alive.
  template <class S, class... Args>
  S* AddSubsystem(Args&&... args) {
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S* s = owned.get();
    InsertSubsystem(std::move(owned));
    return s;
  }
  template <class S>
  S* GetSubsystem() const {
    for (const auto& s : subsystems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  void ReleaseUnusedAssets();

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  struct RoutineEntry {
    RoutineId id;
    Component* owner;
    Routine::Handle top;
    bool dead;
  };
  struct DelayedDestroy {
    Handle<Object> target;
    bool isComponent;
    double when;
  };

  void InsertSubsystem(std::unique_ptr<Subsystem> s);
  void RegisterComponent(Component* c);
  void Refresh(Component* c);
  void OnHierarchyActiveChanged(GameObject* go, bool active);
  void RunStarts();
  void MergeNewComponents();
  void RunPhase(uint8_t phase);
  void RunRoutines();
  bool RoutineDue(const Routine::promise_type& p) const;
  void ResumeRoutine(size_t index);
  void KillRoutinesOf(Component* c);
  void CompactRoutines();
  void EndOfFrame();
  void Compact();
  static bool PhaseBefore(const Component* a, const Component* b);
  void DestroyQueued();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void AddToTagIndex(GameObject* go);
  void RemoveFromTagIndex(GameObject* go);
  void SwitchScene(const std::string& name);

  Clock clock_;
  SceneManager scenes_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unordered_map<std::string, std::vector<GameObject*>> tagIndex_;
  uint64_t nextSequence_ = 1;
  uint64_t hierarchyRevision_ = 0;

  // Live components in phase order (nulls where destroyed; compacted at end of frame).
  std::vector<Component*> updateList_, fixedList_, lateList_, guiList_;
  std::vector<Component*> allComponents_;  // creation order
  std::vector<Component*> newComponents_;  // waiting to be merged into the phase lists
  std::vector<Component*> startQueue_;
  std::vector<Component*> awakeQueue_;  // batched Awake/OnEnable
  int batchDepth_ = 0;
  bool needsCompaction_ = false;

  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutineId_ = 1;
  bool routinesNeedCompaction_ = false;
  int routineDepth_ = 0;

  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  bool tearingDown_ = false;
};

// ---------------------------------------------------------------------------------------------
// Free functions on the current world, as game code calls them.

GameObject* Instantiate(const Template& tmpl, Vector3 position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
void DontDestroyOnLoad(GameObject* object);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current().FindObjectsOfType<T>(includeInactive);
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (Component* c : allComponents_) {
    if (!c || c->destroyed_) continue;
    if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
    if (T* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  auto scan = [&](const std::vector<Component*>& list) {
    for (Component* c : list) {
      if (!c || c->destroyed_) continue;
      if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  };
  scan(allComponents_);
  return out;
}

}  // namespace fp
