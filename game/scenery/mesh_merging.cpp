/*
 * Gathers many small meshes into one drawn by its own object, and limits which objects a decal
 * lands on. CombineMesh bakes every input into one fixed mesh and switches the source objects off.
 * MeshMerger keeps the source objects active as bones and disables only their renderers, so moving
 * a piece still moves its part of the merged mesh. CandidateFilter filters once at Start and again
 * in every LateUpdate.
 */
#include "game/scenery/mesh_merging.h"

#include "platform/core/transform.h"
#include "platform/render/mesh_combiner.h"

namespace fp {

namespace {

// Compares exactly, without tolerance. A matrix that is off by rounding just takes the inverse
// path in Combine, which gives the same placement.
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
  // Set before any work, so the Start that follows an early call from a builder does nothing. It
  // stays set even when there was nothing to merge.
  combined = true;
  std::vector<CombineInstance> inputs = std::move(Pieces);
  Pieces.clear();
  std::vector<GameObject*> sources;
  for (MeshFilter* f : GetComponentsInChildren<MeshFilter>()) {
    if (!f->mesh) continue;
    const MeshRenderer* r = f->GetComponent<MeshRenderer>();
    const int runs = f->mesh->subMeshCount();
    for (int i = 0; i < runs; ++i) {
      // One input per submesh, each with the material of the same index; a renderer with too few
      // materials gives null for the rest.
      std::shared_ptr<Material> m = r && static_cast<size_t>(i) < r->materials.size() ? r->materials[static_cast<size_t>(i)] : nullptr;
      inputs.push_back({f->mesh, i, f->transform()->localToWorldMatrix(), m});
    }
    sources.push_back(f->gameObject());
  }
  // The merging object may be among its own sources, and must stay active because it carries the
  // result.
  for (GameObject* s : sources)
    if (s != gameObject()) s->SetActive(false);
  if (inputs.empty()) return;
  // The inputs are in world space; a merging object away from the origin (moved, turned or
  // scaled) takes them into its own space so that the merged mesh still appears in place.
  if (const Matrix4x4 toWorld = transform()->localToWorldMatrix(); !IsIdentity(toWorld)) {
    const Matrix4x4 toLocal = toWorld.inverse();
    // With this object at x = 10, a piece at x = 12 is stored at 2 and still appears at 12.
    for (CombineInstance& in : inputs) in.transform = toLocal * in.transform;
  }
  // Counts submeshes, not objects: one mesh with three submeshes adds 3.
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
    // Taken before the transform is pushed, so it is this piece's index. Skipped pieces add
    // neither bone nor bind pose, which keeps both lists in step.
    const int bone = static_cast<int>(bones.size());
    MeshRenderer* r = f->GetComponent<MeshRenderer>();
    if (!material && r) material = r->sharedMaterial();
    // Indices must shift past the vertices already merged: after a first piece of 24 vertices,
    // index 0 of the second becomes 24. It has to be read before this piece's vertices are added.
    const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    for (uint32_t index : piece.triangles) mesh->triangles.push_back(base + index);
    bones.push_back(f->transform());
    // Vertices stay in the piece's own space, so an identity bind pose lets the bone's transform
    // alone place them.
    mesh->bindposes.push_back(Matrix4x4::identity());
    for (size_t v = 0; v < piece.vertices.size(); ++v) {
      mesh->vertices.push_back(piece.vertices[v]);
      // Missing normals and texture coordinates are filled in, so that every array stays as long
      // as the vertices.
      mesh->normals.push_back(v < piece.normals.size() ? piece.normals[v] : Vector3::up());
      mesh->uv.push_back(v < piece.uv.size() ? piece.uv[v] : Vector2{});
      BoneWeight w;
      w.boneIndex[0] = bone;
      // Full weight on a single bone keeps each piece rigid.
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

void CandidateFilter::Start() {
  if (!decal) decal = GetComponent<Decal>();
  Filter();
}

void CandidateFilter::Filter() {
  Decal* d = decal.get();
  if (!d) return;
  // Compares object identity. With no exclusive receiver set, every live receiver is dropped.
  std::erase_if(d->receivers, [this](const Handle<GameObject>& r) { return r.get() != ExclusiveReceiver.get(); });
}

}  // namespace fp
