/*
 * Turns a heightmap and its layer weights into a renderable mesh and hands the same samples to the
 * physics shape. Refresh compares the versions it last saw with those of the data and does as
 * little as it can: nothing, a block of positions or colours, or a full Rebuild when the data
 * object or its layout changed. Rebuild sizes the vertex arrays before the two update methods
 * write into them by index, so it has to come first. Height and normal queries read the data and
 * not the mesh, so they see new heights before the mesh catches up.
 */
#include "platform/terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace fp {

// =============================================================================================
// Terrain

namespace {

// How open to the sky the ground is at a sample, 1 on a crest or a plain down to kDeepest in a
// hollow: the sample's height against the mean of a ring of samples kOcclusionReach world units
// round it. A hollow as deep as the ring is wide sees a little over half the sky.
constexpr float kOcclusionReach = 12.0f, kDeepest = 0.6f;
// The ring is eight samples, four along the axes and four on the diagonals, rx and rz steps away.
// A depth of 6 units gives 1 - 0.4 * 6 / 12 = 0.8; from 12 units down the result stays at 0.6.
float Openness(const TerrainData& data, int x, int z) {
  const int res = data.heightmapResolution();
  const Vector2 cell = data.cellSize();
  // The reach becomes whole samples per axis, at least one, so that on a coarse map the ring does
  // not collapse onto the sample itself: 2-unit cells give 6 steps, 30-unit cells give 1.
  const int rx = std::max(1, static_cast<int>(std::lround(kOcclusionReach / std::max(cell.x, 1e-3f))));
  const int rz = std::max(1, static_cast<int>(std::lround(kOcclusionReach / std::max(cell.y, 1e-3f))));
  const std::vector<float>& h = data.heights();
  const float top = data.size().y;
  auto at = [&](int sx, int sz) {
    return h[static_cast<size_t>(std::clamp(sz, 0, res - 1)) * res + std::clamp(sx, 0, res - 1)] * top;
  };
  const float ring = (at(x - rx, z) + at(x + rx, z) + at(x, z - rz) + at(x, z + rz) + at(x - rx, z - rz) +
                      at(x + rx, z + rz) + at(x - rx, z + rz) + at(x + rx, z - rz)) /
                     8.0f;
  const float depth = ring - at(x, z);
  if (depth <= 0.0f) return 1.0f;
  return std::max(kDeepest, 1.0f - (1.0f - kDeepest) * depth / kOcclusionReach);
}

}  // namespace

Terrain::Terrain() : mesh_(std::make_shared<Mesh>()) { mesh_->name = "Terrain"; }

// With the corner at x = 100 and a size of 200, world x = 150 gives 0.25. An axis of zero size
// gives 0 instead of dividing by it.
Vector2 Terrain::ToNormalized(float worldX, float worldZ) const {
  if (!terrainData) return {};
  const Vector3 corner = transform()->position();
  const Vector3 size = terrainData->size();
  return {size.x != 0.0f ? (worldX - corner.x) / size.x : 0.0f, size.z != 0.0f ? (worldZ - corner.z) / size.z : 0.0f};
}

float Terrain::GetHeight(float worldX, float worldZ) const {
  const float base = transform()->position().y;
  if (!terrainData) return base;
  const Vector2 n = ToNormalized(worldX, worldZ);
  return base + terrainData->GetInterpolatedHeight(n.x, n.y);
}

float Terrain::SampleHeight(Vector3 worldPosition) const { return GetHeight(worldPosition.x, worldPosition.z); }

Vector3 Terrain::GetNormal(float worldX, float worldZ) const {
  if (!terrainData) return Vector3::up();
  const Vector2 n = ToNormalized(worldX, worldZ);
  return terrainData->GetInterpolatedNormal(n.x, n.y);
}

const std::shared_ptr<Mesh>& Terrain::mesh() {
  Refresh();
  return mesh_;
}

