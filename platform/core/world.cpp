/*
 * Runs a game world: it owns the objects, decides when component hooks fire and advances the frame
 * through Step. A component enters by RegisterComponent, is woken and enabled by Refresh, started
 * by RunStarts, then called from phase lists that MergeNewComponents keeps sorted. Destruction has
 * two stages: hooks run and flags are set first, and Compact frees the memory later, so the raw
 * pointers in lists and queues stay valid in between. Routines are likewise marked dead first and
 * destroyed once none is running. The current world and the routine clock are globals, which Step
 * points at the world being stepped.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"

namespace fp {

namespace {
World* gCurrent = nullptr;
// The routine clock: what WaitForSeconds and NextFrame measure against.
double gRoutineNow = 0.0;
uint64_t gRoutineFrame = 0;
}  // namespace

namespace detail {
double RoutineNow() { return gRoutineNow; }
uint64_t RoutineFrame() { return gRoutineFrame; }
}  // namespace detail

// =============================================================================================
// World: life cycle

World::World() : scenes_(*this) { gCurrent = this; }

World::~World() {
  // Turns Refresh into a no-op, so hooks run below cannot wake or enable anything.
  tearingDown_ = true;
  // Routines first: their frames may hold references into components.
  for (auto& r : routines_)
    if (r.top) r.top.destroy();
  routines_.clear();
  // Newest objects are told first, and nothing is freed until every hook has run. OnDisable goes
  // only to live components and OnDestroy only to those that had their Awake.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    GameObject* go = it->get();
    for (auto& c : go->components_) {
      if (c->destroyed_) continue;
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
      if (c->awakened_) c->OnDestroy();
      c->destroyed_ = true;
    }
  }
  // Children hold raw parent links; clear them before the objects go.
  for (auto& o : objects_) {
    o->transform_.parent_ = nullptr;
    o->transform_.children_.clear();
  }
  // Objects go before subsystems, so a component's destructor still finds the subsystems in place.
  objects_.clear();
  subsystems_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

// A world must exist; where that is not certain, ask HasCurrent first, as the assert is gone in
// builds with NDEBUG.
World& World::Current() {
  assert(gCurrent && "no world exists");
  return *gCurrent;
}
bool World::HasCurrent() { return gCurrent != nullptr; }
void World::MakeCurrent() { gCurrent = this; }

// Keeps the list sorted by order, with equal orders in order of insertion: adding 10 to 0, 10, 20
// puts it after the existing 10. The per-frame subsystem calls follow this list.
void World::InsertSubsystem(std::unique_ptr<Subsystem> s) {
  const int order = s->SubsystemOrder();
  auto pos =
      std::find_if(subsystems_.begin(), subsystems_.end(), [&](const auto& x) { return x->SubsystemOrder() > order; });
  subsystems_.insert(pos, std::move(s));
}

void World::ReleaseUnusedAssets() {
  for (auto& s : subsystems_) s->ReleaseUnusedAssets();
}

// =============================================================================================
// Objects and components

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(this, std::move(name));
  GameObject* go = owned.get();
  go->sequence_ = nextSequence_++;
  objects_.push_back(std::move(owned));
  AddToTagIndex(go);
  // The new object keeps its local values, so it starts at the parent's own place.
  if (parent) go->transform_.SetParent(parent, false);
  return go;
}

// The batch holds back Awake until the object is parented and placed, so Awake sees the final
// position. The parent comes first because SetPosition and SetRotation convert world values
// through it. An empty template or a null result gives nullptr, and the batch is still closed.
GameObject* World::Instantiate(const Template& tmpl, Vector3 position, const Quaternion& rotation, Transform* parent) {
  BeginBatch();
  GameObject* root = tmpl ? tmpl(*this) : nullptr;
  if (root) {
    if (parent) root->transform_.SetParent(parent, false);
    root->transform_.SetPosition(position);
    root->transform_.SetRotation(rotation);
  }
  EndBatch();
  return root;
}

// Without a position, the template's local values are kept and read relative to the parent.
GameObject* World::Instantiate(const Template& tmpl, Transform* parent) {
  BeginBatch();
  GameObject* root = tmpl ? tmpl(*this) : nullptr;
  if (root && parent) root->transform_.SetParent(parent, false);
  EndBatch();
  return root;
}

void World::EndBatch() {
  assert(batchDepth_ > 0);
  // Inside nested batches nothing wakes until the outermost one ends, so a template built by
  // another template wakes along with it.
  if (--batchDepth_ > 0) return;
  // Wake in creation order; Awake may create more components, which join the queue.
  for (size_t i = 0; i < awakeQueue_.size(); ++i) Refresh(awakeQueue_[i]);
  awakeQueue_.clear();
}

// Joins newComponents_ before Refresh, since Awake may run right here. A component without phase
// bits is never merged into a phase list, but it still gets its life-cycle hooks.
void World::RegisterComponent(Component* c) {
  ++hierarchyRevision_;
  c->sequence_ = nextSequence_++;
  allComponents_.push_back(c);
  if (c->phases_) newComponents_.push_back(c);
  Refresh(c);
}

// Brings a component in line with its flags and may be called at any time, even twice in a row.
// Awake runs once, on the first refresh with an active object, even if the component is disabled;
// such a component gets no OnEnable or Start until it is enabled. After that, live_ follows
// shouldLive and each change fires one hook.
void World::Refresh(Component* c) {
  if (c->destroyed_ || tearingDown_) return;
  GameObject* go = c->gameObject_;
  if (go->activeInHierarchy_ && !c->awakened_) {
    if (batchDepth_ > 0) {
      awakeQueue_.push_back(c);
      return;
    }
    c->awakened_ = true;
    c->Awake();
    // Awake may have destroyed its own component.
    if (c->destroyed_) return;
  }
  const bool shouldLive = c->awakened_ && go->activeInHierarchy_ && c->enabled_ && !c->destroyQueued_;
  if (shouldLive && !c->live_) {
    // Set before the hook, so that a Refresh made from inside OnEnable does not fire it again.
    c->live_ = true;
    c->OnEnable();
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
  } else if (!shouldLive && c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
}

void World::OnHierarchyActiveChanged(GameObject* go, bool active) {
  ++hierarchyRevision_;
  // Take a copy of the list size: a hook may add components, which refresh themselves.
  const size_t n = go->components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = go->components_[i].get();
    // Routines end before OnDisable is called, and reactivating the object does not bring them
    // back.
    if (!active) KillRoutinesOf(c);
    Refresh(c);
  }
}

// An immediate request is only queued; the hooks run in DestroyQueued at the end of the frame. A
// delay counts in game time: 2 s asked at time 10 falls due at 12, and not while timeScale is 0. A
// delayed object is not flagged yet, so lookups still find it and an earlier destroy can still be
// asked for.
void World::Destroy(GameObject* go, float delay) {
  if (!go || go->destroyQueued_) return;
  if (delay > 0.0f) {
    delayedDestroys_.push_back({Handle<Object>(go), false, clock_.time + delay});
    return;
  }
  destroyQueue_.push_back(go);
  go->destroyQueued_ = true;
}

void World::Destroy(Component* c, float delay) {
  if (!c || c->destroyQueued_ || c->destroyed_) return;
  if (delay > 0.0f) {
    delayedDestroys_.push_back({Handle<Object>(c), true, clock_.time + delay});
    return;
  }
  c->destroyQueued_ = true;
  componentDestroyQueue_.push_back(c);
}

void World::DestroyImmediate(GameObject* go) {
  if (!go || go->destroyed_) return;
  DestroyNow(go);
  CompactRoutines();
  Compact();
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The mark goes on the root because SwitchScene tests only roots, so the whole tree around the
  // object is kept.
  go->transform_.root()->gameObject_->dontDestroyOnLoad_ = true;
}

// Runs the closing hooks and sets destroyed_, but frees nothing; the component's memory goes in
// Compact. Routines are stopped first, so none resumes for a dead component.
void World::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  KillRoutinesOf(c);
  if (c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
  if (c->awakened_) c->OnDestroy();
  c->destroyed_ = true;
  ++hierarchyRevision_;
  needsCompaction_ = true;
}

void World::DestroyNow(GameObject* go) {
  // Set even when not queued, so that lookups skip the object and Destroy ignores it while its
  // hooks run.
  go->destroyQueued_ = true;
  // Children first are told last: the parent's components see their children still there.
  for (auto& c : go->components_) DestroyComponentNow(c.get());
  // Copy: destroying a child detaches it from our list.
  const std::vector<Transform*> children = go->transform_.children_;
  for (Transform* child : children) DestroyNow(child->gameObject_);
  if (go->transform_.parent_) go->transform_.parent_->DetachChild(&go->transform_);
  RemoveFromTagIndex(go);
  // The memory stays until Compact(): phase lists still hold pointers to the components.
  go->destroyed_ = true;
  ++hierarchyRevision_;
  needsCompaction_ = true;
}

void World::DestroyQueued() {
  // Destruction hooks may queue more destruction; drain until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    // Swapped out because the hooks may push onto the queue while we walk the list.
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) DestroyComponentNow(c);
    std::vector<GameObject*> objs;
    objs.swap(destroyQueue_);
    // An object may be queued together with its parent and already be gone with it, hence the
    // check; its memory is still there to read.
    for (GameObject* go : objs)
      if (!go->destroyed_) DestroyNow(go);
  }
}

void World::Compact() {
  if (!needsCompaction_) return;
  // Drop pointers first, then free: the lists point into the objects' component vectors.
  auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
  for (auto* list : {&updateList_, &fixedList_, &lateList_, &guiList_, &allComponents_, &newComponents_, &startQueue_})
    std::erase_if(*list, dead);
  // Objects that are destroyed are skipped here, as their components go with them in the next
  // step.
  for (const auto& o : objects_)
    if (!o->destroyed_) std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
  std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
  needsCompaction_ = false;
}

void World::AddToTagIndex(GameObject* go) {
  if (go->tag_ == "Untagged" || go->tag_.empty()) return;
  tagIndex_[go->tag_].push_back(go);
}

void World::RemoveFromTagIndex(GameObject* go) {
  if (go->tag_ == "Untagged" || go->tag_.empty()) return;
  auto it = tagIndex_.find(go->tag_);
  if (it != tagIndex_.end()) std::erase(it->second, go);
}

// =============================================================================================
// Lookups

GameObject* World::Find(std::string_view nameOrPath) const {
  // A plain name matches an active object at any depth, in creation order. For "A/B/C" each root
  // named A is tried with "B/C" until one leads to an active object.
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  for (const auto& o : objects_) {
    GameObject* go = o.get();
    if (go->destroyQueued_ || !go->activeInHierarchy_ || go->name != first) continue;
    if (slash == std::string_view::npos) return go;
    // A path starts at a root object.
    if (go->transform_.parent_) continue;
    if (Transform* t = go->transform_.Find(nameOrPath.substr(slash + 1)))
      if (t->gameObject_->activeInHierarchy_) return t->gameObject_;
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return nullptr;
  for (GameObject* go : it->second)
    if (go->activeInHierarchy_ && !go->destroyQueued_) return go;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return out;
  for (GameObject* go : it->second)
    if (go->activeInHierarchy_ && !go->destroyQueued_) out.push_back(go);
  return out;
}

// Includes inactive objects and those queued for destruction; only the ones already destroyed and
// awaiting Compact are left out.
std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (!o->destroyed_) out.push_back(o.get());
  return out;
}

// =============================================================================================
// The frame

bool World::PhaseBefore(const Component* a, const Component* b) {
  // Lower execution order runs first; ties go to the component registered earlier, which makes the
  // order of calls repeatable.
  if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
  return a->sequence_ < b->sequence_;
}

// Sorts only the newcomers and merges them into lists that are already sorted. With (order,
// sequence) pairs, adding (0, 9) to (0, 5), (10, 2) gives (0, 5), (0, 9), (10, 2).
void World::MergeNewComponents() {
  if (newComponents_.empty()) return;
  std::vector<Component*> fresh;
  fresh.swap(newComponents_);
  std::sort(fresh.begin(), fresh.end(), PhaseBefore);
  auto merge = [&](std::vector<Component*>& list, uint8_t bit) {
    const size_t mid = list.size();
    for (Component* c : fresh)
      if ((c->phases_ & bit) && !c->destroyed_) list.push_back(c);
    if (list.size() == mid) return;
    // Destroyed entries are nulls until compaction; keep them out of the merge comparisons.
    std::erase(list, nullptr);
    std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(mid, list.size())), list.end(),
                       PhaseBefore);
  };
  merge(updateList_, kPhaseUpdate);
  merge(fixedList_, kPhaseFixedUpdate);
  merge(lateList_, kPhaseLateUpdate);
  merge(guiList_, kPhaseGUI);
}

void World::RunStarts() {
  // Start may enable more components; they join the queue and start in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    // Cleared before the checks: a component disabled before its Start is dropped from the queue
    // here, and Refresh can queue it again when it is enabled.
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

void World::RunPhase(uint8_t phase) {
  MergeNewComponents();
  std::vector<Component*>& list = phase == kPhaseUpdate        ? updateList_
                                  : phase == kPhaseFixedUpdate ? fixedList_
                                  : phase == kPhaseLateUpdate  ? lateList_
                                                               : guiList_;
  // Index loop: components added during the phase wait in newComponents_ until the next one.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Start must come before any phase call, so a component created during Update gets neither
    // Update nor LateUpdate until RunStarts runs in the next frame.
    if (!c || !c->live_ || !c->started_) continue;
    switch (phase) {
      case kPhaseUpdate:
        c->Update();
        break;
      case kPhaseFixedUpdate:
        c->FixedUpdate();
        break;
      case kPhaseLateUpdate:
        c->LateUpdate();
        break;
      default:
        c->OnGUI();
        break;
    }
  }
}

// Advances one frame by realDelta seconds of wall time, a negative value counting as 0. The clocks
// are set first, because everything that follows reads them.
void World::Step(float realDelta) {
  MakeCurrent();
  if (realDelta < 0.0f) realDelta = 0.0f;
  Clock& t = clock_;
  t.frameCount++;
  t.unscaledDeltaTime = realDelta;
  t.realtime += realDelta;
  // Capped first, then scaled: a 0.5 s frame at timeScale 0.5 counts as 1/3 * 0.5, about 0.167 s.
  // The unscaled clocks above keep the full 0.5 s.
  t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  t.runTime += t.playerPause && t.timeScale == 0.0f ? std::min(realDelta, t.maximumDeltaTime) : t.deltaTime;
  gRoutineNow = t.time;
  gRoutineFrame = t.frameCount;

  // 1. input
  for (auto& s : subsystems_) s->BeginFrame();

  // 2. fixed steps
  RunStarts();
  // Leftover time carries over: a 0.05 s frame with 0.02 s steps runs two steps and leaves 0.01 s
  // for the next frame. A short frame may run none.
  t.fixedAccumulator += t.deltaTime;
  int steps = 0;
  // A hair of slack so that 0.02 s frames take exactly one step despite rounding.
  while (t.fixedDeltaTime > 0.0f && t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
    // Backlog dropped here is not added to fixedTime, which then stays behind time.
    if (steps == maxFixedStepsPerFrame) {
      t.fixedAccumulator = 0.0;  // drop the backlog rather than spiral
      break;
    }
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    RunPhase(kPhaseFixedUpdate);
    for (auto& s : subsystems_) s->PhysicsStep(t.fixedDeltaTime);
    t.inFixedStep = false;
    ++steps;
  }
  // The slack can let a step take slightly more than was there, which would leave a tiny negative
  // rest.
  if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;

  // 3. pointer and interface events
  for (auto& s : subsystems_) s->BeforeUpdate();

  // 4. Update
  RunStarts();
  RunPhase(kPhaseUpdate);

  // 5. routines
  RunRoutines();

  // 6. LateUpdate
  RunPhase(kPhaseLateUpdate);

  // 7. render
  for (auto& s : subsystems_) s->Render();

  // 8. OnGUI
  for (auto& s : subsystems_) s->BeforeGUI();
  RunPhase(kPhaseGUI);
  for (auto& s : subsystems_) s->AfterGUI();

  // 9. end of frame
  for (auto& s : subsystems_) s->EndFrame();
  EndOfFrame();
}

void World::EndOfFrame() {
  // Delayed destruction whose time has come.
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy> due;
    // Entries whose target no longer exists are dropped. Due ones are collected first and
    // destroyed after the sweep, so delayedDestroys_ is not touched while it is being filtered.
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      if (!d.target) return true;
      if (d.when > clock_.time + 1e-9) return false;
      due.push_back(d);
      return true;
    });
    for (auto& d : due) {
      if (d.isComponent)
        Destroy(static_cast<Component*>(d.target.get()));
      else
        Destroy(static_cast<GameObject*>(d.target.get()));
    }
  }
  DestroyQueued();
  CompactRoutines();

  Compact();
  scenes_.EndOfFrame();
}

// Replaces the active scene. The name must be registered, since its index is used directly.
// Destroying a root takes its children along, and the old scene is freed before the builder runs.
void World::SwitchScene(const std::string& name) {
  for (auto& s : subsystems_) s->SceneUnloading();
  // Destroy every root object that is not kept across loads.
  for (const auto& o : objects_) {
    GameObject* go = o.get();
    if (go->destroyed_ || go->transform_.parent_ || go->dontDestroyOnLoad_) continue;
    DestroyNow(go);
  }
  DestroyQueued();
  delayedDestroys_.clear();
  CompactRoutines();
  Compact();

  const std::string old = scenes_.active_;
  // Name and start time are set before the build, so the builder and each Awake already see the
  // new scene as active.
  scenes_.active_ = name;
  clock_.sceneStartTime = clock_.time;
  const int index = scenes_.BuildIndexOf(name);
  // The batch delays every Awake until the whole scene is built, so objects can find each other
  // whatever order they were made in. SceneLoaded and activeSceneChanged come after those Awakes.
  BeginBatch();
  scenes_.scenes_[static_cast<size_t>(index)].build(*this);
  EndBatch();
  for (auto& s : subsystems_) s->SceneLoaded();
  scenes_.activeSceneChanged.Invoke(old, name);
}

// =============================================================================================
// Timed routines

bool World::RoutineDue(const Routine::promise_type& p) const {
  switch (p.wait) {
    case Routine::Wait::None:
      return true;
    case Routine::Wait::Frame:
      return clock_.frameCount >= p.wakeFrame;
    case Routine::Wait::Seconds:
      // Waits are measured in game time; the slack absorbs the rounding of summed frame times
      // so that twelve 1/60 s frames make a 0.2 s wait.
      return clock_.frameCount >= p.wakeFrame && clock_.time + 1e-6 >= p.wakeTime;
    case Routine::Wait::Until:
      // The frame test comes first, so the condition is not evaluated in the frame that began the
      // wait. An empty condition counts as true.
      return clock_.frameCount >= p.wakeFrame && (!p.until || p.until());
  }
  return true;
}

void World::ResumeRoutine(size_t index) {
  // Resume the innermost routine of the chain; a finished child hands back to its parent.
  Routine::Handle top = routines_[index].top;
  Routine::Handle leaf = top;
  while (leaf.promise().child) leaf = leaf.promise().child;
  // Cleared before resuming, because the next co_await writes its own wait into the same promise;
  // clearing until also lets go of what the condition captured.
  leaf.promise().wait = Routine::Wait::None;
  leaf.promise().until = nullptr;
  // While the depth is above zero CompactRoutines does nothing, so the entries keep their indices
  // and the running frame is not destroyed under itself.
  ++routineDepth_;
  leaf.resume();
  --routineDepth_;
  RoutineEntry& e = routines_[index];  // the vector may have grown
  if (top.done() || top.promise().failed) {
    // A routine that stopped its own component's routines is already dead and the owner's count is
    // already 0; counting down again would make it negative.
    if (!e.dead) {
      e.dead = true;
      e.owner->routineCount_--;
    }
    routinesNeedCompaction_ = true;
  }
}

void World::RunRoutines() {
  gRoutineNow = clock_.time;
  gRoutineFrame = clock_.frameCount;
  // Routines started while resuming wait for the next frame.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) continue;
    Routine::Handle leaf = routines_[i].top;
    while (leaf.promise().child) leaf = leaf.promise().child;
    if (!RoutineDue(leaf.promise())) continue;
    ResumeRoutine(i);
  }
  CompactRoutines();
}

// Only marks the entries, since the caller may be one of these routines; the frames are destroyed
// later in CompactRoutines.
void World::KillRoutinesOf(Component* c) {
  if (c->routineCount_ == 0) return;
  for (auto& r : routines_)
    if (!r.dead && r.owner == c) {
      r.dead = true;
      routinesNeedCompaction_ = true;
    }
  c->routineCount_ = 0;
}

void World::CompactRoutines() {
  // Frames are destroyed only when no routine is running: a routine may stop itself.
  if (!routinesNeedCompaction_ || routineDepth_ > 0) return;
  for (auto& r : routines_)
    if (r.dead && r.top) {
      // Destroying the outermost frame destroys its locals and temporaries, and with them the
      // Routine objects that own the frames of awaited children.
      r.top.destroy();
      r.top = {};
    }
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
  routinesNeedCompaction_ = false;
}

// =============================================================================================
// Free functions

GameObject* Instantiate(const Template& tmpl, Vector3 position, const Quaternion& rotation, Transform* parent) {
  return World::Current().Instantiate(tmpl, position, rotation, parent);
}
GameObject* Instantiate(const Template& tmpl, Transform* parent) { return World::Current().Instantiate(tmpl, parent); }
void Destroy(GameObject* object, float delay) { World::Current().Destroy(object, delay); }
void Destroy(Component* component, float delay) { World::Current().Destroy(component, delay); }
void DontDestroyOnLoad(GameObject* object) { World::Current().DontDestroyOnLoad(object); }

}  // namespace fp
