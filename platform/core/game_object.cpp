/*
 * Changes to an object's active flag, parent or tag, and to a component's enabled flag, are
 * applied here and reported to the world. Effective active state flows down the transform tree,
 * one object at a time. Components start and stop routines by editing the world's routine list
 * directly, then asking it to compact. The static lookups and Create forward to the current world.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fp {

GameObject::GameObject(World* world, std::string objectName) : world_(world), transform_(this) {
  name = std::move(objectName);
}

GameObject::~GameObject() = default;

// Phases and order are stored first because registration receives only the component pointer.
void GameObject::AttachComponent(Component* c, uint8_t phases, int order) {
  c->phases_ = phases;
  c->executionOrder_ = order;
  world_->RegisterComponent(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshHierarchyActive();
}

// The revision advances on every parent change, even when the active state stays the same.
void GameObject::OnParentChanged() {
  ++world_->hierarchyRevision_;
  RefreshHierarchyActive();
}

void GameObject::RefreshHierarchyActive() {
  const Transform* p = transform_.parent();
  const bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  // Stopping here prunes the walk: below a child that is switched off itself, nothing changes when
  // its parent toggles.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Activation: parents wake before children; deactivation: parents sleep before children too,
  // as each object tells its own components and then passes the change down.
  world_->OnHierarchyActiveChanged(this, now);
  // The loop walks a copy, so reparenting during the walk cannot invalidate the iteration.
  const std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) child->gameObject()->RefreshHierarchyActive();
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // The object leaves the index while tag_ still holds the old tag, and a destroyed object is not
  // put back.
  world_->RemoveFromTagIndex(this);
  tag_ = std::move(tag);
  if (!destroyed_) world_->AddToTagIndex(this);
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return World::Current().FindGameObjectsWithTag(tag);
}
GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Current().CreateGameObject(std::move(name), parent);
}

// ---------------------------------------------------------------------------------------------
// Component

Transform* Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  gameObject_->world().Refresh(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (routine.empty()) return 0;
  World& w = gameObject_->world();
  if (destroyed_ || destroyQueued_ || !gameObject_->activeInHierarchy()) {
    Log::Warning(std::string(TypeName()) + " could not start a routine on inactive object " + gameObject_->name);
    return 0;
  }
  const RoutineId id = w.nextRoutineId_++;
  w.routines_.push_back({id, this, routine.Release(), false});
  ++routineCount_;
  // Routines start at once and run up to their first wait.
  const size_t index = w.routines_.size() - 1;
  w.ResumeRoutine(index);
  w.CompactRoutines();
  // The first run may already have finished the routine, and compaction may move entries, so the
  // search goes by id rather than by index. A routine that ended at once yields 0, the id
  // StopCoroutine ignores.
  for (const auto& r : w.routines_)
    if (r.id == id && !r.dead) return id;
  return 0;
}

void Component::StopCoroutine(RoutineId id) {
  if (id == 0) return;
  World& w = gameObject_->world();
  for (auto& r : w.routines_)
    if (r.id == id && !r.dead && r.owner == this) {
      // The entry is only marked here and left for compaction. The dead check above keeps
      // routineCount_ from dropping twice for one routine.
      r.dead = true;
      --routineCount_;
      w.routinesNeedCompaction_ = true;
    }
  w.CompactRoutines();
}

void Component::StopAllCoroutines() {
  World& w = gameObject_->world();
  w.KillRoutinesOf(this);
  w.CompactRoutines();
}

}  // namespace fp
