/*
 * Turns the shape of the ground into layer weights and writes them to the terrain's alphamap. Both
 * ways in, a plain block repaint and a repaint around edited samples, go through the same const
 * computation, which returns unnormalised sums in a scratch buffer and leaves the terrain alone.
 * The result then goes over in one SetAlphamaps call, which brings each texel to a sum of 1.
 * Heights and slopes live on the sample grid and weights on the texel grid, so most of the
 * arithmetic converts between the two.
 */
#include "platform/terrain/terrain_texturer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace fp {

namespace {
// 1 inside [lo, hi], easing to 0 over `width` outside it.
float Ramp(float v, float lo, float hi, float width) {
  // The ease is a smoothstep, flat at both ends so no seam shows. With range 10..20 and width 4, v
  // = 22 gives d = 2, t = 0.5 and a result of 0.5; v = 24 gives 0.
  if (v >= lo && v <= hi) return 1.0f;
  // A hard edge, and it keeps the division below away from a zero width.
  if (width <= 0.0f) return 0.0f;
  const float d = v < lo ? lo - v : v - hi;
  if (d >= width) return 0.0f;
  const float t = 1.0f - d / width;
  return t * t * (3.0f - 2.0f * t);
}

// Slope in degrees of a surface whose unit normal has this up component. A polynomial good to
// a hundredth of a degree: repainting a map takes a quarter million of these.
float SlopeDegrees(float up) {
  // Rounding can push a unit normal slightly past 1, which would make the square root below NaN.
  const float x = Mathf::Clamp(up, 0.0f, 1.0f);
  // An arccosine approximation in radians: up = 1 gives exactly 0, and up = 0.5 comes out at about
  // 60 degrees after conversion.
  const float r = std::sqrt(1.0f - x) * (1.5707288f + x * (-0.2121144f + x * (0.0742610f - 0.0187293f * x)));
  return r * Mathf::Rad2Deg;
}
}  // namespace

void TerrainTexturer::Apply(TerrainData& data) const {
  const int n = data.alphamapResolution();
  Apply(data, 0, 0, n, n);
}

void TerrainTexturer::Apply(TerrainData& data, int xBase, int zBase, int width, int height) const {
  const int aRes = data.alphamapResolution();
  xBase = std::max(xBase, 0);
  zBase = std::max(zBase, 0);
  // A block starting beyond the map ends up with a width or height of zero or less, which Weights
  // answers with an empty vector, so nothing is written.
  width = std::min(width, aRes - xBase);
  height = std::min(height, aRes - zBase);
  const std::vector<float> weights = Weights(data, xBase, zBase, width, height);
  if (!weights.empty()) data.SetAlphamaps(xBase, zBase, width, height, weights);
}

