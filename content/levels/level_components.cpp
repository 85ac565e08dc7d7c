#include "content/levels/level_components.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"

namespace fp::content {

namespace {

// Appends b's vertices and triangles to a (both single-run meshes with normals and uv).
void Append(Mesh& a, const Mesh& b) {
  const uint32_t base = static_cast<uint32_t>(a.vertices.size());
  a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
  a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
  a.uv.insert(a.uv.end(), b.uv.begin(), b.uv.end());
  a.triangles.reserve(a.triangles.size() + b.triangles.size());
  for (uint32_t i : b.triangles) a.triangles.push_back(base + i);
}

// Distance from p to the nearest point of a box (zero inside it).
float DistanceToBox(const Bounds& box, Vector3 p) {
  const Vector3 lo = box.min(), hi = box.max();
  const Vector3 q = Vector3::Max(lo, Vector3::Min(p, hi));
  return Vector3::Distance(p, q);
}

// Makes count child objects of parent named name, each with a MeshFilter and a MeshRenderer,
// reusing the ones already in objects and destroying any beyond count.
void FitChildren(Component& owner, std::vector<Handle<GameObject>>& objects, size_t count, const char* name) {
  for (size_t i = count; i < objects.size(); ++i)
    if (GameObject* go = objects[i].get()) owner.world().Destroy(go);
  objects.resize(std::min(objects.size(), count));
  while (objects.size() < count) {
    GameObject* go = owner.world().CreateGameObject(name, owner.transform());
    go->layer = owner.gameObject()->layer;
    go->AddComponent<MeshFilter>();
    go->AddComponent<MeshRenderer>();
    objects.emplace_back(go);
  }
}

// Whether anybody will look at this frame: a headless run draws only the frames it saves, and
// choosing detail by distance for the others is work thrown away.
bool FrameWillBeDrawn(const Component& c) {
  const RenderSystem* render = c.world().GetSubsystem<RenderSystem>();
  return !render || render->WillBuildFrame();
}

// The look of the object's own (switched off) renderer, copied onto a part's renderer.
void CopyLook(const MeshRenderer& from, MeshRenderer& to) {
  if (to.materials != from.materials) to.materials = from.materials;
  to.castShadows = from.castShadows;
  to.receiveShadows = from.receiveShadows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The track.

void TrackMeshFeed::Feed() {
  auto* extrusion = GetComponent<TrackExtrusion>();
  auto* filter = GetComponent<MeshFilter>();
  if (!extrusion || !filter) return;
  const Mesh& mesh = extrusion->mesh();
  if (!fed_ || mesh.version != seenVersion_) {
    filter->mesh = std::make_shared<Mesh>(mesh);
    seenVersion_ = mesh.version;
    fed_ = true;
    RebuildChunks(*extrusion);
    lookChosen_ = false;
  }
  ChooseLooks();
}

void TrackMeshFeed::RebuildChunks(const TrackExtrusion& extrusion) {
  const std::vector<TrackExtrusion::Chunk>& chunks = extrusion.chunks();
  FitChildren(*this, chunkObjects_, chunks.size(), "TrackChunk");
  looks_.resize(chunks.size());
  looksFor_.resize(chunks.size(), 0);
  for (size_t i = 0; i < chunks.size(); ++i) {
    const TrackExtrusion::Chunk& c = chunks[i];
    ChunkLooks& look = looks_[i];
    // A dragged control point rebuilds the chunks around it only; the others keep their looks.
    const uint64_t made = c.rails.version + c.farRails.version + c.sleepers.version;
    if (look.full && looksFor_[i] == made) continue;
    looksFor_[i] = made;
    // New meshes each time: a renderer may still hold the last ones for this frame's drawing.
    look.rails = std::make_shared<Mesh>(c.farRails);
    look.full = std::make_shared<Mesh>(c.rails);
    Append(*look.full, c.sleepers);
    look.full->name = extrusion.mesh().name + "Chunk";
    look.full->RecalculateBounds();
  }
}

void TrackMeshFeed::ChooseLooks() {
  auto* own = GetComponent<MeshRenderer>();
  // The chunks draw the track; the whole mesh stays on the filter for readers only.
  if (own && own->enabled()) own->SetEnabled(false);
  // Every chunk has a look from the start; afterwards only drawn frames need a fresh choice.
  if (lookChosen_ && !FrameWillBeDrawn(*this)) return;
  lookChosen_ = true;
  const Camera* cam = Camera::main();
  const Matrix4x4& toWorld = transform()->localToWorldMatrix();
  for (size_t i = 0; i < chunkObjects_.size() && i < looks_.size(); ++i) {
    GameObject* go = chunkObjects_[i].get();
    if (!go) continue;
    const ChunkLooks& look = looks_[i];
    bool near = true;
    if (cam) {
      const Bounds& b = look.full->bounds;
      const Bounds world{toWorld.MultiplyPoint(b.center), b.extents};
      // The box is moved, not turned: track objects are never rotated, and a turned one only
      // keeps its sleepers a little further out.
      near = DistanceToBox(world, cam->transform()->position()) <= SleeperDistance;
    }
    auto* filter = go->GetComponent<MeshFilter>();
    const std::shared_ptr<Mesh>& want = near ? look.full : look.rails;
    if (filter && filter->mesh != want) filter->mesh = want;
    if (auto* r = go->GetComponent<MeshRenderer>(); r && own) {
      CopyLook(*own, *r);
      // The sleepers' own shadows fall on the ballast a hand's breadth from them, finer than a
      // texel of the shadow map; the rails' shadows across the sleepers are what shows.
      r->shadowMesh = look.rails;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The ground.

void TerrainMeshFeed::Feed() {
  auto* terrain = GetComponent<Terrain>();
  auto* filter = GetComponent<MeshFilter>();
  if (!terrain || !filter) return;
  const std::shared_ptr<Mesh>& mesh = terrain->mesh();
  if (filter->mesh != mesh) filter->mesh = mesh;
  auto* own = GetComponent<MeshRenderer>();
  if (own && own->enabled()) own->SetEnabled(false);
  if (mesh && (mesh.get() != seenMesh_ || mesh->version != seenVersion_)) {
    RebuildTiles(*mesh);
    OfferCover(*terrain, *mesh);
    lookChosen_ = false;
    seenMesh_ = mesh.get();
    seenVersion_ = mesh->version;
  } else if (mesh && !coverOffered_) {
    OfferCover(*terrain, *mesh);
  }
  // Every tile has a look from the start; afterwards only drawn frames need a fresh choice.
  if (lookChosen_ && !FrameWillBeDrawn(*this)) return;
  lookChosen_ = true;
  ChooseDetail();
  if (own)
    for (const Handle<GameObject>& h : tileObjects_)
      if (GameObject* go = h.get())
        if (auto* r = go->GetComponent<MeshRenderer>()) CopyLook(*own, *r);
}

void TerrainMeshFeed::OfferCover(Terrain& terrain, const Mesh& whole) {
  if (whole.vertices.empty()) return DropCover();
  // The tiles cover the grid's rectangle without holes (their skirts close the seams), and a
  // coarser tile keeps a subset of the samples, so no part of the ground lies below the lowest.
  Vector3 lo = whole.vertices[0], hi = whole.vertices[0];
  for (const Vector3& v : whole.vertices) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
  const Vector3 at = transform()->position();
  GroundCover cover;
  cover.owner = this;
  // A hair inside the edge, where the outermost samples' skirts hang.
  const float cell =
      std::max(hi.x - lo.x, hi.z - lo.z) / std::max(1.0f, std::sqrt(static_cast<float>(whole.vertices.size())));
  const float inset = 0.01f * cell;
  cover.minX = at.x + lo.x + inset, cover.maxX = at.x + hi.x - inset;
  cover.minZ = at.z + lo.z + inset, cover.maxZ = at.z + hi.z - inset;
  cover.minHeight = at.y + lo.y;
  // The tiles draw the ground, on their own objects' layer.
  const GameObject* tile = tileObjects_.empty() ? nullptr : tileObjects_.front().get();
  cover.layer = tile ? tile->layer : gameObject()->layer;
  // A terrain gone (the ground would no longer be drawn either) is infinitely high.
  cover.heightAt = [ground = Handle<Terrain>(&terrain)](float x, float z) {
    const Terrain* t = ground.get();
    return t ? t->GetHeight(x, z) : std::numeric_limits<float>::infinity();
  };
  RenderSettings::groundCover = std::move(cover);
  coverOffered_ = true;
}

void TerrainMeshFeed::DropCover() {
  coverOffered_ = false;
  if (RenderSettings::groundCover && RenderSettings::groundCover->owner == this) RenderSettings::groundCover.reset();
}

namespace {

// The samples kept along one side of a tile of `cells` cells: every stride-th, and the last.
std::vector<int> KeptSamples(int cells, int stride) {
  std::vector<int> out;
  for (int i = 0; i < cells; i += stride) out.push_back(i);
  out.push_back(cells);
  return out;
}

// Cuts the block of samples [x0, x0 + w] x [z0, z0 + h] out of the terrain's grid mesh,
// keeping every stride-th sample, with a skirt of the given depth round its edge.
void CutTile(const Mesh& whole, int res, int x0, int z0, int w, int h, int stride, float skirt, Mesh& out) {
  const std::vector<int> xs = KeptSamples(w, stride), zs = KeptSamples(h, stride);
  const int nx = static_cast<int>(xs.size()), nz = static_cast<int>(zs.size());
  out.Clear();
  auto add = [&](size_t src, float drop) {
    out.vertices.push_back(whole.vertices[src] - Vector3{0, drop, 0});
    out.normals.push_back(whole.normals[src]);
    out.uv.push_back(whole.uv[src]);
    out.colors.push_back(whole.colors[src]);
    if (src < whole.detail.size()) out.detail.push_back(whole.detail[src]);
  };
  for (int z : zs)
    for (int x : xs) add(static_cast<size_t>(z0 + z) * res + x0 + x, 0.0f);
  // The same split of each cell as the whole mesh, so that a full-detail tile matches it exactly.
  for (int z = 0; z + 1 < nz; ++z)
    for (int x = 0; x + 1 < nx; ++x) {
      const uint32_t a = static_cast<uint32_t>(z * nx + x), b = a + 1;
      const uint32_t c = a + static_cast<uint32_t>(nx), d = c + 1;
      out.triangles.insert(out.triangles.end(), {a, c, b, b, c, d});
    }
  if (skirt > 0.0f) {
    // The edge all the way round, each grid vertex once, then a wall hanging from it.
    std::vector<uint32_t> ring;
    for (int x = 0; x < nx; ++x) ring.push_back(static_cast<uint32_t>(x));
    for (int z = 1; z < nz; ++z) ring.push_back(static_cast<uint32_t>(z * nx + nx - 1));
    for (int x = nx - 2; x >= 0; --x) ring.push_back(static_cast<uint32_t>((nz - 1) * nx + x));
    for (int z = nz - 2; z >= 1; --z) ring.push_back(static_cast<uint32_t>(z * nx));
    const uint32_t first = static_cast<uint32_t>(out.vertices.size());
    for (uint32_t v : ring) {
      const int gx = xs[v % nx], gz = zs[v / nx];
      add(static_cast<size_t>(z0 + gz) * res + x0 + gx, skirt);
    }
    Vector3 centre{};
    for (uint32_t i = 0; i < first; ++i) centre += out.vertices[i];
    centre = centre / static_cast<float>(first);
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t p = ring[i], q = ring[(i + 1) % n];
      const uint32_t pd = first + static_cast<uint32_t>(i), qd = first + static_cast<uint32_t>((i + 1) % n);
      // Facing out of the tile, towards the neighbour whose gap it fills.
      const Vector3 face = Vector3::Cross(out.vertices[q] - out.vertices[p], out.vertices[qd] - out.vertices[p]);
      const Vector3 outward = (out.vertices[p] + out.vertices[q]) * 0.5f - centre;
      if (Vector3::Dot(Vector3{face.x, 0, face.z}, Vector3{outward.x, 0, outward.z}) >= 0.0f)
        out.triangles.insert(out.triangles.end(), {p, q, qd, p, qd, pd});
      else
        out.triangles.insert(out.triangles.end(), {q, p, pd, q, pd, qd});
    }
  }
  out.RecalculateBounds();
}

// How far, at most, a tile's edge kept at every stride-th sample strays up or down from the
// full-detail edge between those samples: the widest crack that can open there against a
// neighbour drawn at another detail is twice that.
float EdgeDeviation(const Mesh& whole, int res, int x0, int z0, int w, int h, int stride) {
  float worst = 0.0f;
  auto heightAt = [&](int x, int z) { return whole.vertices[static_cast<size_t>(z0 + z) * res + x0 + x].y; };
  auto along = [&](int cells, auto&& at) {
    const std::vector<int> kept = KeptSamples(cells, stride);
    for (size_t k = 0; k + 1 < kept.size(); ++k)
      for (int i = kept[k] + 1; i < kept[k + 1]; ++i) {
        const float t = static_cast<float>(i - kept[k]) / static_cast<float>(kept[k + 1] - kept[k]);
        const float coarse = at(kept[k]) + (at(kept[k + 1]) - at(kept[k])) * t;
        worst = std::max(worst, std::fabs(at(i) - coarse));
      }
  };
  along(w, [&](int x) { return heightAt(x, 0); });
  along(w, [&](int x) { return heightAt(x, h); });
  along(h, [&](int z) { return heightAt(0, z); });
  along(h, [&](int z) { return heightAt(w, z); });
  return worst;
}

// How far, at most, the tile kept at every stride-th sample strays up or down from the full
// detail at any of its samples, with each coarse cell split along the same diagonal.
float SurfaceDeviation(const Mesh& whole, int res, int x0, int z0, int w, int h, int stride) {
  const std::vector<int> xs = KeptSamples(w, stride), zs = KeptSamples(h, stride);
  auto heightAt = [&](int x, int z) { return whole.vertices[static_cast<size_t>(z0 + z) * res + x0 + x].y; };
  float worst = 0.0f;
  for (size_t j = 0; j + 1 < zs.size(); ++j)
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      const float h00 = heightAt(xs[k], zs[j]), h10 = heightAt(xs[k + 1], zs[j]);
      const float h01 = heightAt(xs[k], zs[j + 1]), h11 = heightAt(xs[k + 1], zs[j + 1]);
      for (int z = zs[j]; z <= zs[j + 1]; ++z)
        for (int x = xs[k]; x <= xs[k + 1]; ++x) {
          const float u = static_cast<float>(x - xs[k]) / static_cast<float>(xs[k + 1] - xs[k]);
          const float v = static_cast<float>(z - zs[j]) / static_cast<float>(zs[j + 1] - zs[j]);
          const float coarse = u + v <= 1.0f ? h00 + u * (h10 - h00) + v * (h01 - h00)
                                             : h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
          worst = std::max(worst, std::fabs(heightAt(x, z) - coarse));
        }
    }
  return worst;
}

}  // namespace

void TerrainMeshFeed::RebuildTiles(const Mesh& whole) {
  // The terrain's mesh is a square grid of samples, row by row along X.
  const size_t count = whole.vertices.size();
  const int res = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
  const bool grid = res >= 2 && static_cast<size_t>(res) * static_cast<size_t>(res) == count &&
                    whole.normals.size() == count && whole.uv.size() == count && whole.colors.size() == count;
  const int cells = std::max(1, TileCells);
  const int across = grid ? (res - 1 + cells - 1) / cells : 0;
  if (across * across != static_cast<int>(tiles_.size()) || res != tilesFor_) {
    tiles_.assign(static_cast<size_t>(across) * across, Tile{});
    tilesFor_ = res;
  }
  FitChildren(*this, tileObjects_, tiles_.size(), "TerrainTile");
  static constexpr int kStrides[kDetailLevels] = {1, 2, 5};
  for (int tz = 0; tz < across; ++tz)
    for (int tx = 0; tx < across; ++tx) {
      const int x0 = tx * cells, z0 = tz * cells;
      const int w = std::min(cells, res - 1 - x0), h = std::min(cells, res - 1 - z0);
      Tile& tile = tiles_[static_cast<size_t>(tz) * across + tx];
      // Only a tile whose part of the ground changed is cut and uploaded again.
      bool changed = !tile.levels[0];
      if (!changed) {
        const Mesh& had = *tile.levels[0];
        for (int z = 0; z <= h && !changed; ++z)
          for (int x = 0; x <= w && !changed; ++x) {
            const size_t src = static_cast<size_t>(z0 + z) * res + x0 + x, dst = static_cast<size_t>(z) * (w + 1) + x;
            changed = whole.vertices[src] != had.vertices[dst] || whole.normals[src] != had.normals[dst] ||
                      whole.colors[src] != had.colors[dst] || whole.uv[src] != had.uv[dst] ||
                      (src < whole.detail.size() && dst < had.detail.size() && whole.detail[src] != had.detail[dst]);
          }
      }
      if (!changed) continue;
      // The skirt only has to reach as deep as the widest crack its edges can open: on rolling
      // ground a metre or so instead of SkirtDepth. Seen from the cab the skirts on the near
      // side of every far tile face the camera and are drawn (and hidden) for nothing.
      float crack = 0.0f;
      for (int l = 1; l < kDetailLevels; ++l)
        crack = std::max(crack, 2.0f * EdgeDeviation(whole, res, x0, z0, w, h, kStrides[l]));
      const float skirt = std::min(SkirtDepth, crack + 0.25f);
      for (int l = 0; l < kDetailLevels; ++l) {
        if (!tile.levels[l]) {
          tile.levels[l] = std::make_shared<Mesh>();
          tile.levels[l]->name = whole.name + "Tile";
        }
        CutTile(whole, res, x0, z0, w, h, kStrides[l], skirt, *tile.levels[l]);
        tile.deviation[l] = l == 0 ? 0.0f : SurfaceDeviation(whole, res, x0, z0, w, h, kStrides[l]);
      }
    }
}

void TerrainMeshFeed::ChooseDetail() {
  const Camera* cam = Camera::main();
  const Matrix4x4& toWorld = transform()->localToWorldMatrix();
  // Pixels a unit of height covers one unit in front of the camera.
  float pixelsPerUnit = 0.0f;
  if (cam && !cam->orthographic)
    pixelsPerUnit = cam->pixelRect().height / (2.0f * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad));
  for (size_t i = 0; i < tileObjects_.size() && i < tiles_.size(); ++i) {
    GameObject* go = tileObjects_[i].get();
    if (!go || !tiles_[i].levels[0]) continue;
    int level = 0;
    if (cam) {
      const Bounds& b = tiles_[i].levels[0]->bounds;
      const float d = DistanceToBox({toWorld.MultiplyPoint(b.center), b.extents}, cam->transform()->position());
      level = d > FifthDetailDistance ? 2 : d > HalfDetailDistance ? 1 : 0;
      const float scale = toWorld.MultiplyVector(Vector3::up()).magnitude();
      for (int l = kDetailLevels - 1; l > level && d > 0.0f; --l)
        if (tiles_[i].deviation[l] * scale * pixelsPerUnit / d <= MaxPixelError) {
          level = l;
          break;
        }
    }
    auto* filter = go->GetComponent<MeshFilter>();
    const std::shared_ptr<Mesh>& want = tiles_[i].levels[level];
    if (filter && filter->mesh != want) filter->mesh = want;
  }
}

}  // namespace fp::content
