/*
 * Keeps enabled renderers in the live list, finds each one's mesh and world-space box, and skins
 * bone-driven meshes on the CPU. bounds() gets its shape from the virtual drawnMesh(), so a
 * skinned renderer's box follows whatever BakeMesh last wrote into baked_. BakeMesh therefore has
 * to run after the bones move and before the mesh or box is read.
 */
#include "platform/render/renderers.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/live_list.h"

namespace fp {

std::shared_ptr<Material> Renderer::material() {
  if (materials.empty()) return nullptr;
  // A null first slot is returned as it is and leaves the flag unset, so a material put there
  // later is still copied.
  if (!ownsMaterial_ && materials[0]) {
    materials[0] = std::make_shared<Material>(*materials[0]);
    ownsMaterial_ = true;
  }
  return materials[0];
}

Bounds Renderer::bounds() {
  const std::shared_ptr<const Mesh> m = drawnMesh();
  if (!m || m->vertices.empty()) return {transform()->position(), {}};
  const Matrix4x4& w = transform()->localToWorldMatrix();
  // The box around the transformed local box: the centre moves, the extents spread by |M|.
  const Vector3 c = w.MultiplyPoint(m->bounds.center), e = m->bounds.extents;
  Vector3 ext;
  // With a quarter turn about y, local extents (3, 1, 2) become (2, 1, 3); without fabs, negative
  // matrix entries would shrink the box.
  for (int r = 0; r < 3; ++r)
    ext[r] = std::fabs(w.m[0][r]) * e.x + std::fabs(w.m[1][r]) * e.y + std::fabs(w.m[2][r]) * e.z;
  return {c, ext};
}

void Renderer::OnEnable() { detail::AddLive(this); }
void Renderer::OnDisable() { detail::RemoveLive(this); }
void Renderer::OnDestroy() { detail::RemoveLive(this); }

std::shared_ptr<const Mesh> MeshRenderer::drawnMesh() {
  const MeshFilter* f = GetComponent<MeshFilter>();
  return f ? f->mesh : nullptr;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
  bones_.clear();
  // A null bone keeps its slot, since dropping it would shift later bones away from their bind
  // poses.
  for (Transform* t : bones) bones_.emplace_back(t ? t->gameObject() : nullptr);
}

Transform* SkinnedMeshRenderer::bone(int i) const {
  // BakeMesh counts by bind poses, so it may ask for more bones than were set.
  if (i < 0 || i >= boneCount()) return nullptr;
  GameObject* g = bones_[static_cast<size_t>(i)].get();
  return g ? g->transform() : nullptr;
}

const Mesh& SkinnedMeshRenderer::BakeMesh() {
  Mesh& out = *baked_;
  if (!sharedMesh) {
    if (!out.vertices.empty()) out.Clear();
    return out;
  }
  const Mesh& src = *sharedMesh;
  // Bone i moves a bind-pose vertex into the world, then back into this renderer's space.
  const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  std::vector<Matrix4x4> skin(src.bindposes.size());
  std::vector<bool> have(src.bindposes.size(), false);
  for (size_t i = 0; i < src.bindposes.size(); ++i)
    if (Transform* b = bone(static_cast<int>(i))) {
      skin[i] = toLocal * b->localToWorldMatrix() * src.bindposes[i];
      have[i] = true;
    }

  out.name = src.name;
  out.vertices.resize(src.vertices.size());
  out.normals.resize(src.normals.size());
  out.uv = src.uv;
  out.colors = src.colors;
  if (out.triangles != src.triangles) out.triangles = src.triangles;
  out.subMeshes = src.subMeshes;
  for (size_t v = 0; v < src.vertices.size(); ++v) {
    const bool weighted = v < src.boneWeights.size();
    Vector3 p{}, n{};
    float total = 0.0f;
    if (weighted) {
      const BoneWeight& bw = src.boneWeights[v];
      for (int k = 0; k < 4; ++k) {
        const int b = bw.boneIndex[k];
        const float w = bw.weight[k];
        // Skipped influences add nothing to total either, which lets the division below make up
        // for them.
        if (w <= 0.0f || b < 0 || static_cast<size_t>(b) >= skin.size() || !have[static_cast<size_t>(b)]) continue;
        p += skin[static_cast<size_t>(b)].MultiplyPoint(src.vertices[v]) * w;
        if (v < src.normals.size()) n += skin[static_cast<size_t>(b)].MultiplyVector(src.normals[v]) * w;
        total += w;
      }
    }
    if (total > 1e-6f) {
      // If weights 0.5 and 0.25 remain, the sum is divided by 0.75; undivided, the vertex would be
      // pulled towards the local origin.
      out.vertices[v] = p / total;
      if (v < src.normals.size()) out.normals[v] = n.normalized();
    } else {
      out.vertices[v] = src.vertices[v];
      if (v < src.normals.size()) out.normals[v] = src.normals[v];
    }
  }
  out.RecalculateBounds();  // also bumps the version so the renderer uploads the new pose
  return out;
}

std::shared_ptr<const Mesh> SkinnedMeshRenderer::drawnMesh() {
  if (!sharedMesh) return nullptr;
  // No skinning happens here: before the first BakeMesh this mesh is empty.
  return baked_;
}

}  // namespace fp
