// Run-time mesh combining: many small renderers (fence posts, sleepers, scenery) merged into one
// mesh with one sub-mesh per material, so that they cost one draw per material.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace fp {

class GameObject;

// One piece to merge: a sub-mesh of a mesh placed by a matrix, drawn with a material.
struct CombineInstance {
  std::shared_ptr<const Mesh> mesh;
  int subMeshIndex = 0;
  Matrix4x4 transform{};
  std::shared_ptr<Material> material;  // pieces sharing a material share a sub-mesh
};

// The merged mesh and the material of each of its sub-meshes.
struct CombinedMesh {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
};

// Merges the pieces, grouping triangles by material (first appearance order). Missing normals,
// texture coordinates or colours of a piece are filled with defaults so that the arrays line up.
CombinedMesh CombineMeshes(const std::vector<CombineInstance>& pieces);

// Merges every enabled MeshRenderer below root (not root's own) into one mesh in root's space,
// puts it on root's MeshFilter and MeshRenderer (adding them when missing) and disables the
// merged renderers. Returns the number of renderers merged.
int CombineChildren(GameObject* root);

}  // namespace fp
