/*
 * Moves a pantograph between folded and raised, depending on whether a shown span of wire lies
 * over its head. Start collects the wire groups and folds the arms. Each Update asks SpanOver for
 * a span, picks the goal height and moves towards it through Pose, which alone sets the arms, the
 * head and Height.
 */
#include "game/scenery/pantograph.h"

#include <algorithm>
#include <cmath>

#include "game/scenery/lineside_controllers.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace fp {

// The hinge's local height is taken off the wire's: 5.5 with a hinge at 4 gives 1.5. With arms of
// 1.3 the top is 2.522, so a hinge at 2 gives that instead of 3.5. FoldedHeight must not exceed
// this top, or std::clamp has no valid range.
float PantographLift::RaisedHeight() const {
  const float above = WireHeight - transform()->localPosition().y;
  // The arms never straighten: a wire out of reach leaves the head at its highest.
  return std::clamp(above, FoldedHeight, 2.0f * ArmLength * 0.97f);
}

void PantographLift::Pose(float height) {
  Height = height;
  // Two equal arms form a triangle, so each climbs half the height: at 1.3 with arms of 1.3, s is
  // 0.5 and c about 0.866. The knee lies at y 0.65, z 1.126, and the upper arm's -c leads back
  // above the hinge.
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
  for (ElectricalWirePositioner* w : world().FindObjectsOfType<ElectricalWirePositioner>(true)) wires_.emplace_back(w);
  Pose(FoldedHeight);
}

Transform* PantographLift::SpanOver() const {
  const Vector3 at = transform()->TransformPoint({0, Height, 0});
  const float reach = Reach * Reach;
  for (const Handle<ElectricalWirePositioner>& handle : wires_) {
    const ElectricalWirePositioner* wires = handle.get();
    if (!wires || !wires->enabled() || !wires->gameObject()->activeInHierarchy()) continue;
    Transform* group = wires->transform();
    for (int i = 0; i < group->childCount(); ++i) {
      Transform* span = group->GetChild(i);
      if (!span->gameObject()->activeSelf()) continue;
      const MeshFilter* filter = span->gameObject()->GetComponent<MeshFilter>();
      if (filter && filter->mesh) {
        // Spans are placed, never turned: their bounds only move with them.
        const Bounds& b = filter->mesh->bounds;
        const Vector3 c = span->TransformPoint(b.center);
        // Compares ground axes only, so the wire's height plays no part. With a half length of 20
        // and Overlap 1, the head is found up to 21 from the middle.
        if (std::fabs(at.x - c.x) <= b.extents.x + Overlap && std::fabs(at.z - c.z) <= b.extents.z + Overlap) return span;
        // A span with a mesh is judged by its bounds alone; the coarser Reach test below is for
        // spans without one.
        continue;
      }
      const Vector3 p = span->position();
      if ((p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z) <= reach) return span;
    }
  }
  return nullptr;
}

void PantographLift::Update() {
  UnderWire = SpanOver() != nullptr;
  const float goal = UnderWire ? RaisedHeight() : FoldedHeight;
  // Exact comparison works because min and max below land on the goal itself, never past it.
  if (Height == goal) return;
  const float step = Speed * Time::deltaTime();
  Pose(Height < goal ? std::min(goal, Height + step) : std::max(goal, Height - step));
}

}  // namespace fp
