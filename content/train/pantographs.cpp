#include "content/train/pantographs.h"

#include <algorithm>
#include <string>

#include "content/levels/state_tally.h"
#include "game/scenery/mesh_merging.h"
#include "game/scenery/pantograph.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"

namespace fp::content {

namespace {

const std::shared_ptr<Mesh>& Cube() {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  return box;
}

// A box of the given size centred at centre, in one material.
CombineInstance Bar(Vector3 centre, Vector3 size, const std::shared_ptr<Material>& paint) {
  return {Cube(), 0, Matrix4x4::TRS(centre, Quaternion::identity(), size), paint};
}

// A moving part, its pieces given in its own space: merged at once by an object standing at the
// origin, then put in its place under parent.
GameObject* Part(GameObject& parent, const std::string& name, std::vector<CombineInstance> pieces) {
  GameObject* go = parent.world().CreateGameObject(name);
  auto* merge = go->AddComponent<CombineMesh>();
  merge->Pieces = std::move(pieces);
  merge->Combine();
  go->transform()->SetParent(parent.transform(), false);
  go->GetComponent<MeshRenderer>()->castShadows = false;  // a few thin bars: their shadow is not worth a draw
  return go;
}

}  // namespace

float PantographArmLength(float hingeY, float wireHeight) {
  // At full reach the arms stand at about 55 degrees, never straight.
  return std::max(1.2f, (wireHeight - hingeY) / (2.0f * 0.82f));
}

void AddPantographs(GameObject& body, const PantographGear& gear) {
  for (size_t i = 0; i < gear.Spots.size(); ++i) {
    const PantographSpot& spot = gear.Spots[i];
    const float l = spot.ArmLength;
    GameObject* root = body.world().CreateGameObject("Pantograph" + std::to_string(i), body.transform());
    root->transform()->SetLocalPosition({0, spot.HingeY, spot.Z});
    // The lower arm is a frame of two bars; the upper arm a single bar back to the head.
    GameObject* lower = Part(*root, "LowerArm",
                             {Bar({0.3f, 0, l * 0.5f}, {0.07f, 0.07f, l}, gear.Frame),
                              Bar({-0.3f, 0, l * 0.5f}, {0.07f, 0.07f, l}, gear.Frame),
                              Bar({0, 0, l * 0.08f}, {0.67f, 0.06f, 0.06f}, gear.Frame),
                              Bar({0, 0, l * 0.95f}, {0.67f, 0.06f, 0.06f}, gear.Frame)});
    GameObject* upper = Part(*root, "UpperArm", {Bar({0, 0, l * 0.5f}, {0.06f, 0.06f, l}, gear.Frame)});
    GameObject* head = Part(
        *root, "Head",
        {Bar({0, 0.03f, -0.12f}, {1.5f, 0.05f, 0.08f}, gear.Collector),
         Bar({0, 0.03f, 0.12f}, {1.5f, 0.05f, 0.08f}, gear.Collector),
         Bar({0, -0.04f, 0}, {1.2f, 0.05f, 0.3f}, gear.Frame), Bar({0.8f, -0.08f, 0}, {0.2f, 0.05f, 0.08f}, gear.Frame),
         Bar({-0.8f, -0.08f, 0}, {0.2f, 0.05f, 0.08f}, gear.Frame)});
    auto* lift = root->AddComponent<PantographLift>();
    lift->WireHeight = spot.WireHeight;
    lift->ArmLength = l;
    lift->LowerArm = lower;
    lift->UpperArm = upper;
    lift->Head = head;
    lift->Pose(lift->FoldedHeight);
    // Counted frame by frame over the run: a gap in the wires shows there even when the train
    // is under a wire again by the end.
    Tally(*root, [l = Handle<PantographLift>(lift)] { return l && l->UnderWire; });
  }
}

}  // namespace fp::content
