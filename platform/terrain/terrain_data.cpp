/*
 * Stores a square map of heights and a square map of layer weights, each with its own resolution,
 * and answers point queries by interpolating between samples. Writes are checked against the map,
 * clamped or normalised, and then recorded as a block in a change log, so a reader that remembers
 * a version can ask what changed since. Changing a resolution, the size or the layers resets the
 * log instead, which sends older readers to a full update. Heights are kept as fractions of
 * size_.y: GetHeight and GetInterpolatedHeight scale them, while GetHeights returns the fractions.
 */
#include "platform/terrain/terrain_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace fp {

namespace {
// Two samples a side make one cell, the least the code below can work with: it divides by
// resolution - 1 and reads the sample at x + 1.
constexpr int kMinResolution = 2;
constexpr int kMaxResolution = 4097;
// Writes remembered block by block; older readers rebuild everything.
constexpr size_t kKeptChanges = 32;

// Bilinear resample of a square grid of `channels` floats per sample.
std::vector<float> Resample(const std::vector<float>& src, int from, int to, int channels) {
  // Corners stay on corners, since the scale is a ratio of cell counts, not of samples. Going from
  // 3 to 5 samples gives 2 / 4 = 0.5, so new sample 1 lies halfway between old samples 0 and 1,
  // and new sample 4 falls exactly on old sample 2.
  std::vector<float> out(static_cast<size_t>(to) * to * channels, 0.0f);
  if (from < 1 || src.empty()) return out;
  const float scale = to > 1 ? static_cast<float>(from - 1) / static_cast<float>(to - 1) : 0.0f;
  for (int z = 0; z < to; ++z)
    for (int x = 0; x < to; ++x) {
      const float fx = x * scale, fz = z * scale;
      const int x0 = std::min(static_cast<int>(fx), from - 1), z0 = std::min(static_cast<int>(fz), from - 1);
      const int x1 = std::min(x0 + 1, from - 1), z1 = std::min(z0 + 1, from - 1);
      const float tx = fx - x0, tz = fz - z0;
      for (int c = 0; c < channels; ++c) {
        auto s = [&](int xi, int zi) { return src[(static_cast<size_t>(zi) * from + xi) * channels + c]; };
        const float a = s(x0, z0) + (s(x1, z0) - s(x0, z0)) * tx;
        const float b = s(x0, z1) + (s(x1, z1) - s(x0, z1)) * tx;
        out[(static_cast<size_t>(z) * to + x) * channels + c] = a + (b - a) * tz;
      }
    }
  return out;
}

// Makes the weights of one texel sum to 1.
void Normalise(float* w, int layers) {
  // Weights 1, 1, 2 become 0.25, 0.25, 0.5. A texel whose weights are all zero goes entirely to
  // the first layer, so a map with layers has no texel without ground.
  float sum = 0.0f;
  for (int l = 0; l < layers; ++l) sum += w[l];
  if (sum > 1e-6f) {
    for (int l = 0; l < layers; ++l) w[l] /= sum;
  } else if (layers > 0) {
    std::fill(w, w + layers, 0.0f);
    w[0] = 1.0f;
  }
}
}  // namespace

// =============================================================================================
// TerrainLayer, TerrainRegion

Color TerrainLayer::ColorAt(float worldX, float worldZ) const {
  // A missing texture, or one with fewer pixels than its stated dimensions, falls back to the
  // plain colour, so the lookup below stays inside the array.
  if (texture.empty() || textureWidth <= 0 || textureHeight <= 0 ||
      texture.size() < static_cast<size_t>(textureWidth) * textureHeight)
    return color;
  const float u = tileSize.x > 0.0f ? worldX / tileSize.x : 0.0f;
  const float v = tileSize.y > 0.0f ? worldZ / tileSize.y : 0.0f;
  // Subtracting the floor wraps negative coordinates too: u = -0.25 becomes 0.75, pixel 3 of 4.
  // The min is needed because a tiny negative u can round to exactly 1.0, which would be one pixel
  // past the end.
  const int px = std::min(static_cast<int>((u - std::floor(u)) * textureWidth), textureWidth - 1);
  const int py = std::min(static_cast<int>((v - std::floor(v)) * textureHeight), textureHeight - 1);
  return color * static_cast<Color>(texture[static_cast<size_t>(py) * textureWidth + px]);
}

