// TerrainData: the ground of a level as numbers: a square heightmap, the texture layers and
// their weights (the alphamap). A Terrain component draws it, a TerrainCollider makes it solid.
//
// Grids are square and stored row-major [z][x]: sample (x, z) is at index z * resolution + x,
// x running along the world X axis and z along world Z. Heights are 0..1 of size.y; the map
// spans size.x by size.z from the terrain object's position (its minimum corner). Alphamaps
// hold one weight per layer per texel ([z][x][layer]); the weights of a texel sum to 1.
//
// Every write bumps a version and records the block it touched, so that the mesh and the
// collider redo only what changed.
//
// Sections: TerrainLayer · TerrainRegion · TerrainData
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/math.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// TerrainLayer: one ground material: a colour, optionally tinting a small tiled picture.
struct TerrainLayer {
  // For the log and the editor.
  std::string name{};
  // The layer's colour (multiplies the picture when there is one).
  Color color = Color::white();
  // A small picture, row-major from its bottom row; empty for a plain colour.
  std::vector<Color32> texture{};
  // Picture width and height in pixels.
  int textureWidth = 0;
  int textureHeight = 0;
  // World size of one repeat of the picture along X and Z.
  Vector2 tileSize{15.0f, 15.0f};
  // How strongly the layer shows each channel of the ground's detail picture (grass, soil, rock,
  // sand; see surface_textures.h); none shows the colour plain.
  Color32 detail{0, 0, 0, 0};

  // The layer's colour at a ground point (world X, Z), the picture sampled nearest.
  Color ColorAt(float worldX, float worldZ) const;
};

// ---------------------------------------------------------------------------------------------
// TerrainRegion: an inclusive block of samples; empty when xMax < xMin.
struct TerrainRegion {
  int xMin = 0, zMin = 0, xMax = -1, zMax = -1;
  // No sample inside.
  bool empty() const { return xMax < xMin || zMax < zMin; }
  // Grows to cover another block.
  void Add(const TerrainRegion& o);
  // The same block on another grid (its samples `scale` of this one's), widened by `margin` of
  // this grid's samples on every side and kept within 0..last of the other grid.
  TerrainRegion OnGrid(float scale, int margin, int last) const;
};

// ---------------------------------------------------------------------------------------------
class TerrainData {
 public:
  // A flat map of the given resolution and size (x, max height, z), with no layers.
  explicit TerrainData(int heightmapResolution = 257, Vector3 size = {500.0f, 100.0f, 500.0f});

  // --- heights ---
  // Samples per side (2^n + 1 suits the renderer's levels of detail; any 2..4097 works).
  int heightmapResolution() const { return resolution_; }
  // Resizes the map; heights are resampled to keep the same landscape.
  void SetHeightmapResolution(int resolution);
  // World size: x, maximum height, z.
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);
  // Distance between neighbouring samples along X and Z.
  Vector2 cellSize() const;

  // One sample in world units above the terrain's base (0 outside the map).
  float GetHeight(int x, int z) const;
  // A block of samples 0..1, row-major [z][x]; empty (and a warning) when it leaves the map.
  std::vector<float> GetHeights(int xBase, int zBase, int width, int height) const;
  // Writes a block of samples 0..1 (clamped), row-major [z][x]; refused with a warning when
  // the block leaves the map or the count is not width × height.
  void SetHeights(int xBase, int zBase, int width, int height, std::span<const float> heights);
  // Writes one block of a whole map's worth of heights (row-major [z][x], 0..1, clamped),
  // leaving the rest of the map alone: an editor keeps its own copy of the map and hands back
  // only what a stroke touched. Refused with a warning when the map is not this map's size;
  // the block is cut to the map.
  void SetHeights(const TerrainRegion& block, std::span<const float> wholeMap);
  // The whole map, row-major [z][x], 0..1.
  const std::vector<float>& heights() const { return heights_; }

  // Ground height in world units above the base at a normalised point (0..1 across X and Z),
  // on the same triangles the mesh and the collider use.
  float GetInterpolatedHeight(float nx, float nz) const;
  // The smooth surface normal at a normalised point.
  Vector3 GetInterpolatedNormal(float nx, float nz) const;
  // Slope in degrees (0 flat, 90 a wall) at a normalised point.
  float GetSteepness(float nx, float nz) const;
  // Smooth normal at one sample (central differences).
  Vector3 SampleNormal(int x, int z) const;

  // --- texture layers and weights ---
  const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
  // Replaces the layers; weights of layers kept by index stay, new ones start at 0 (the first
  // layer of an empty map starts at 1).
  void SetTerrainLayers(std::vector<TerrainLayer> layers);
  int alphamapLayers() const { return static_cast<int>(layers_.size()); }
  // Texels per side of the alphamap; texel (x, z) sits at normalised point x / (res - 1).
  int alphamapResolution() const { return alphaResolution_; }
  // Resizes the alphamap; weights are resampled.
  void SetAlphamapResolution(int resolution);
  // A block of weights, [z][x][layer]; empty (and a warning) when it leaves the map.
  std::vector<float> GetAlphamaps(int xBase, int zBase, int width, int height) const;
  // Writes a block of weights, [z][x][layer]; each texel is renormalised to sum to 1 (a texel
  // of all zeros becomes the first layer). Refused with a warning on a bad block or count.
  void SetAlphamaps(int xBase, int zBase, int width, int height, std::span<const float> weights);
  // The weights of every layer at a normalised point, blended from the nearest texels.
  void GetInterpolatedWeights(float nx, float nz, std::span<float> out) const;
  // The whole alphamap, [z][x][layer].
  const std::vector<float>& alphamaps() const { return alpha_; }

  // --- change tracking ---
  // Bumped by every height write, resize or size change.
  uint64_t heightsVersion() const { return heightsLog_.version; }
  // Bumped by every alphamap write, resize or layer change.
  uint64_t alphamapsVersion() const { return alphaLog_.version; }
  // Bumped when the grid's shape or size changes (everything must be rebuilt).
  uint64_t layoutVersion() const { return layoutVersion_; }
  // The samples changed since a heights version; false when that is too long ago to tell.
  bool HeightsChangedSince(uint64_t version, TerrainRegion& out) const { return heightsLog_.Since(version, out); }
  // The texels (or layers) changed since an alphamaps version; false when too long ago.
  bool AlphamapsChangedSince(uint64_t version, TerrainRegion& out) const { return alphaLog_.Since(version, out); }

 private:
  // The last writes and the block each touched.
  struct ChangeLog {
    uint64_t version = 1;
    std::vector<std::pair<uint64_t, TerrainRegion>> entries;
    void Record(const TerrainRegion& r);
    // A change the size of the whole map: nobody can catch up block by block.
    void Reset();
    bool Since(uint64_t seen, TerrainRegion& out) const;
  };
  bool CheckBlock(const char* what, int xBase, int zBase, int width, int height, int resolution) const;
  float At(int x, int z) const { return heights_[static_cast<size_t>(z) * resolution_ + x]; }

  int resolution_;
  Vector3 size_;
  std::vector<float> heights_;
  std::vector<TerrainLayer> layers_;
  int alphaResolution_ = 65;
  std::vector<float> alpha_;
  ChangeLog heightsLog_, alphaLog_;
  uint64_t layoutVersion_ = 1;
};

}  // namespace fp