void Terrain::Refresh() {
  lastRefreshVertices_ = 0;
  if (!terrainData) {
    if (builtFor_) {
      mesh_->Clear();
      builtFor_.reset();
    }
    return;
  }
  const TerrainData& data = *terrainData;
  const int res = data.heightmapResolution();
  // builtFor_ shares ownership of the data, so a new TerrainData cannot turn up at the old one's
  // address and pass for it.
  if (builtFor_ != terrainData || layoutSeen_ != data.layoutVersion() ||
      mesh_->vertices.size() != static_cast<size_t>(res) * res) {
    Rebuild();
    return;
  }
  const TerrainRegion whole{0, 0, res - 1, res - 1};
  TerrainRegion heights;
  // False means the changes since that version can no longer be listed, so the whole map counts as
  // written.
  if (!data.HeightsChangedSince(heightsSeen_, heights)) heights = whole;
  TerrainRegion alpha;
  bool alphaAll = !data.AlphamapsChangedSince(alphaSeen_, alpha);
  heightsSeen_ = data.heightsVersion();
  alphaSeen_ = data.alphamapsVersion();
  bool changed = false;
  if (!heights.empty()) {
    UpdatePositions(heights);
    // A changed height deepens or fills the hollows as far as the ground's shading looks.
    const Vector2 cell = data.cellSize();
    // The smaller cell side gives the larger sample count, so the margin covers the ring of
    // Openness on both axes: cells of 2 by 3 units give 6 samples, against rings of 6 and 4.
    const int margin = static_cast<int>(std::ceil(kOcclusionReach / std::max(std::min(cell.x, cell.y), 1e-3f)));
    // Not needed when alphaAll is set, because the whole map is then recoloured below from the
    // same new heights.
    if (!alphaAll) UpdateColors(heights.OnGrid(1.0f, margin, res - 1));
    changed = true;
  }
  if (alphaAll) {
    UpdateColors(whole);
    changed = true;
  } else if (!alpha.empty()) {
    // Texels to the vertices that blend them.
    const float k = static_cast<float>(res - 1) / static_cast<float>(std::max(data.alphamapResolution() - 1, 1));
    // The margin of one texel is there because a vertex between two texels blends both: one at
    // texel position 3.5 changes when texel 4 is written.
    UpdateColors(alpha.OnGrid(k, 1, res - 1));
    changed = true;
  }
  if (changed) mesh_->MarkChanged();
}

void Terrain::Rebuild() {
  const TerrainData& data = *terrainData;
  const int res = data.heightmapResolution();
  Mesh& m = *mesh_;
  const size_t count = static_cast<size_t>(res) * res;
  m.vertices.assign(count, Vector3::zero());
  m.normals.assign(count, Vector3::up());
  m.colors.assign(count, Color32(255, 255, 255, 255));
  m.detail.assign(count, Color32(0, 0, 0, 0));
  m.uv.resize(count);
  m.boneWeights.clear();
  m.bindposes.clear();
  const float cells = static_cast<float>(res - 1);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) m.uv[static_cast<size_t>(z) * res + x] = {x / cells, z / cells};
  // Two triangles a cell, split along the diagonal from (x+1, z) to (x, z+1) as the collider
  // splits them, clockwise seen from above.
  m.triangles.clear();
  m.triangles.reserve(static_cast<size_t>(res - 1) * (res - 1) * 6);
  for (int z = 0; z + 1 < res; ++z)
    for (int x = 0; x + 1 < res; ++x) {
      // With res = 3 the first cell has a = 0, b = 1, c = 3, d = 4 and yields the triangles 0, 3,
      // 1 and 1, 3, 4.
      const uint32_t a = static_cast<uint32_t>(z * res + x), b = a + 1;
      const uint32_t c = a + static_cast<uint32_t>(res), d = c + 1;
      m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
    }
  builtFor_ = terrainData;
  layoutSeen_ = data.layoutVersion();
  heightsSeen_ = data.heightsVersion();
  alphaSeen_ = data.alphamapsVersion();
  const TerrainRegion whole{0, 0, res - 1, res - 1};
  UpdatePositions(whole);
  UpdateColors(whole);
  m.MarkChanged();
}

