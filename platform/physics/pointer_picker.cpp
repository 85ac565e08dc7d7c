/*
 * Screen points wait in two optionals until BeforeUpdate, which takes the press before the
 * release, so a click that goes down and up within one frame still reaches one object with both
 * calls. Between frames the pressed object is held only through a handle, which reads as empty
 * once that object is destroyed.
 */
#include "platform/physics/pointer_picker.h"

#include "platform/physics/collider.h"

namespace fp {

// A second press before the next BeforeUpdate replaces the first point.
void PointerPicker::PointerDown(Vector2 screenPoint) { down_ = screenPoint; }
void PointerPicker::PointerUp(Vector2 screenPoint) { up_ = screenPoint; }

namespace {
template <class Hook>
void Deliver(GameObject* go, Hook hook) {
  // A copy: a handler may add or remove components.
  std::vector<Component*> targets;
  for (const auto& c : go->components())
    if (c->isActiveAndEnabled()) targets.push_back(c.get());
  Handle<GameObject> alive(go);
  for (Component* c : targets) {
    if (!alive || go->destroyQueued()) return;
    if (c->isActiveAndEnabled()) hook(c);
  }
}
}  // namespace

void PointerPicker::BeforeUpdate() {
  const std::optional<Vector2> down = down_, up = up_;
  // Both points are used up before any handler runs, so each is delivered at most once.
  down_.reset();
  up_.reset();
  if (down) {
    pressed_.reset();
    const bool overInterface = pointerOverInterface && pointerOverInterface();
    PhysicsWorld* physics = PhysicsWorld::Of(world_);
    std::optional<Ray> ray = !overInterface && screenPointToRay ? screenPointToRay(*down) : std::nullopt;
    RaycastHit hit;
    if (ray && physics && physics->Raycast(*ray, hit, maxDistance, layerMask)) {
      if (GameObject* go = hit.gameObject()) {
        pressed_ = go;
        Deliver(go, [](Component* c) { c->OnPointerDown(); });
      }
    }
  }
  if (up) {
    // The release belongs to the press, wherever the pointer went since (interface included).
    GameObject* go = pressed_.get();
    pressed_.reset();
    if (go && !go->destroyQueued() && go->activeInHierarchy()) Deliver(go, [](Component* c) { c->OnPointerUp(); });
  }
}

}  // namespace fp
