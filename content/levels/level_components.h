// Small components the level builder puts on its objects to hand meshes made by other
// components (the track extrusion, the terrain) to the renderer.
#pragma once

#include <cstdint>

#include "platform/core/core.h"
#include "platform/render/renderers.h"
#include "platform/spline/track_extrusion.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

// Copies the track mesh of the TrackExtrusion on its object into the object's MeshFilter
// whenever the extrusion rebuilds it (the extrusion owns its mesh; renderers share theirs).
class TrackMeshFeed : public Component {
 public:
  FP_COMPONENT(TrackMeshFeed)
  // After the extrusion's own LateUpdate, before the frame is drawn.
  static constexpr int kExecutionOrder = 100;
  // Brings the filter up to date now.
  void Feed();
  void LateUpdate() override { Feed(); }

 private:
  uint64_t seenVersion_ = 0;
  bool fed_ = false;
};

// Keeps the object's MeshFilter showing the mesh of the Terrain on the same object.
class TerrainMeshFeed : public Component {
 public:
  FP_COMPONENT(TerrainMeshFeed)
  // After the terrain's own LateUpdate, before the frame is drawn.
  static constexpr int kExecutionOrder = 100;
  // Brings the filter up to date now.
  void Feed();
  void LateUpdate() override { Feed(); }
};

}  // namespace fp::content
