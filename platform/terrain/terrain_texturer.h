// TerrainTexturer: paints a terrain's layer weights from its shape: grass on the flats, rock
// on the steep, snow up high, by rules the scene gives.
//
// Each rule gives one layer a weight at every alphamap texel: 1 inside its height and slope
// ranges, easing to 0 over the blend widths outside them. The weights of all rules are summed
// per layer and normalised; a texel no rule reaches takes the first rule's layer.
#pragma once

#include <vector>

#include "platform/terrain/terrain_data.h"

namespace fp {

// One rule of the texturer.
struct TerrainTextureRule {
  // The layer this rule paints.
  int layer = 0;
  // Heights in world units above the terrain's base where the layer is full.
  float minHeight = 0.0f;
  float maxHeight = Mathf::Infinity;
  // Slopes in degrees (0 flat, 90 a wall) where the layer is full.
  float minSlope = 0.0f;
  float maxSlope = 90.0f;
  // World units over which the weight eases out beyond the height range.
  float blend = 0.0f;
  // Degrees over which the weight eases out beyond the slope range.
  float slopeBlend = 0.0f;
  // Scales the rule against the others.
  float strength = 1.0f;
};

// The ground as it was made, before anyone edited it: a texel whose heights nearby are still
// these keeps these weights (a painted track bed, say, that no rule would bring back).
struct TerrainTextureBase {
  // Every height sample, row-major [z][x], 0..1, at the data's heightmap resolution.
  std::vector<float> heights;
  // Every alphamap weight, [z][x][layer], at the data's alphamap resolution and layer count.
  std::vector<float> weights;
};

class TerrainTexturer {
 public:
  // The rules, applied together.
  std::vector<TerrainTextureRule> rules;

  // Repaints every texel of the alphamap from the heights.
  void Apply(TerrainData& data) const;
  // Repaints a block of alphamap texels (after a local edit of the heights).
  void Apply(TerrainData& data, int xBase, int zBase, int width, int height) const;
  // Repaints the texels whose look depends on a block of height samples (their slopes reach
  // one sample further); with a base, texels on unedited ground get the base weights back.
  // Answers the block of texels written (empty when none).
  TerrainRegion ApplyAround(TerrainData& data, const TerrainRegion& samples,
                            const TerrainTextureBase* base = nullptr) const;

 private:
  // The rules' weights of a block of texels, [z][x][layer]; empty when nothing can be painted.
  std::vector<float> Weights(const TerrainData& data, int xBase, int zBase, int width, int height) const;
};

}  // namespace fp