TerrainRegion TerrainTexturer::ApplyAround(TerrainData& data, const TerrainRegion& samples,
                                           const TerrainTextureBase* base) const {
  const int res = data.heightmapResolution(), aRes = data.alphamapResolution(), layers = data.alphamapLayers();
  if (samples.empty()) return {};
  // A texel blends the samples of its cell, and their slopes look one sample further out.
  const float toTexel = static_cast<float>(aRes - 1) / static_cast<float>(res - 1);
  // The margin takes in texels outside the edited block whose cell or slope still reads an edited
  // sample.
  const TerrainRegion t = samples.OnGrid(toTexel, 2, aRes - 1);
  if (t.empty()) return {};
  const int width = t.xMax - t.xMin + 1, height = t.zMax - t.zMin + 1;
  std::vector<float> weights = Weights(data, t.xMin, t.zMin, width, height);
  if (weights.empty()) return {};
  const size_t texels = static_cast<size_t>(aRes) * aRes;
  // A base made for another resolution or layer count is ignored as a whole, since its indices
  // would point at other texels.
  if (base && base->heights.size() == data.heights().size() && base->weights.size() == texels * layers) {
    // Which samples still stand where they were made: a texel whose cell and neighbours are all
    // unedited looks as it was made.
    const std::vector<float>& h = data.heights();
    const float toSample = 1.0f / toTexel;
    for (int z = 0; z < height; ++z)
      for (int x = 0; x < width; ++x) {
        const float fx = (t.xMin + x) * toSample, fz = (t.zMin + z) * toSample;
        // The cell around the texel plus one sample each way, which is what its blended slopes
        // read. At two samples per texel, texel 2 falls on sample 4 and checks samples 3 to 5.
        const int sx0 = std::max(static_cast<int>(std::floor(fx)) - 1, 0),
                  sx1 = std::min(static_cast<int>(std::ceil(fx)) + 1, res - 1);
        const int sz0 = std::max(static_cast<int>(std::floor(fz)) - 1, 0),
                  sz1 = std::min(static_cast<int>(std::ceil(fz)) + 1, res - 1);
        bool unedited = true;
        for (int sz = sz0; sz <= sz1 && unedited; ++sz)
          for (int sx = sx0; sx <= sx1 && unedited; ++sx) {
            const size_t i = static_cast<size_t>(sz) * res + sx;
            // Exact comparison is intended: untouched samples keep identical bits, and an edit
            // restored to the very same value counts as unedited.
            unedited = h[i] == base->heights[i];
          }
        if (!unedited) continue;
        const float* from = base->weights.data() + (static_cast<size_t>(t.zMin + z) * aRes + t.xMin + x) * layers;
        // Replaces the computed weights in the scratch buffer, before the write, so the terrain
        // records one change for the block.
        std::copy_n(from, layers, weights.data() + (static_cast<size_t>(z) * width + x) * layers);
      }
  }
  data.SetAlphamaps(t.xMin, t.zMin, width, height, weights);
  return t;
}

