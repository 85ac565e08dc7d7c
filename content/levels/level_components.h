// Small components the level builder puts on its objects to hand meshes made by other
// components (the track extrusion, the terrain) to the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/renderers.h"
#include "platform/spline/track_extrusion.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

// Copies the track mesh of the TrackExtrusion on its object into the object's MeshFilter
// whenever the extrusion rebuilds it (the extrusion owns its mesh; renderers share theirs).
//
// The whole mesh stays on the filter for whoever reads it, but the object's own renderer is
// switched off: the track is drawn by one child ("TrackChunk") per chunk of the extrusion, so
// that culling and the draw distance drop the line that is out of view, and a chunk further
// than SleeperDistance from the main camera draws its rails only, in longer stretches.
class TrackMeshFeed : public Component {
 public:
  FP_COMPONENT(TrackMeshFeed)
  // After the extrusion's own LateUpdate, before the frame is drawn.
  static constexpr int kExecutionOrder = 100;
  // Beyond this distance from the main camera a chunk leaves its sleepers out.
  float SleeperDistance = 150.0f;
  // Brings the filter and the chunks up to date now.
  void Feed();
  void LateUpdate() override { Feed(); }
  // The objects drawing the chunks, in order along the line.
  const std::vector<Handle<GameObject>>& chunkObjects() const { return chunkObjects_; }

 private:
  struct ChunkLooks {
    std::shared_ptr<Mesh> rails;  // far look: the far rails
    std::shared_ptr<Mesh> full;   // near look: rails and sleepers
  };
  void RebuildChunks(const TrackExtrusion& extrusion);
  void ChooseLooks();

  uint64_t seenVersion_ = 0;
  bool fed_ = false;
  bool lookChosen_ = false;  // every chunk has had its look chosen since the last rebuild
  std::vector<Handle<GameObject>> chunkObjects_;
  std::vector<ChunkLooks> looks_;
  std::vector<uint64_t> looksFor_;  // the chunk meshes' versions each look was made from
};

// Keeps the object's MeshFilter showing the mesh of the Terrain on the same object.
//
// As with the track, the whole mesh stays on the filter and the object's own renderer is off:
// the ground is drawn as square tiles ("TerrainTile" children) of TileCells cells a side, each
// with its own bounds, so that the ground behind the camera and beyond the draw distance is
// not drawn at all. Far from the main camera a tile draws every second, then every fifth
// sample; a skirt hangs from every tile's edge so that no gap opens where two tiles of
// different detail meet. A tile follows the terrain when its part of the mesh changes.
class TerrainMeshFeed : public Component {
 public:
  FP_COMPONENT(TerrainMeshFeed)
  // After the terrain's own LateUpdate, before the frame is drawn.
  static constexpr int kExecutionOrder = 100;
  // Heightmap cells along each side of a tile.
  int TileCells = 25;
  // Beyond these distances from the main camera a tile keeps every second, then every fifth
  // sample. Seen from a cab a few metres up, the ground that far lies so flat on the screen that
  // a full-detail tile is mostly triangles thinner than a pixel, which a software rasteriser
  // pays for one by one; the rolling hills show no difference, and the fog covers the rest.
  float HalfDetailDistance = 150.0f;
  float FifthDetailDistance = 400.0f;
  // How far the skirts reach below a tile's edge at most (each reaches as far as its cracks need).
  float SkirtDepth = 8.0f;
  // Nearer than those distances a tile is drawn coarser too where that moves its ground by no
  // more than this many pixels on the main camera's screen (flat land goes coarse soon after
  // the camera's own tile; hills and the track's cutting keep their detail).
  float MaxPixelError = 1.0f;
  // Brings the filter and the tiles up to date now.
  void Feed();
  void LateUpdate() override { Feed(); }
  void OnDisable() override { DropCover(); }
  void OnDestroy() override { DropCover(); }
  // The objects drawing the tiles, row by row.
  const std::vector<Handle<GameObject>>& tileObjects() const { return tileObjects_; }

 private:
  static constexpr int kDetailLevels = 3;
  struct Tile {
    std::shared_ptr<Mesh> levels[kDetailLevels];  // every sample, every second, every fifth
    float deviation[kDetailLevels] = {};          // each level's widest height error over the tile
  };
  void RebuildTiles(const Mesh& whole);
  void ChooseDetail();
  // Tells the renderer where the ground hides the sky, or that it no longer does.
  void OfferCover(Terrain& terrain, const Mesh& whole);
  void DropCover();

  uint64_t seenVersion_ = 0;
  bool coverOffered_ = false;
  bool lookChosen_ = false;  // every tile has had its detail chosen since the last rebuild
  const Mesh* seenMesh_ = nullptr;
  int tilesFor_ = 0;  // heightmap resolution the tiles were laid out for
  std::vector<Handle<GameObject>> tileObjects_;
  std::vector<Tile> tiles_;
};

}  // namespace fp::content
