// PointerPicker: delivers pointer presses and releases to the object under the pointer.
//
// The input side tells it, once per frame, that the pointer went down or up at a screen
// point (PointerDown / PointerUp); before the frame's Update it turns each point into a ray
// (screenPointToRay, usually the main camera's), casts it and calls OnPointerDown on every
// enabled component of the nearest object hit. A release goes to the object the press went
// to, wherever the pointer is by then, so that something pressed is always released. Presses
// made while the interface holds the pointer (pointerOverInterface) reach no object.
#pragma once

#include <functional>
#include <optional>

#include "platform/core/core.h"
#include "platform/physics/physics_world.h"
#include "platform/math/ray.h"

namespace fp {

class PointerPicker : public Subsystem {
 public:
  explicit PointerPicker(World& world) : world_(world) {}

  // Runs after the interface has had its look at this frame's pointer.
  int SubsystemOrder() const override { return 100; }

  // Turns a screen point (origin bottom left) into a world ray; no ray, no delivery.
  std::function<std::optional<Ray>(Vector2)> screenPointToRay;
  // True while the interface toolkit holds the pointer (over a button, dragging a slider).
  std::function<bool()> pointerOverInterface;
  // How far the pick reaches.
  float maxDistance = Mathf::Infinity;
  // Layers the pick sees.
  int layerMask = kDefaultRaycastLayers;

  // The pointer went down this frame at a screen point.
  void PointerDown(Vector2 screenPoint);
  // The pointer went up this frame at a screen point.
  void PointerUp(Vector2 screenPoint);
  // The object the current press went to (empty when none or destroyed).
  GameObject* pressedObject() const { return pressed_.get(); }

  void BeforeUpdate() override;
  void SceneUnloading() override { pressed_.reset(); }

 private:
  World& world_;
  std::optional<Vector2> down_, up_;
  Handle<GameObject> pressed_;
};

}  // namespace fp
