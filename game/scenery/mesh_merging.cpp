/*
 * Merges scattered meshes into one when a level starts, and works out which objects a decal lands
 * on. CombineMesh fixes each piece's placement while merging, so the result is static; MeshMerger
 * leaves vertices in their piece's space and ties them to its transform. DecalProjector compares
 * world boxes, passes the candidate list to its listeners and then hands what is left to the
 * decal. CandidateFilter listens there and also trims the decal's receivers, so the outcome does
 * not depend on which of the two starts first.
 */
#include "game/scenery/mesh_merging.h"

#include "platform/core/transform.h"
#include "platform/render/mesh_combiner.h"

namespace fp {

namespace {

bool IsIdentity(const Matrix4x4& m) {
  const Matrix4x4 one = Matrix4x4::identity();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (m.m[c][r] != one.m[c][r]) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void CombineMesh::Combine() {
  if (combined) return;
  // Set before any work, so that Start returns at once after a builder's early call, even when
  // there was nothing to merge.
  combined = true;
  std::vector<CombineInstance> inputs = std::move(Pieces);
  Pieces.clear();
  std::vector<GameObject*> sources;
  for (MeshFilter* f : GetComponentsInChildren<MeshFilter>()) {
    if (!f->mesh) continue;
    const MeshRenderer* r = f->GetComponent<MeshRenderer>();
    const int runs = f->mesh->subMeshCount();
    for (int i = 0; i < runs; ++i) {
      std::shared_ptr<Material> m =
          r && static_cast<size_t>(i) < r->materials.size() ? r->materials[static_cast<size_t>(i)] : nullptr;
      inputs.push_back({f->mesh, i, f->transform()->localToWorldMatrix(), m});
    }
    sources.push_back(f->gameObject());
  }
  // Hidden only after the walk over the meshes is done. The merging object stays on, since it
  // carries the result and its own mesh is replaced below.
  for (GameObject* s : sources)
    if (s != gameObject()) s->SetActive(false);
  if (inputs.empty()) return;
  // The inputs are in world space; a merging object away from the origin (moved, turned or
  // scaled) takes them into its own space so that the merged mesh still appears in place.
  if (const Matrix4x4 toWorld = transform()->localToWorldMatrix(); !IsIdentity(toWorld)) {
    const Matrix4x4 toLocal = toWorld.inverse();
    // Under an unturned, unscaled merging object at x 10, a piece at x 12 gets local x 2, which
    // the object's own transform brings back to 12.
    for (CombineInstance& in : inputs) in.transform = toLocal * in.transform;
  }
  MergedPieces = static_cast<int>(inputs.size());
  CombinedMesh merged = CombineMeshes(inputs);
  merged.mesh->name = gameObject()->name;
  merged.mesh->RecalculateBounds();
  MeshFilter* own = GetComponent<MeshFilter>();
  if (!own) own = gameObject()->AddComponent<MeshFilter>();
  own->mesh = merged.mesh;
  MeshRenderer* renderer = GetComponent<MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
  renderer->materials = merged.materials;
  renderer->SetEnabled(true);
  gameObject()->SetActive(true);
}

// ---------------------------------------------------------------------------------------------

void MeshMerger::Start() {
  if (meshFilters.empty())
    for (MeshFilter* f : GetComponentsInChildren<MeshFilter>()) meshFilters.emplace_back(f);
  auto mesh = std::make_shared<Mesh>();
  mesh->name = gameObject()->name;
  std::vector<Transform*> bones;
  for (const auto& handle : meshFilters) {
    MeshFilter* f = handle.get();
    if (!f || !f->mesh) continue;
    const Mesh& piece = *f->mesh;
    // Counted from the bones so far, not from the place in meshFilters, because skipped entries
    // get no bone.
    const int bone = static_cast<int>(bones.size());
    MeshRenderer* r = f->GetComponent<MeshRenderer>();
    if (!material && r) material = r->sharedMaterial();
    const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    // A piece's indices count from its own first vertex: after 24 merged vertices, its index 0
    // becomes 24.
    for (uint32_t index : piece.triangles) mesh->triangles.push_back(base + index);
    bones.push_back(f->transform());
    // An identity bind pose leaves the vertices in the piece's own space, so the bone's transform
    // alone places them and moving the piece moves its part.
    mesh->bindposes.push_back(Matrix4x4::identity());
    for (size_t v = 0; v < piece.vertices.size(); ++v) {
      mesh->vertices.push_back(piece.vertices[v]);
      mesh->normals.push_back(v < piece.normals.size() ? piece.normals[v] : Vector3::up());
      mesh->uv.push_back(v < piece.uv.size() ? piece.uv[v] : Vector2{});
      BoneWeight w;
      w.boneIndex[0] = bone;
      w.weight[0] = 1.0f;
      mesh->boneWeights.push_back(w);
    }
    if (r) r->SetEnabled(false);
  }
  if (bones.empty()) return;
  mesh->RecalculateBounds();
  auto* skinned = gameObject()->AddComponent<SkinnedMeshRenderer>();
  skinned->sharedMesh = mesh;
  skinned->SetBones(bones);
  skinned->materials = {material};
}

// ---------------------------------------------------------------------------------------------

namespace {

// The world-space box around a box of local corners -0.5..0.5 under a transform.
Bounds WorldBox(const Transform& t, const Bounds& local) {
  Bounds out{t.TransformPoint(local.min()), {}};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 takes max x, min y and max z. All eight are needed, since a
    // turn can make any of them the outermost.
    const Vector3 corner{(i & 1) ? local.max().x : local.min().x, (i & 2) ? local.max().y : local.min().y,
                         (i & 4) ? local.max().z : local.min().z};
    out.Encapsulate(t.TransformPoint(corner));
  }
  return out;
}

bool Overlap(const Bounds& a, const Bounds& b) {
  const Vector3 lo = Vector3::Max(a.min(), b.min()), hi = Vector3::Min(a.max(), b.max());
  return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
}

void CollectReaching(GameObject& object, const Bounds& box, std::vector<Handle<GameObject>>& out) {
  // Hidden objects count as well: a car set shown later carries its graffiti as soon as it shows.
  if (const auto* filter = object.GetComponent<MeshFilter>(); filter && filter->mesh && !filter->mesh->vertices.empty())
    if (Overlap(WorldBox(*object.transform(), filter->mesh->bounds), box)) out.emplace_back(&object);
  for (Transform* child : object.transform()->children()) CollectReaching(*child->gameObject(), box, out);
}

}  // namespace

void DecalProjector::Start() {
  if (!decal) decal = GetComponent<Decal>();
  Project();
}

void DecalProjector::Project() {
  Decal* d = decal.get();
  GameObject* search = Search.get();
  if (!d || !search) return;
  std::vector<Handle<GameObject>> candidates;
  CollectReaching(*search, WorldBox(*transform(), Bounds{{}, {0.5f, 0.5f, 0.5f}}), candidates);
  Candidates = static_cast<int>(candidates.size());
  // Handlers edit this local list in place, so they must run before the receivers are filled and
  // must not keep the pointer after the call.
  onCandidatesCollected.Invoke(&candidates);
  d->receivers.clear();
  for (const Handle<GameObject>& c : candidates) d->AddReceiver(c.get());
}

void CandidateFilter::Start() {
  if (!decal) decal = GetComponent<Decal>();
  // If the projector has not started and holds no decal yet, Project returns early, and the
  // projector's own Start projects later with the filter already registered.
  if (auto* projector = GetComponent<DecalProjector>()) {
    projector->onCandidatesCollected.Add([this](std::vector<Handle<GameObject>>* candidates) { Filter(*candidates); },
                                         this);
    // A projector that started first projected unfiltered.
    projector->Project();
  }
  Filter();
}

void CandidateFilter::Filter(std::vector<Handle<GameObject>>& candidates) const {
  // With no exclusive receiver set, every live candidate is removed.
  std::erase_if(candidates, [this](const Handle<GameObject>& c) { return c.get() != ExclusiveReceiver.get(); });
}

void CandidateFilter::Filter() {
  if (Decal* d = decal.get()) Filter(d->receivers);
}

}  // namespace fp
