// Terrain: the component that shows a TerrainData at its object's position, and
// TerrainCollider: the component that makes it solid.
//
// The terrain keeps a mesh of its heightmap in the object's local space: one vertex per
// sample, normals from the heights, vertex colours blended from the layer weights and darkened
// where the ground is hollow (the sky's light reaches less of a ditch than of a crest), the
// ground detail's weights blended alike. It catches
// up with the data once a frame (before rendering) and whenever mesh() is asked for, redoing
// only the block that was written. Terrains are laid out in world axes: the object's
// rotation and scale are ignored, its position is the map's minimum corner.
#pragma once

#include <memory>

#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/terrain/terrain_data.h"

namespace fp {

class Terrain : public Component {
 public:
  FP_COMPONENT(Terrain)
  Terrain();

  // The ground shown (shared with the collider and the editor); null shows nothing.
  std::shared_ptr<TerrainData> terrainData;
  // Beyond this distance the renderer draws the blended base colours instead of the layers.
  float basemapDistance = 1000.0f;
  // Beyond this distance scenery stops drawing trees.
  float treeDistance = 2000.0f;

  // Ground height in the world (terrain position included) under a world point; the
  // terrain's own height outside the map's edge is clamped to the edge.
  float SampleHeight(Vector3 worldPosition) const;
  // The same, from world X and Z.
  float GetHeight(float worldX, float worldZ) const;
  // The ground's smooth normal under a world point.
  Vector3 GetNormal(float worldX, float worldZ) const;
  // Where a world point falls on the map, 0..1 along X and Z (outside 0..1 off the map).
  Vector2 ToNormalized(float worldX, float worldZ) const;

  // The mesh of the ground, up to date with the data; the renderer draws it at the object.
  const std::shared_ptr<Mesh>& mesh();
  // Brings the mesh up to date with the data now.
  void Refresh();
  // Vertices written by the last refresh (the whole map after a rebuild), for tuning.
  int lastRefreshVertices() const { return lastRefreshVertices_; }

  void LateUpdate() override { Refresh(); }

 private:
  void Rebuild();
  void UpdatePositions(const TerrainRegion& r);
  void UpdateColors(const TerrainRegion& r);

  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<TerrainData> builtFor_;
  uint64_t layoutSeen_ = 0, heightsSeen_ = 0, alphaSeen_ = 0;
  int lastRefreshVertices_ = 0;
};

// TerrainCollider: the heightfield of a TerrainData as static ground. Heights written to the
// data take effect at once; a resized map is picked up before the next step or ray cast.
class TerrainCollider : public HeightfieldCollider {
 public:
  FP_COMPONENT(TerrainCollider)
  // The ground to collide with; when null, the Terrain on the same object.
  std::shared_ptr<TerrainData> terrainData;

 protected:
  detail::ShapeDesc Describe() const override;

 private:
  // Keeps the samples the physics shape reads alive until the shape is rebuilt.
  mutable std::shared_ptr<TerrainData> held_;
};

}  // namespace fp