// The result is the bounding box of both blocks, so it may take in samples that neither wrote.
// Empty regions are handled first because their bounds would otherwise stretch the box.
void TerrainRegion::Add(const TerrainRegion& o) {
  if (o.empty()) return;
  if (empty()) {
    *this = o;
    return;
  }
  xMin = std::min(xMin, o.xMin);
  zMin = std::min(zMin, o.zMin);
  xMax = std::max(xMax, o.xMax);
  zMax = std::max(zMax, o.zMax);
}

// The margin is in units of the source grid and is added before scaling; rounding goes outwards
// and the result is cut to 0..last. Cells 4..6 with margin 1 and scale 2 become 6..14.
TerrainRegion TerrainRegion::OnGrid(float scale, int margin, int last) const {
  return {std::max(static_cast<int>(std::floor(static_cast<float>(xMin - margin) * scale)), 0),
          std::max(static_cast<int>(std::floor(static_cast<float>(zMin - margin) * scale)), 0),
          std::min(static_cast<int>(std::ceil(static_cast<float>(xMax + margin) * scale)), last),
          std::min(static_cast<int>(std::ceil(static_cast<float>(zMax + margin) * scale)), last)};
}

// Versions rise by one per record, so the kept entries are consecutive and a gap can only lie
// before the oldest one. At version 40, with no reset on the way, the log holds 9..40.
void TerrainData::ChangeLog::Record(const TerrainRegion& r) {
  ++version;
  entries.emplace_back(version, r);
  if (entries.size() > kKeptChanges) entries.erase(entries.begin());
}

void TerrainData::ChangeLog::Reset() {
  // The version moves on without an entry, so a reader from before the reset finds a gap and is
  // told to redo everything.
  ++version;
  entries.clear();
}

bool TerrainData::ChangeLog::Since(uint64_t seen, TerrainRegion& out) const {
  out = {};
  if (seen == version) return true;
  // Every version after `seen` must still be in the log.
  if (seen > version || entries.empty() || entries.front().first > seen + 1) return false;
  for (const auto& [v, r] : entries)
    if (v > seen) out.Add(r);
  return true;
}

// =============================================================================================
// TerrainData: heights

TerrainData::TerrainData(int heightmapResolution, Vector3 size)
    : resolution_(Mathf::Clamp(heightmapResolution, kMinResolution, kMaxResolution)), size_(size) {
  heights_.assign(static_cast<size_t>(resolution_) * resolution_, 0.0f);
}

void TerrainData::SetHeightmapResolution(int resolution) {
  resolution = Mathf::Clamp(resolution, kMinResolution, kMaxResolution);
  if (resolution == resolution_) return;
  // Must run before resolution_ changes, since it reads the old samples with the old row length.
  heights_ = Resample(heights_, resolution_, resolution, 1);
  resolution_ = resolution;
  heightsLog_.Reset();
  ++layoutVersion_;
}

void TerrainData::SetSize(Vector3 size) {
  if (size == size_) return;
  // The stored fractions stay as they are, so the ground stretches with the size: a sample of 0.5
  // rises from 50 to 100 units when size.y goes from 100 to 200.
  size_ = size;
  heightsLog_.Reset();
  ++layoutVersion_;
}

// There is one cell fewer than samples: 513 samples over 1024 units are 2 units apart. The y of
// the result is the spacing along Z.
Vector2 TerrainData::cellSize() const {
  const float cells = static_cast<float>(resolution_ - 1);
  return {size_.x / cells, size_.z / cells};
}

