// Mesh: geometry made at run time (track, terrain, procedural models), shared by the renderer,
// physics (collider sizes) and content builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace fp {

// An axis-aligned box.
struct Bounds {
  Vector3 center{};
  Vector3 extents{};  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  // Grows to contain p.
  void Encapsulate(Vector3 p) {
    const Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
};

// Per-vertex skinning weights: up to four bones.
struct BoneWeight {
  int boneIndex[4] = {0, 0, 0, 0};
  float weight[4] = {0, 0, 0, 0};
};

// A run of the triangle list drawn with one material (renderer material i draws sub-mesh i).
struct SubMesh {
  uint32_t indexStart = 0;  // first index into triangles
  uint32_t indexCount = 0;  // number of indices, a multiple of three
};

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color32> colors;
  // How much of each of the ground detail's four kinds (grass, soil, rock, sand) lies under each
  // vertex, for a material with a detail texture; none is plain.
  std::vector<Color32> detail;
  std::vector<uint32_t> triangles;  // three indices a triangle, clockwise seen from the front
  std::vector<BoneWeight> boneWeights;
  std::vector<Matrix4x4> bindposes;
  // Material runs of the triangle list; empty means the whole list is one run.
  std::vector<SubMesh> subMeshes;

  // Bounds of the vertices (zero box when empty); kept by RecalculateBounds.
  Bounds bounds{};
  // Bumped by every change a renderer must upload again.
  uint64_t version = 0;

  void Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    detail.clear();
    triangles.clear();
    boneWeights.clear();
    bindposes.clear();
    subMeshes.clear();
    bounds = {};
    ++version;
  }
  void RecalculateBounds() {
    if (vertices.empty()) {
      bounds = {};
    } else {
      Vector3 lo = vertices[0], hi = vertices[0];
      for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
      }
      bounds.center = (lo + hi) * 0.5f;
      bounds.extents = (hi - lo) * 0.5f;
    }
    ++version;
  }
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // Clockwise winding in a left-handed frame: (b - a) x (c - a) points out of the front.
      const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
    for (Vector3& n : normals) n = n.normalized();
    ++version;
  }
  // Number of material runs (at least one once there are triangles).
  int subMeshCount() const {
    return subMeshes.empty() ? (triangles.empty() ? 0 : 1) : static_cast<int>(subMeshes.size());
  }
  // The run drawn with material i; the whole list when there are no explicit runs.
  SubMesh GetSubMesh(int i) const {
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(triangles.size())};
    return subMeshes[static_cast<size_t>(i)];
  }
  // Marks the mesh changed after its arrays were edited in place.
  void MarkChanged() { ++version; }
};

}  // namespace fp
