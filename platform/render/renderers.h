// What draws a mesh: MeshFilter (the shape), MeshRenderer (its materials), SkinnedMeshRenderer
// (a shape bent by bones, skinned on the CPU so that the headless twin sees the same vertices).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace fp {

class GameObject;
class Transform;

// MeshFilter: the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  FP_COMPONENT(MeshFilter)
  // The shape; shared between objects that look the same.
  std::shared_ptr<Mesh> mesh;
};

// Renderer: the part shared by every kind of renderer.
class Renderer : public Component {
 public:
  // Material i draws sub-mesh i; a sub-mesh without a material is not drawn.
  std::vector<std::shared_ptr<Material>> materials;
  // Casts shadows of the directional light.
  bool castShadows = true;
  // Shows shadows cast onto it.
  bool receiveShadows = true;

  // A cheaper look for far away (merged scenery: a field of trees a few pixels high each).
  // Where the renderer's bounds lie farther than farDistance from a camera, that camera draws
  // farMesh with farMaterials instead (material i draws its sub-mesh i); without a farMesh
  // nothing is drawn that far. 0 (the default) keeps the one look at every distance. The
  // shadow map always takes the near look (or the shadow shape below).
  float farDistance = 0.0f;
  std::shared_ptr<const Mesh> farMesh;
  std::vector<std::shared_ptr<Material>> farMaterials;
  // A cheaper shape that the shadow map takes instead of the mesh, where it casts what can be
  // seen of the mesh's shadow (a track's rails without the sleepers); none: the mesh itself.
  std::shared_ptr<const Mesh> shadowMesh;

  // The first material as it is shared with other renderers (nullptr when there is none).
  std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  // Replaces the materials with one.
  void SetSharedMaterial(std::shared_ptr<Material> m) { materials.assign(1, std::move(m)); }
  // The first material as this renderer's own copy: the first call copies a shared material so
  // that edits (a livery colour) show on this renderer only.
  std::shared_ptr<Material> material();

  // The mesh this renderer draws this frame (the baked one for skinned renderers).
  virtual std::shared_ptr<const Mesh> drawnMesh() = 0;
  // The world-space box around what this renderer draws (empty box when nothing).
  Bounds bounds();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool ownsMaterial_ = false;
};

// MeshRenderer: draws the MeshFilter of its object.
class MeshRenderer : public Renderer {
 public:
  FP_COMPONENT(MeshRenderer)
  std::shared_ptr<const Mesh> drawnMesh() override;
};

// SkinnedMeshRenderer: a mesh with bone weights whose vertices follow bone transforms.
class SkinnedMeshRenderer : public Renderer {
 public:
  FP_COMPONENT(SkinnedMeshRenderer)
  // The mesh in its bind pose, with boneWeights and bindposes (one per bone).
  std::shared_ptr<Mesh> sharedMesh;

  // The bones, matching the mesh's bind poses by index.
  void SetBones(const std::vector<Transform*>& bones);
  // Bone i, or nullptr once its object is gone.
  Transform* bone(int i) const;
  int boneCount() const { return static_cast<int>(bones_.size()); }

  // Skins the mesh into the renderer's local space for the current bone poses. Vertices whose
  // bones are missing stay in their bind pose.
  const Mesh& BakeMesh();
  std::shared_ptr<const Mesh> drawnMesh() override;

 private:
  std::vector<Handle<GameObject>> bones_;
  std::shared_ptr<Mesh> baked_ = std::make_shared<Mesh>();
};

}  // namespace fp