void Terrain::UpdatePositions(const TerrainRegion& r) {
  const TerrainData& data = *terrainData;
  const int res = data.heightmapResolution();
  const Vector2 cell = data.cellSize();
  const float top = data.size().y;
  const std::vector<float>& h = data.heights();
  Mesh& m = *mesh_;
  for (int z = r.zMin; z <= r.zMax; ++z)
    for (int x = r.xMin; x <= r.xMax; ++x) {
      const size_t i = static_cast<size_t>(z) * res + x;
      m.vertices[i] = {x * cell.x, h[i] * top, z * cell.y};
    }
  // A sample's normal depends on its neighbours, so the ring around the block changes too.
  const int x0 = std::max(r.xMin - 1, 0), x1 = std::min(r.xMax + 1, res - 1);
  const int z0 = std::max(r.zMin - 1, 0), z1 = std::min(r.zMax + 1, res - 1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) m.normals[static_cast<size_t>(z) * res + x] = data.SampleNormal(x, z);
  // The box is flat in X and Z; only the height range needs a look at every sample.
  const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
  // The range is taken over the whole map, not the block, because lowering the highest sample can
  // leave the new top anywhere.
  const Vector3 mn{0.0f, *lo * top, 0.0f}, mx{data.size().x, *hi * top, data.size().z};
  m.bounds.center = (mn + mx) * 0.5f;
  m.bounds.extents = (mx - mn) * 0.5f;
  // Adds the block's positions alone; the extra ring of normals and recoloured vertices are not
  // counted.
  lastRefreshVertices_ += (r.xMax - r.xMin + 1) * (r.zMax - r.zMin + 1);
}

void Terrain::UpdateColors(const TerrainRegion& r) {
  const TerrainData& data = *terrainData;
  const int res = data.heightmapResolution();
  const std::vector<TerrainLayer>& layers = data.terrainLayers();
  Mesh& m = *mesh_;
  if (layers.empty()) {
    for (int z = r.zMin; z <= r.zMax; ++z)
      std::fill_n(m.colors.begin() + static_cast<std::ptrdiff_t>(z * res + r.xMin), r.xMax - r.xMin + 1,
                  Color32(255, 255, 255, 255));
    return;
  }
  std::vector<float> w(layers.size());
  const float cells = static_cast<float>(res - 1);
  const Vector2 cell = data.cellSize();
  for (int z = r.zMin; z <= r.zMax; ++z)
    for (int x = r.xMin; x <= r.xMax; ++x) {
      // Going through 0..1 coordinates lets the weight map have a different resolution from the
      // heightmap.
      data.GetInterpolatedWeights(x / cells, z / cells, w);
      Color c(0, 0, 0, 1);
      float detail[4] = {};
      for (size_t l = 0; l < layers.size(); ++l)
        if (w[l] > 0.0f) {
          const Color lc = layers[l].ColorAt(x * cell.x, z * cell.y);
          c.r += lc.r * w[l];
          c.g += lc.g * w[l];
          c.b += lc.b * w[l];
          const Color32 d = layers[l].detail;
          detail[0] += d.r * w[l], detail[1] += d.g * w[l], detail[2] += d.b * w[l], detail[3] += d.a * w[l];
        }
      // Hollows darken the colour but leave the detail weights and the alpha of 1 as they are.
      const float open = Openness(data, x, z);
      c.r *= open, c.g *= open, c.b *= open;
      const size_t i = static_cast<size_t>(z) * res + x;
      m.colors[i] = Color32(c);
      // Adding a half before the cast rounds to nearest: an even blend of 255 and 0 is 127.5 and
      // is stored as 128.
      auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
      m.detail[i] = Color32(byte(detail[0]), byte(detail[1]), byte(detail[2]), byte(detail[3]));
    }
}

// =============================================================================================
// TerrainCollider

detail::ShapeDesc TerrainCollider::Describe() const {
  // The collider's own data wins over that of a Terrain on the same object. The shape gets a raw
  // pointer into the height samples, not a copy, which is why held_ must share ownership of the
  // data for as long as the shape reads them.
  std::shared_ptr<TerrainData> data = terrainData;
  if (!data)
    if (const Terrain* t = GetComponent<Terrain>()) data = t->terrainData;
  held_ = data;
  detail::ShapeDesc d;
  d.kind = detail::ShapeKind::Heightfield;
  d.isTrigger = isTrigger;
  if (data) {
    d.heights = data->heights().data();
    d.resolution = data->heightmapResolution();
    d.size = data->size();
    d.version = data->heightsVersion();
  }
  return d;
}

}  // namespace fp
