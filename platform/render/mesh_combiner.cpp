/*
 * Bakes many placed meshes into one vertex array and one index list with a run per material.
 * CombineChildren gathers the enabled renderers below a root as pieces in the root's space, passes
 * them to CombineMeshes, then installs the result on the root and disables the sources. Material
 * order ties the two together: materials[i] must belong to sub-mesh i.
 */
#include "platform/render/mesh_combiner.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/renderers.h"

namespace fp {

CombinedMesh CombineMeshes(const std::vector<CombineInstance>& pieces) {
  CombinedMesh out;
  out.mesh = std::make_shared<Mesh>();
  out.mesh->name = "Combined";
  Mesh& m = *out.mesh;
  bool anyColors = false;
  // Colours are all or nothing: one coloured piece makes every merged vertex carry a colour, white
  // where its own is missing, so the array stays parallel to the vertices.
  for (const CombineInstance& p : pieces) anyColors = anyColors || (p.mesh && !p.mesh->colors.empty());

  // Indices grouped by material, in the order the materials first appear.
  std::vector<std::vector<uint32_t>> groups;
  for (const CombineInstance& p : pieces) {
    if (!p.mesh || p.subMeshIndex < 0 || p.subMeshIndex >= p.mesh->subMeshCount()) continue;
    const Mesh& src = *p.mesh;
    size_t g = 0;
    while (g < out.materials.size() && out.materials[g] != p.material) ++g;
    if (g == out.materials.size()) {
      out.materials.push_back(p.material);
      groups.emplace_back();
    }
    // Source indices count from the piece's own first vertex, so they are shifted by the vertices
    // already merged: after a 24-vertex piece, index 5 becomes 29. Each piece copies its mesh's
    // whole vertex array, so a mesh with two sub-meshes passed as two pieces contributes its
    // vertices twice.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    // Normals go through the inverse transpose so that stretched pieces keep them square.
    const Matrix4x4 normalMatrix = p.transform.inverse().transpose();
    for (size_t v = 0; v < src.vertices.size(); ++v) {
      m.vertices.push_back(p.transform.MultiplyPoint(src.vertices[v]));
      m.normals.push_back(v < src.normals.size() ? normalMatrix.MultiplyVector(src.normals[v]).normalized()
                                                 : Vector3::up());
      m.uv.push_back(v < src.uv.size() ? src.uv[v] : Vector2{});
      if (anyColors) m.colors.push_back(v < src.colors.size() ? src.colors[v] : Color32(255, 255, 255, 255));
    }
    const SubMesh sm = src.GetSubMesh(p.subMeshIndex);
    for (uint32_t i = sm.indexStart; i < sm.indexStart + sm.indexCount && i < src.triangles.size(); ++i)
      groups[g].push_back(base + src.triangles[i]);
  }
  // Lays the groups end to end; groups of 6 and 3 indices become runs {0, 6} and {6, 3}.
  for (const auto& g : groups) {
    m.subMeshes.push_back({static_cast<uint32_t>(m.triangles.size()), static_cast<uint32_t>(g.size())});
    m.triangles.insert(m.triangles.end(), g.begin(), g.end());
  }
  m.RecalculateBounds();
  return out;
}

int CombineChildren(GameObject* root) {
  if (!root) {
    Log::Warning("CombineChildren found null root");
    return 0;
  }
  std::vector<CombineInstance> pieces;
  std::vector<MeshRenderer*> merged;
  const Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
    if (r->gameObject() == root || !r->enabled()) continue;
    const std::shared_ptr<const Mesh> mesh = r->drawnMesh();
    if (!mesh) continue;
    const Matrix4x4 place = toRoot * r->transform()->localToWorldMatrix();
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
      const std::shared_ptr<Material> mat =
          s < static_cast<int>(r->materials.size()) ? r->materials[static_cast<size_t>(s)] : nullptr;
      if (!mat) continue;  // an undrawn sub-mesh stays undrawn
      pieces.push_back({mesh, s, place, mat});
    }
    merged.push_back(r);
  }
  // With nothing to merge the root is left untouched, so repeating the call while the merged
  // children stay disabled keeps the earlier result.
  if (merged.empty()) return 0;
  CombinedMesh c = CombineMeshes(pieces);
  MeshFilter* f = root->GetComponent<MeshFilter>();
  if (!f) f = root->AddComponent<MeshFilter>();
  f->mesh = c.mesh;
  MeshRenderer* rr = root->GetComponent<MeshRenderer>();
  if (!rr) rr = root->AddComponent<MeshRenderer>();
  rr->materials = std::move(c.materials);
  for (MeshRenderer* r : merged) r->SetEnabled(false);
  return static_cast<int>(merged.size());
}

}  // namespace fp