bool TerrainData::CheckBlock(const char* what, int xBase, int zBase, int width, int height, int resolution) const {
  // A block of zero width or height passes, so the writers test for that themselves before
  // recording a change.
  if (xBase >= 0 && zBase >= 0 && width >= 0 && height >= 0 && xBase + width <= resolution &&
      zBase + height <= resolution)
    return true;
  Log::Warning(std::string("TerrainData.") + what + " refused block (" + std::to_string(xBase) + ", " +
               std::to_string(zBase) + ") " + std::to_string(width) + "x" + std::to_string(height) +
               " outside a map of " + std::to_string(resolution));
  return false;
}

float TerrainData::GetHeight(int x, int z) const {
  // Off the map this gives 0, unlike GetInterpolatedHeight, which clamps to the edge.
  if (x < 0 || z < 0 || x >= resolution_ || z >= resolution_) return 0.0f;
  return At(x, z) * size_.y;
}

std::vector<float> TerrainData::GetHeights(int xBase, int zBase, int width, int height) const {
  std::vector<float> out;
  if (!CheckBlock("GetHeights", xBase, zBase, width, height, resolution_)) return out;
  out.resize(static_cast<size_t>(width) * height);
  for (int z = 0; z < height; ++z)
    std::copy_n(heights_.begin() + static_cast<std::ptrdiff_t>((zBase + z) * resolution_ + xBase), width,
                out.begin() + static_cast<std::ptrdiff_t>(z * width));
  return out;
}

void TerrainData::SetHeights(int xBase, int zBase, int width, int height, std::span<const float> heights) {
  if (!CheckBlock("SetHeights", xBase, zBase, width, height, resolution_)) return;
  if (heights.size() != static_cast<size_t>(width) * height) {
    Log::Warning("TerrainData.SetHeights refused " + std::to_string(heights.size()) + " heights for a block of " +
                 std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  if (width == 0 || height == 0) return;
  for (int z = 0; z < height; ++z) {
    float* row = heights_.data() + static_cast<size_t>(zBase + z) * resolution_ + xBase;
    const float* src = heights.data() + static_cast<size_t>(z) * width;
    for (int x = 0; x < width; ++x) row[x] = Mathf::Clamp01(src[x]);
  }
  // Regions include their last row and column, hence the - 1; a block at 10 of width 4 is recorded
  // as 10..13.
  heightsLog_.Record({xBase, zBase, xBase + width - 1, zBase + height - 1});
}

void TerrainData::SetHeights(const TerrainRegion& block, std::span<const float> wholeMap) {
  // The span is indexed like the map itself, so it must have the full size even though just the
  // block is copied from it.
  if (wholeMap.size() != heights_.size()) {
    Log::Warning("TerrainData.SetHeights refused a map of " + std::to_string(wholeMap.size()) + " heights for " +
                 std::to_string(heights_.size()) + " samples");
    return;
  }
  TerrainRegion r{std::max(block.xMin, 0), std::max(block.zMin, 0), std::min(block.xMax, resolution_ - 1),
                  std::min(block.zMax, resolution_ - 1)};
  if (r.empty()) return;
  for (int z = r.zMin; z <= r.zMax; ++z) {
    const size_t row = static_cast<size_t>(z) * resolution_;
    for (int x = r.xMin; x <= r.xMax; ++x) heights_[row + x] = Mathf::Clamp01(wholeMap[row + x]);
  }
  heightsLog_.Record(r);
}

float TerrainData::GetInterpolatedHeight(float nx, float nz) const {
  const float cells = static_cast<float>(resolution_ - 1);
  const float fx = Mathf::Clamp01(nx) * cells, fz = Mathf::Clamp01(nz) * cells;
  // The cap at resolution_ - 2 puts the far edge in the last cell with a fraction of 1, so x + 1
  // still exists.
  const int x = std::min(static_cast<int>(fx), resolution_ - 2), z = std::min(static_cast<int>(fz), resolution_ - 2);
  const float tx = fx - x, tz = fz - z;
  // Each cell is two triangles split along the diagonal from (x+1, z) to (x, z+1).
  float h;
  // Follows the plane of the triangle under the point, so that the answer matches the drawn mesh.
  // With corners h00 = h11 = 0 and the other two at 1, the point (0.75, 0.75) gives 0.25 + 0.25 =
  // 0.5, where a bilinear blend would give 0.375.
  if (tx + tz <= 1.0f) {
    const float h00 = At(x, z);
    h = h00 + tx * (At(x + 1, z) - h00) + tz * (At(x, z + 1) - h00);
  } else {
    const float h11 = At(x + 1, z + 1);
    h = h11 + (1.0f - tx) * (At(x, z + 1) - h11) + (1.0f - tz) * (At(x + 1, z) - h11);
  }
  return h * size_.y;
}

Vector3 TerrainData::SampleNormal(int x, int z) const {
  x = Mathf::Clamp(x, 0, resolution_ - 1);
  z = Mathf::Clamp(z, 0, resolution_ - 1);
  const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, resolution_ - 1);
  const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, resolution_ - 1);
  const Vector2 cell = cellSize();
  // Slope between the two neighbours, divided by the distance really spanned: two cells inside the
  // map, one at its edge. A rise of 2 units over two 1-unit cells gives dx = 1, a normal tilted by
  // 45 degrees.
  const float dx = (At(x1, z) - At(x0, z)) * size_.y / (static_cast<float>(x1 - x0) * cell.x);
  const float dz = (At(x, z1) - At(x, z0)) * size_.y / (static_cast<float>(z1 - z0) * cell.y);
  return Vector3(-dx, 1.0f, -dz).normalized();
}

