/*
 * Steers a pantograph's arms and head from one number, Height. Each Update asks WireOver whether a
 * wire hangs over the head, takes RaisedHeight or FoldedHeight as the goal and lets Pose set the
 * joints. Start gathers the wire groups once; they are not looked up again.
 */
#include "game/scenery/pantograph.h"

#include <algorithm>
#include <cmath>

#include "game/scenery/lineside_controllers.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace fp {

float PantographLift::RaisedHeight() const {
  const float above = WireHeight - transform()->localPosition().y;
  // The arms never straighten: a wire out of reach leaves the head at its highest.
  return std::clamp(above, FoldedHeight, 2.0f * ArmLength * 0.97f);
}

void PantographLift::Pose(float height) {
  Height = height;
  // The sine of both arms' slope. With ArmLength and height both 1.3 it is 0.5: the knee sits 0.65
  // up and about 1.13 forward, and the upper arm leans back to keep the head above the hinge.
  const float s = std::clamp(height / (2.0f * ArmLength), 0.0f, 0.999f);
  const float c = std::sqrt(1.0f - s * s);
  if (GameObject* lower = LowerArm.get()) lower->transform()->SetLocalRotation(Quaternion::LookRotation({0, s, c}));
  if (GameObject* upper = UpperArm.get()) {
    upper->transform()->SetLocalPosition({0, ArmLength * s, ArmLength * c});
    upper->transform()->SetLocalRotation(Quaternion::LookRotation({0, s, -c}));
  }
  if (GameObject* head = Head.get()) head->transform()->SetLocalPosition({0, height, 0});
}

void PantographLift::Start() {
  // The wires are part of the level, built before any engine is shown.
  for (ContactWire* w : world().FindObjectsOfType<ContactWire>(true)) wires_.emplace_back(w);
  Pose(FoldedHeight);
}

std::optional<float> PantographLift::WireOver() const {
  const Vector3 at = transform()->TransformPoint({0, Height, 0});
  for (const Handle<ContactWire>& handle : wires_) {
    const ContactWire* wire = handle.get();
    if (!wire || !wire->enabled() || !wire->gameObject()->activeInHierarchy()) continue;
    if (std::optional<float> y = wire->HeightOver(at, Sway)) return y;
  }
  return {};
}

void PantographLift::Update() {
  UnderWire = WireOver().has_value();
  const float goal = UnderWire ? RaisedHeight() : FoldedHeight;
  if (Height == goal) return;
  const float step = Speed * Time::deltaTime();
  // The last step is cut to land exactly on the goal, so that the equality test above can end the
  // movement.
  Pose(Height < goal ? std::min(goal, Height + step) : std::max(goal, Height - step));
}

}  // namespace fp