std::vector<float> TerrainTexturer::Weights(const TerrainData& data, int xBase, int zBase, int width,
                                            int height) const {
  const int layers = data.alphamapLayers();
  if (layers == 0 || rules.empty()) {
    Log::Warning("TerrainTexturer found no layers or no rules");
    return {};
  }
  const int aRes = data.alphamapResolution();
  if (width <= 0 || height <= 0 || xBase < 0 || zBase < 0 || xBase + width > aRes || zBase + height > aRes) return {};
  // Only warns; the painting loop skips such a rule and the others still apply.
  for (const TerrainTextureRule& r : rules)
    if (r.layer < 0 || r.layer >= layers)
      Log::Warning("TerrainTexturer rule names layer " + std::to_string(r.layer) + " of " + std::to_string(layers));

  const int res = data.heightmapResolution();
  const float hCells = static_cast<float>(res - 1), aCells = static_cast<float>(aRes - 1);
  const float toSample = hCells / aCells;
  // The window of samples the block needs. With 257 samples and 65 texels a side, toSample is 4,
  // so texels 10..12 need samples 40..49.
  const int sx0 = std::max(static_cast<int>(std::floor(xBase * toSample)), 0);
  const int sz0 = std::max(static_cast<int>(std::floor(zBase * toSample)), 0);
  const int sx1 = std::min(static_cast<int>(std::ceil((xBase + width - 1) * toSample)) + 1, res - 1);
  const int sz1 = std::min(static_cast<int>(std::ceil((zBase + height - 1) * toSample)) + 1, res - 1);
  const int sw = sx1 - sx0 + 1;
  const std::vector<float>& heights = data.heights();
  const Vector2 cell = data.cellSize();
  const float top = data.size().y;
  // Turns a difference of 0..1 heights across two cells into rise over run. With top 100 and cells
  // of 2 the factor is 25, so a difference of 0.04 is a gradient of 1, or 45 degrees.
  const float ix2 = top / (2.0f * cell.x), iz2 = top / (2.0f * cell.y);
  // Slopes of the height samples under the block, computed once and blended per texel.
  std::vector<float> slopes(static_cast<size_t>(sw) * (sz1 - sz0 + 1));
  for (int z = sz0; z <= sz1; ++z)
    for (int x = sx0; x <= sx1; ++x) {
      float up;
      // The direct indexing below needs a neighbour on all four sides; at x = 0, row[-1] would be
      // the last sample of the previous row.
      if (x == 0 || z == 0 || x == res - 1 || z == res - 1) {
        up = data.SampleNormal(x, z).y;  // one-sided differences at the map's edge
      } else {
        const float* row = heights.data() + static_cast<size_t>(z) * res + x;
        const float gx = (row[1] - row[-1]) * ix2, gz = (row[res] - row[-res]) * iz2;
        up = 1.0f / std::sqrt(1.0f + gx * gx + gz * gz);
      }
      slopes[static_cast<size_t>(z - sz0) * sw + (x - sx0)] = SlopeDegrees(up);
    }
  auto slopeAt = [&](int x, int z) {
    // The clamp matters when a block holds only the map's last texel: the window is then sample
    // 256 alone, while the texel's span starts at 255 with t = 1. The clamped read carries no
    // weight there.
    return slopes[static_cast<size_t>(Mathf::Clamp(z, sz0, sz1) - sz0) * sw + (Mathf::Clamp(x, sx0, sx1) - sx0)];
  };

  // Where each texel column and row falls among the samples, worked out once.
  struct Span {
    int i;    // the sample before
    float t;  // how far towards the next
  };
  auto spans = [&](int base, int count) {
    std::vector<Span> out(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      // Dividing first makes the last texel exactly 1, so f lands exactly on the last sample.
      const float f = (base + k) / aCells * hCells;
      // Keeps i + 1 on the map: the last texel becomes the end (t = 1) of the last cell, not the
      // start of one beyond it.
      const int i = std::min(static_cast<int>(f), res - 2);
      out[static_cast<size_t>(k)] = {i, f - static_cast<float>(i)};
    }
    return out;
  };
  const std::vector<Span> columns = spans(xBase, width), rows = spans(zBase, height);

  std::vector<float> weights(static_cast<size_t>(width) * height * layers, 0.0f);
  // The first rule may itself name a layer that does not exist, so its index is clamped before
  // use.
  const int fallback = Mathf::Clamp(rules.front().layer, 0, layers - 1);
  for (int z = 0; z < height; ++z)
    for (int x = 0; x < width; ++x) {
      const auto [ix, tx] = columns[static_cast<size_t>(x)];
      const auto [iz, tz] = rows[static_cast<size_t>(z)];
      // Height on the cell's triangles, split as the mesh and the collider split them.
      const float* h0 = heights.data() + static_cast<size_t>(iz) * res + ix;
      const float* h1 = h0 + res;
      // The cell is split along the diagonal from (1, 0) to (0, 1). With three corners at 0 and
      // the far one at 1, the point (0.75, 0.75) gives 0.5, where a bilinear blend would give
      // 0.5625.
      const float h = top * (tx + tz <= 1.0f ? h0[0] + tx * (h0[1] - h0[0]) + tz * (h1[0] - h0[0])
                                             : h1[1] + (1.0f - tx) * (h1[0] - h1[1]) + (1.0f - tz) * (h0[1] - h1[1]));
      const float s00 = slopeAt(ix, iz), s10 = slopeAt(ix + 1, iz), s01 = slopeAt(ix, iz + 1),
                  s11 = slopeAt(ix + 1, iz + 1);
      const float s0 = s00 + (s10 - s00) * tx, s1 = s01 + (s11 - s01) * tx;
      const float slope = s0 + (s1 - s0) * tz;
      float* w = weights.data() + (static_cast<size_t>(z) * width + x) * layers;
      float sum = 0.0f;
      for (const TerrainTextureRule& r : rules) {
        if (r.layer < 0 || r.layer >= layers) continue;
        // The ramps multiply, so a rule needs both height and slope to fit; rules sharing a layer
        // add up.
        const float v =
            r.strength * Ramp(h, r.minHeight, r.maxHeight, r.blend) * Ramp(slope, r.minSlope, r.maxSlope, r.slopeBlend);
        w[r.layer] += v;
        sum += v;
      }
      // Without this a texel no rule reaches would stay all zeros, which SetAlphamaps gives to
      // layer 0, whatever the first rule names.
      if (sum <= 1e-6f) w[fallback] = 1.0f;
    }
  return weights;
}

}  // namespace fp
