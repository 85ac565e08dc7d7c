// PlacedBatches: draws the placed scenery of the environment editor in a few merged meshes.
//
// A player may place hundreds of objects, and drawn one by one they cost a draw per material
// each. Every object at rest (placed, and not the one the editor holds) is merged with the
// others of its patch of ground into one mesh with a sub-mesh per material, and its own renderer
// is switched off; the object itself, its collider and its handle stay, so that a press still
// takes it up. An object that is taken up, moved, turned, undone or cleared leaves its patch,
// which is merged again that frame without it: a change costs the merging of one patch, never
// of the whole environment.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/render/renderers.h"

namespace fp {

class CustomEnvironment;
class ModifyItem;

class PlacedBatches : public Component {
 public:
  FP_COMPONENT(PlacedBatches)
  Handle<CustomEnvironment> Editor;  // whose placed objects are merged
  float PatchSize = 32.0f;           // the side of a patch of ground, world units

  // The merged meshes drawn now, and the objects in them (for the state dump and tests).
  int Batches() const;
  int BatchedObjects() const;

  // After the editor's frame step, so that an object taken up this frame is drawn by itself in it.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  using PatchKey = std::pair<int, int>;
  struct Member {
    Handle<GameObject> object;
    Handle<MeshRenderer> renderer;
    Handle<ModifyItem> handle;
    Matrix4x4 placedAt{};  // its world matrix when merged
    PatchKey patch{};
    uint64_t seen = 0;  // the frame it was last found at rest
  };
  struct Patch {
    std::vector<GameObject*> members;  // keys of members_
    Handle<GameObject> batch;          // the merged mesh's object
    bool dirty = false;
  };

  PatchKey PatchOf(const Matrix4x4& m) const;
  bool AtRest(GameObject& object, const Member* member) const;
  void Join(GameObject& object, Member& member, const Matrix4x4& at);
  void Leave(GameObject* key, Member& member);
  void Rebuild(const PatchKey& key, Patch& patch);

  std::unordered_map<GameObject*, Member> members_;
  std::map<PatchKey, Patch> patches_;
  uint64_t frame_ = 0;
};

}  // namespace fp
