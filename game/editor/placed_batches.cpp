/*
 * Keeps the merged meshes in step with the objects under the editor's container, once a frame.
 * LateUpdate finds which children are at rest, joins new ones to a patch, moves those whose matrix
 * changed, and lets go of members it did not find at rest; such a change only marks a patch dirty,
 * and Rebuild merges the dirty ones at the end. An object's renderer is the shared state to watch:
 * Rebuild switches it off once its mesh is taken into the merge, while Leave and OnDestroy switch
 * it on again.
 */
#include "game/editor/placed_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/editor/custom_environment.h"
#include "game/editor/modify_track.h"
#include "platform/core/time.h"
#include "platform/render/mesh_combiner.h"

namespace fp {

namespace {

// Compares bits, with no tolerance: the smallest movement counts as a move, while an untouched
// object costs no merging.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

}  // namespace

int PlacedBatches::Batches() const {
  int n = 0;
  for (const auto& [key, patch] : patches_) n += patch.batch && !patch.members.empty() ? 1 : 0;
  return n;
}

int PlacedBatches::BatchedObjects() const { return static_cast<int>(members_.size()); }

// Floor, not a cast, keeps patches equal in size across zero: with a PatchSize of 32, x = -1 falls
// in patch -1 and x = 40 in patch 1, where a cast would put -1 into patch 0 as well.
PlacedBatches::PatchKey PlacedBatches::PatchOf(const Matrix4x4& m) const {
  const Vector3 at = m.MultiplyPoint(Vector3::zero());
  return {static_cast<int>(std::floor(at.x / PatchSize)), static_cast<int>(std::floor(at.z / PatchSize))};
}

bool PlacedBatches::AtRest(GameObject& object, const Member* member) const {
  // Placed objects have their handle switched on; the held item (a new one, or one taken up
  // again) is drawn by itself while it moves.
  if (!object.activeInHierarchy() || object.destroyQueued() || &object == Editor->CurrentItem.get()) return false;
  const ModifyItem* handle = member ? member->handle.get() : object.GetComponent<ModifyItem>();
  return handle && handle->enabled();
}

void PlacedBatches::Join(GameObject& object, Member& member, const Matrix4x4& at) {
  member.placedAt = at;
  member.patch = PatchOf(at);
  Patch& patch = patches_[member.patch];
  patch.members.push_back(&object);
  patch.dirty = true;
}

// The key is compared but not followed, since its object may be destroyed already; the renderer is
// reached through its handle for the same reason. The member stays in members_: the caller erases
// it or joins it again.
void PlacedBatches::Leave(GameObject* key, Member& member) {
  Patch& patch = patches_[member.patch];
  std::erase(patch.members, key);
  patch.dirty = true;
  if (MeshRenderer* r = member.renderer.get()) r->SetEnabled(true);
}

void PlacedBatches::LateUpdate() {
  CustomEnvironment* editor = Editor.get();
  GameObject* container = editor ? editor->EnvironmentParentObject.get() : nullptr;
  if (!container) return;
  ++frame_;
  for (Transform* child : container->transform()->children()) {
    GameObject* object = child->gameObject();
    auto it = members_.find(object);
    // The map is keyed by address, which a new object may reuse, so the stored handle must still
    // lead to this very object.
    Member* member = it != members_.end() && it->second.object.get() == object ? &it->second : nullptr;
    if (!AtRest(*object, member)) continue;
    const Matrix4x4& at = child->localToWorldMatrix();
    if (!member) {
      if (it != members_.end()) {  // a new object where a destroyed one lived
        Leave(it->first, it->second);
        members_.erase(it);
      }
      auto* renderer = object->GetComponent<MeshRenderer>();
      auto* filter = object->GetComponent<MeshFilter>();
      if (!renderer || !filter || !filter->mesh) continue;
      member = &members_[object];
      member->object = object;
      member->renderer = renderer;
      member->handle = object->GetComponent<ModifyItem>();
      Join(*object, *member, at);
    } else if (!SameMatrix(at, member->placedAt)) {
      // Leave finds the old patch through member.patch, so it must run before Join overwrites it.
      // With a PatchSize of 32, a move from x = 31 to x = 33 dirties patches 0 and 1.
      Leave(object, *member);
      Join(*object, *member, at);
    }
    member->seen = frame_;
  }
  // Objects no longer at rest (taken up, undone, cleared) draw themselves again.
  for (auto it = members_.begin(); it != members_.end();) {
    if (it->second.seen == frame_) {
      ++it;
      continue;
    }
    Leave(it->first, it->second);
    it = members_.erase(it);
  }
  // Merging waits until the joins and leaves are done: a patch touched several times is merged
  // once, and its list no longer holds objects that are gone, whose pointers Rebuild would follow.
  for (auto& [key, patch] : patches_)
    if (patch.dirty) Rebuild(key, patch);
}

void PlacedBatches::Rebuild(const PatchKey& key, Patch& patch) {
  patch.dirty = false;
  // The near look, the far look where the objects have one, and a shadow shape of one sub-mesh
  // (only depth is drawn into the shadow map, so the paints need not be kept apart).
  std::vector<CombineInstance> near, far, shadow;
  float farDistance = 0.0f;
  auto add = [](std::vector<CombineInstance>& out, const std::shared_ptr<const Mesh>& mesh,
                const std::vector<std::shared_ptr<Material>>& materials, const Matrix4x4& at, bool oneMaterial) {
    for (int i = 0; i < mesh->subMeshCount(); ++i)
      out.push_back(
          {mesh, i, at,
           oneMaterial || static_cast<size_t>(i) >= materials.size() ? nullptr : materials[static_cast<size_t>(i)]});
  };
  for (GameObject* object : patch.members) {
    Member& member = members_.at(object);
    MeshRenderer* renderer = member.renderer.get();
    const MeshFilter* filter = object->GetComponent<MeshFilter>();
    if (!renderer || !filter || !filter->mesh) continue;
    add(near, filter->mesh, renderer->materials, member.placedAt, false);
    const bool hasFar = renderer->farMesh && renderer->farDistance > 0.0f;
    // The far mesh stands for the whole patch, so an object without a far look gives its near mesh
    // here; left out, it would vanish at a distance.
    add(far, hasFar ? renderer->farMesh : filter->mesh, hasFar ? renderer->farMaterials : renderer->materials,
        member.placedAt, false);
    // The smallest distance wins, and 0 means none yet: 120, none and 80 give 80.
    if (hasFar)
      farDistance = farDistance == 0.0f ? renderer->farDistance : std::min(farDistance, renderer->farDistance);
    add(shadow, renderer->shadowMesh ? renderer->shadowMesh : filter->mesh, {}, member.placedAt, true);
    renderer->SetEnabled(false);
  }
  GameObject* batch = patch.batch.get();
  // The batch object is kept, switched off, for when the patch fills again.
  if (near.empty()) {
    if (batch) batch->SetActive(false);
    return;
  }
  if (!batch) {
    batch = world().CreateGameObject("PlacedBatch " + std::to_string(key.first) + "," + std::to_string(key.second),
                                     transform());
    batch->AddComponent<MeshFilter>();
    batch->AddComponent<MeshRenderer>();
    patch.batch = batch;
  }
  // The pieces are in world space: the batch stands at the origin.
  batch->transform()->SetPosition(Vector3::zero());
  batch->transform()->SetRotation(Quaternion::identity());
  auto merge = [&batch](const std::vector<CombineInstance>& pieces, const char* look) {
    CombinedMesh merged = CombineMeshes(pieces);
    merged.mesh->name = batch->name + look;
    merged.mesh->RecalculateBounds();
    return merged;
  };
  CombinedMesh nearLook = merge(near, "");
  batch->GetComponent<MeshFilter>()->mesh = nearLook.mesh;
  MeshRenderer* renderer = batch->GetComponent<MeshRenderer>();
  renderer->materials = std::move(nearLook.materials);
  renderer->farDistance = farDistance;
  if (farDistance > 0.0f) {
    CombinedMesh farLook = merge(far, " Far");
    renderer->farMesh = farLook.mesh;
    renderer->farMaterials = std::move(farLook.materials);
  } else {
    renderer->farMesh = nullptr;
    renderer->farMaterials.clear();
  }
  renderer->shadowMesh = merge(shadow, " Shadow").mesh;
  batch->SetActive(true);
}

void PlacedBatches::OnDestroy() {
  for (auto& [object, member] : members_)
    if (MeshRenderer* r = member.renderer.get()) r->SetEnabled(true);
}

}  // namespace fp