Vector3 TerrainData::GetInterpolatedNormal(float nx, float nz) const {
  const float cells = static_cast<float>(resolution_ - 1);
  const float fx = Mathf::Clamp01(nx) * cells, fz = Mathf::Clamp01(nz) * cells;
  const int x = std::min(static_cast<int>(fx), resolution_ - 2), z = std::min(static_cast<int>(fz), resolution_ - 2);
  const float tx = fx - x, tz = fz - z;
  const Vector3 a = Vector3::LerpUnclamped(SampleNormal(x, z), SampleNormal(x + 1, z), tx);
  const Vector3 b = Vector3::LerpUnclamped(SampleNormal(x, z + 1), SampleNormal(x + 1, z + 1), tx);
  // Blending unit vectors shortens them, so the result is normalised again.
  return Vector3::LerpUnclamped(a, b, tz).normalized();
}

float TerrainData::GetSteepness(float nx, float nz) const {
  // The y of a unit normal is the cosine of the slope angle. The clamp keeps a rounding excess
  // such as 1.0000001 from making acos return NaN.
  return std::acos(Mathf::Clamp(GetInterpolatedNormal(nx, nz).y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// =============================================================================================
// TerrainData: layers and weights

void TerrainData::SetTerrainLayers(std::vector<TerrainLayer> layers) {
  // Taken before layers_ is replaced, because alpha_ is still laid out with the old number of
  // weights per texel.
  const int oldCount = alphamapLayers();
  const int newCount = static_cast<int>(layers.size());
  layers_ = std::move(layers);
  const size_t texels = static_cast<size_t>(alphaResolution_) * alphaResolution_;
  std::vector<float> alpha(texels * newCount, 0.0f);
  for (size_t t = 0; t < texels; ++t) {
    // Weights follow the layer's index, not its content. Dropping the third layer from 0.5, 0.3,
    // 0.2 leaves 0.625 and 0.375 after normalising; an added layer starts at 0.
    for (int l = 0; l < std::min(oldCount, newCount); ++l) alpha[t * newCount + l] = alpha_[t * oldCount + l];
    Normalise(alpha.data() + t * newCount, newCount);
  }
  alpha_ = std::move(alpha);
  alphaLog_.Reset();
}

void TerrainData::SetAlphamapResolution(int resolution) {
  resolution = Mathf::Clamp(resolution, kMinResolution, kMaxResolution);
  if (resolution == alphaResolution_) return;
  const int layers = alphamapLayers();
  alpha_ = Resample(alpha_, alphaResolution_, resolution, layers);
  alphaResolution_ = resolution;
  for (size_t t = 0; t < static_cast<size_t>(resolution) * resolution; ++t)
    Normalise(alpha_.data() + t * layers, layers);
  alphaLog_.Reset();
}

std::vector<float> TerrainData::GetAlphamaps(int xBase, int zBase, int width, int height) const {
  std::vector<float> out;
  if (!CheckBlock("GetAlphamaps", xBase, zBase, width, height, alphaResolution_)) return out;
  const int layers = alphamapLayers();
  // The weights of one texel lie side by side, so a row of the block is a single run of width *
  // layers floats.
  out.resize(static_cast<size_t>(width) * height * layers);
  for (int z = 0; z < height; ++z)
    std::copy_n(alpha_.begin() + static_cast<std::ptrdiff_t>(((zBase + z) * alphaResolution_ + xBase) * layers),
                width * layers, out.begin() + static_cast<std::ptrdiff_t>(z * width * layers));
  return out;
}

void TerrainData::SetAlphamaps(int xBase, int zBase, int width, int height, std::span<const float> weights) {
  if (!CheckBlock("SetAlphamaps", xBase, zBase, width, height, alphaResolution_)) return;
  const int layers = alphamapLayers();
  if (weights.size() != static_cast<size_t>(width) * height * layers) {
    Log::Warning("TerrainData.SetAlphamaps refused " + std::to_string(weights.size()) + " weights for a block of " +
                 std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(layers));
    return;
  }
  if (width == 0 || height == 0 || layers == 0) return;
  for (int z = 0; z < height; ++z)
    for (int x = 0; x < width; ++x) {
      float* dst = alpha_.data() + (static_cast<size_t>(zBase + z) * alphaResolution_ + xBase + x) * layers;
      const float* src = weights.data() + (static_cast<size_t>(z) * width + x) * layers;
      // Negative weights count as 0 and the sum need not be 1: 2, -1, 2 is stored as 0.5, 0, 0.5.
      for (int l = 0; l < layers; ++l) dst[l] = std::max(src[l], 0.0f);
      Normalise(dst, layers);
    }
  alphaLog_.Record({xBase, zBase, xBase + width - 1, zBase + height - 1});
}

void TerrainData::GetInterpolatedWeights(float nx, float nz, std::span<float> out) const {
  // A short span receives the first layers alone, and surplus entries stay 0. The step between
  // texels must still be the full layer count, which is why `all` is kept apart from `layers`.
  const int layers = std::min(alphamapLayers(), static_cast<int>(out.size()));
  std::fill(out.begin(), out.end(), 0.0f);
  if (layers == 0) return;
  const float cells = static_cast<float>(alphaResolution_ - 1);
  const float fx = Mathf::Clamp01(nx) * cells, fz = Mathf::Clamp01(nz) * cells;
  const int x = std::min(static_cast<int>(fx), alphaResolution_ - 2);
  const int z = std::min(static_cast<int>(fz), alphaResolution_ - 2);
  const float tx = fx - x, tz = fz - z;
  const int all = alphamapLayers();
  auto texel = [&](int xi, int zi) { return alpha_.data() + (static_cast<size_t>(zi) * alphaResolution_ + xi) * all; };
  const float *a = texel(x, z), *b = texel(x + 1, z), *c = texel(x, z + 1), *d = texel(x + 1, z + 1);
  // The four factors sum to 1, so blending normalised texels gives weights that again sum to 1.
  // For tx = 0.25 and tz = 0.5 they are 0.375, 0.125, 0.375 and 0.125.
  const float wa = (1 - tx) * (1 - tz), wb = tx * (1 - tz), wc = (1 - tx) * tz, wd = tx * tz;
  for (int l = 0; l < layers; ++l) out[l] = a[l] * wa + b[l] * wb + c[l] * wc + d[l] * wd;
}

}  // namespace fp
