/*
 * Turns the description of one level into objects in a World. BuildLevel hands the data to a
 * short-lived Builder, which lays the splines, joins them at junctions and samples them into
 * straight pieces. Those pieces carve and paint the terrain, and through a grid index they keep
 * scenery off the line. Stations, buffer stops and tunnels then record the ground they cover, so
 * scenery must come after them. Meshes for track and ground are fed last, once the batch of new
 * objects is closed. NaturalGroundHeight and TrackFrameAt are the two calculations offered to
 * other code.
 */
#include "content/levels/level_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>

#include "content/levels/level_components.h"
#include "content/levels/scenery_lod.h"
#include "content/levels/scenery_meshes.h"
#include "content/levels/station_models.h"
#include "game/scenery/mesh_merging.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_texturer.h"

namespace fp::content {

namespace {

// The name boards' enamel, the same on every line.
constexpr Color kNameBoardBlue{0.08f, 0.2f, 0.45f, 1};

// ---------------------------------------------------------------------------------------------
// The track as straight pieces in the ground plane, for distances from the line.

struct TrackPiece {
  Vector3 a, b;  // world points; a shade of the curve between two close samples
};

// Samples every spline of the level every `step` units into pieces.
std::vector<TrackPiece> SampleTrack(const std::vector<Spline*>& splines, float step) {
  std::vector<TrackPiece> pieces;
  for (const Spline* s : splines) {
    const float length = s->length();
    if (length <= 0.0f) continue;
    // Rounding up keeps a piece from covering more than step units of line: 5 units at a step of 2
    // give three pieces of about 1.67. A spline of no length has already been skipped.
    const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    Vector3 prev = s->GetPointAtDistance(0.0f);
    for (int i = 1; i <= n; ++i) {
      // The end of a closed spline is its start; ask for just short of it so nothing wraps early.
      const float d = std::min(length * static_cast<float>(i) / n, s->closed() && i == n ? length - 1e-3f : length);
      const Vector3 p = s->GetPointAtDistance(d);
      pieces.push_back({prev, p});
      // Each piece starts where the last one ended, so the chain has no gaps along a spline.
      prev = p;
    }
  }
  return pieces;
}

// Ground-plane distance from p to a piece, and the height of the track at the nearest point.
float PieceDistance(const TrackPiece& piece, float x, float z, float& height) {
  const float ax = piece.a.x, az = piece.a.z;
  const float dx = piece.b.x - ax, dz = piece.b.z - az;
  const float len2 = dx * dx + dz * dz;
  // Projects the point onto the piece, with t running from 0 at a to 1 at b. A piece with almost
  // no length on the ground would divide by zero, so its start is used. For a piece from (0, 0) to
  // (10, 0) and the point (13, 4), t is 1.3, clamped to 1, and the distance is 5.
  float t = len2 > 1e-12f ? ((x - ax) * dx + (z - az) * dz) / len2 : 0.0f;
  t = Mathf::Clamp01(t);
  height = piece.a.y + (piece.b.y - piece.a.y) * t;
  const float ex = x - (ax + dx * t), ez = z - (az + dz * t);
  return std::sqrt(ex * ex + ez * ez);
}

// A grid of buckets over the track pieces, for "how far is the nearest track" near a point.
class TrackIndex {
 public:
  explicit TrackIndex(const std::vector<TrackPiece>& pieces, float cell = 16.0f) : pieces_(pieces), cell_(cell) {
    // A piece goes into each bucket its bounding rectangle touches, so a long or slanted one is
    // found from any cell it crosses. With cells of 16, a piece from x 14 to x 18 is filed in
    // columns 0 and 1.
    for (size_t i = 0; i < pieces_.size(); ++i) {
      const TrackPiece& p = pieces_[i];
      const int x0 = Cell(std::min(p.a.x, p.b.x)), x1 = Cell(std::max(p.a.x, p.b.x));
      const int z0 = Cell(std::min(p.a.z, p.b.z)), z1 = Cell(std::max(p.a.z, p.b.z));
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) buckets_[Key(x, z)].push_back(i);
    }
  }
  // The distance to the nearest track, or `radius` when none is nearer than that.
  float Distance(float x, float z, float radius) const {
    // Starting at radius caps the answer, so callers test for a result below the radius they
    // passed.
    float best = radius;
    // Rounded up so that the searched block covers the whole radius: a radius of 20 with cells of
    // 16 reaches two cells each way, 25 buckets in all. A piece filed in several of them is
    // measured again, which cannot change the minimum.
    const int reach = static_cast<int>(std::ceil(radius / cell_));
    const int cx = Cell(x), cz = Cell(z);
    for (int j = cz - reach; j <= cz + reach; ++j)
      for (int i = cx - reach; i <= cx + reach; ++i) {
        auto it = buckets_.find(Key(i, j));
        if (it == buckets_.end()) continue;
        for (size_t k : it->second) {
          float h;
          best = std::min(best, PieceDistance(pieces_[k], x, z, h));
        }
      }
    return best;
  }

 private:
  // Floor, not a plain cast: -5 / 16 must land in cell -1. A cast would round it to 0 and mix the
  // cells on both sides of the origin.
  int Cell(float v) const { return static_cast<int>(std::floor(v / cell_)); }
  // The column sits in the upper 32 bits and the row in the lower. The row passes through uint32_t
  // because a negative one would otherwise be sign-extended and flip the column's bits.
  static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  // Held by reference, with indices into it in the buckets: the vector must outlive the index and
  // stay unchanged.
  const std::vector<TrackPiece>& pieces_;
  float cell_;
  std::unordered_map<int64_t, std::vector<size_t>> buckets_;
};

// For every sample of a square grid: the distance to the nearest track within radius (infinity
// beyond it) and the track's height there.
void StampTrack(const std::vector<TrackPiece>& pieces, Vector3 origin, Vector3 size, int res, float radius,
                std::vector<float>& distance, std::vector<float>& height) {
  const size_t count = static_cast<size_t>(res) * static_cast<size_t>(res);
  // Infinity marks a sample with no track in reach, and callers test it with isfinite. The height
  // of such a sample stays 0 and means nothing.
  distance.assign(count, Mathf::Infinity);
  height.assign(count, 0.0f);
  // The outer samples lie on the edges of the area, so 101 samples span 100 gaps: a size of 1000
  // gives a spacing of 10. The grid needs at least two samples a side.
  const float sx = size.x / static_cast<float>(res - 1), sz = size.z / static_cast<float>(res - 1);
  for (const TrackPiece& p : pieces) {
    // The piece's rectangle, widened by radius and cut to the grid, limits the work to samples it
    // could reach. A piece wholly off the map leaves a first index above the last, and the loops
    // do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor((std::min(p.a.x, p.b.x) - radius - origin.x) / sx)));
    const int x1 = std::min(res - 1, static_cast<int>(std::ceil((std::max(p.a.x, p.b.x) + radius - origin.x) / sx)));
    const int z0 = std::max(0, static_cast<int>(std::floor((std::min(p.a.z, p.b.z) - radius - origin.z) / sz)));
    const int z1 = std::min(res - 1, static_cast<int>(std::ceil((std::max(p.a.z, p.b.z) + radius - origin.z) / sz)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        float h;
        const float d = PieceDistance(p, origin.x + x * sx, origin.z + z * sz, h);
        const size_t i = static_cast<size_t>(z) * res + x;
        // The nearest piece wins and brings its own height with it, so where two lines pass close
        // by, a sample follows the nearer one. On a tie the piece met first stays.
        if (d <= radius && d < distance[i]) {
          distance[i] = d;
          height[i] = h;
        }
      }
  }
}

// ---------------------------------------------------------------------------------------------
// The builder's state while one level is put together.

struct Footprint {
  // A circle on the ground; the y of this Vector2 holds the world's z, as in the scenery
  // positions.
  Vector2 centre;
  float radius;
};

// Holds what the build steps share: splines by name, track pieces, occupied ground and the mesh
// feeds. Build is meant to run once per Builder, as the lists are filled and never cleared.
class Builder {
 public:
  Builder(World& world, std::shared_ptr<const LevelData> level)
      : world_(world), data_(std::move(level)), level_(*data_) {}

  // The order of the steps matters. Junctions look splines up by name, the index needs the
  // finished pieces, and the scenery needs the terrain's height and the footprints of what was
  // built before it. The returned root carries the level data; the other objects are not made its
  // children here.
  GameObject* Build() {
    world_.BeginBatch();
    GameObject* root = world_.CreateGameObject("Level");
    root->AddComponent<LevelInfo>()->Data = data_;
    BuildSplines();
    BuildJunctions();
    pieces_ = SampleTrack(splineList_, 2.0f);
    index_ = std::make_unique<TrackIndex>(pieces_);
    BuildTerrain();
    BuildTrackRenderers();
    BuildStations();
    BuildBufferStops();
    BuildTunnels();
    // Groups are placed in the order of the level data, and each one takes ground from those after
    // it: a wood listed before a farm can leave the farm no room.
    for (const SceneryGroup& g : level_.Scenery) BuildScenery(g);
    BuildSkyAndSun();
    BuildCameras();
    BuildOppositeTrainStart();
    world_.EndBatch();
    // The track and ground meshes exist from the first frame on, headless runs included.
    for (TrackMeshFeed* f : feeds_) f->Feed();
    if (terrainFeed_) terrainFeed_->Feed();
    return root;
  }

 private:
  void Warn(const std::string& what) { Log::Warning("LevelBuilder " + level_.Name + ": " + what); }

  // Gives null for an unknown name, but the build steps use the result without testing it. The
  // spline names in junctions, stations, stops, tunnels and scenery must therefore match those in
  // Splines.
  Spline* SplineNamed(const std::string& name) const {
    auto it = splines_.find(name);
    return it == splines_.end() ? nullptr : it->second;
  }

  TrackFrame FrameAt(const Spline& s, float d) const { return TrackFrameAt(s, d); }

  // Gives 0 until the terrain exists, so anything that stands on the ground has to be built after
  // BuildTerrain.
  float Ground(float x, float z) const { return terrain_ ? terrain_->GetHeight(x, z) : 0.0f; }

  GameObject* MakeRenderer(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                           std::vector<std::shared_ptr<Material>> materials) {
    GameObject* go = world_.CreateGameObject(name, parent);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->materials = std::move(materials);
    return go;
  }

  void MakeCellRenderers(const std::string& name, Transform* parent, const std::vector<CombineInstance>& pieces,
                         bool castShadows = true, const CellLook& look = {}) {
    // The namespace is spelled out because the bare name would find this member instead of the
    // free function.
    content::MakeCellRenderers(world_, name, parent, pieces, castShadows, look);
  }

  // --- track ---
  void BuildSplines() {
    for (const LevelSpline& ls : level_.Splines) {
      GameObject* go = world_.CreateGameObject(ls.Name);
      go->transform()->SetPosition(ls.Position);
      Spline* s = go->AddComponent<Spline>();
      s->SetClosed(ls.Closed);
      for (const LevelControlPoint& p : ls.Points) s->AddControlPoint(p.Name, p.Position);
      // The map serves lookups by name, the list keeps the level's order for sampling and
      // rendering. Should two splines share a name, the map holds the later one while the list
      // holds both.
      splines_[ls.Name] = s;
      splineList_.push_back(s);
    }
  }

  void BuildJunctions() {
    for (const LevelJunction& j : level_.Junctions) {
      // Points a, b and c are joined as (a, b) and then (a, c). The first entry is read without a
      // test, so a junction has to list at least one point.
      ControlPoint* first = SplineNamed(j.Points[0].Spline)->FindControlPoint(j.Points[0].Point);
      // Joining the rest to the first one by one merges them into one connection.
      for (size_t i = 1; i < j.Points.size(); ++i)
        ConnectControlPoints({first, SplineNamed(j.Points[i].Spline)->FindControlPoint(j.Points[i].Point)});
    }
  }

  void BuildTrackRenderers() {
    // Plain: the rails and sleepers fill much of the chase view near the camera, and their grain,
    // a texture read for each of those pixels, costs a software rasteriser a tenth of the frame.
    auto ballast = Paint({0.36f, 0.31f, 0.27f, 1}, "Track");
    for (Spline* s : splineList_) {
      GameObject* go = s->gameObject();
      go->AddComponent<TrackExtrusion>();
      go->AddComponent<MeshFilter>();
      go->AddComponent<MeshRenderer>()->SetSharedMaterial(ballast);
      // The feed is only collected here; Build runs it after the batch is closed, and until then
      // the MeshFilter has been given no mesh.
      feeds_.push_back(go->AddComponent<TrackMeshFeed>());
    }
  }

  // --- ground ---
  void BuildTerrain() {
    const LevelTerrain& t = level_.Terrain;
    auto data = std::make_shared<TerrainData>(t.Resolution, t.Size);
    const int res = t.Resolution;
    std::vector<float> distance, trackHeight;
    // Past the flat corridor and its blended shoulder the stamp stays infinite, and the natural
    // ground is left as it is.
    const float reach = t.CorridorHalfWidth + t.CorridorBlend;
    StampTrack(pieces_, t.Origin, t.Size, res, reach, distance, trackHeight);
    std::vector<float> heights(static_cast<size_t>(res) * res);
    const float sx = t.Size.x / static_cast<float>(res - 1), sz = t.Size.z / static_cast<float>(res - 1);
    for (int z = 0; z < res; ++z)
      for (int x = 0; x < res; ++x) {
        const size_t i = static_cast<size_t>(z) * res + x;
        float h = NaturalGroundHeight(t, t.Origin.x + x * sx, t.Origin.z + z * sz);
        if (std::isfinite(distance[i])) {
          // Track heights are world heights, while the terrain stores heights above its own
          // origin, hence the subtraction. CorridorDepth then sinks the ground below the rails.
          const float bed = trackHeight[i] - t.Origin.y - t.CorridorDepth;
          // Runs from 0 at the corridor's edge to 1 where the natural ground takes over. With a
          // half width of 6 and a blend of 10, a sample 11 units away gets 0.5 and lies midway
          // between bed and ground. With no blend the samples in reach all lie in the flat
          // corridor, so the fallback only avoids dividing by zero.
          const float k = t.CorridorBlend > 0.0f ? (distance[i] - t.CorridorHalfWidth) / t.CorridorBlend : 1.0f;
          h = distance[i] <= t.CorridorHalfWidth ? bed : Mathf::SmoothStep(bed, h, k);
        }
        // Heights are stored as a fraction of Size.y: with a size of 50, a height of 20 becomes
        // 0.4. Ground below the origin or above the size is cut flat, including a track bed that
        // lies too low.
        heights[i] = Mathf::Clamp01(h / t.Size.y);
      }
    data->SetHeights(0, 0, res, res, heights);

    std::vector<TerrainLayer> layers;
    // The layers keep the level's order, because the rules and TrackLayerIndex refer to them by
    // position.
    for (const LevelTerrainLayer& l : t.Layers) {
      TerrainLayer layer;
      layer.name = l.Name;
      layer.color = l.Tint;
      if (Surface surface; GroundSurfaceOfLayer(l.Name, surface)) layer.detail = GroundDetailOf(surface);
      layers.push_back(layer);
    }
    // Resolution and layers are set before any painting: PaintTrackLayer reads both back to size
    // its weights.
    data->SetAlphamapResolution(t.AlphamapResolution);
    data->SetTerrainLayers(std::move(layers));
    if (!t.Rules.empty()) {
      TerrainTexturer texturer;
      for (const LevelTerrainRule& r : t.Rules)
        texturer.rules.push_back(
            {r.LayerIndex, r.MinHeight, r.MaxHeight, r.MinSlope, r.MaxSlope, r.Blend, r.SlopeBlend, r.Strength});
      texturer.Apply(*data);
    }
    // Painted after the rules so that the track's layer replaces what they chose near the line. A
    // negative index leaves the rules' result alone.
    if (t.TrackLayerIndex >= 0) PaintTrackLayer(*data, t);

    GameObject* go = world_.CreateGameObject("Terrain");
    go->transform()->SetPosition(t.Origin);
    terrain_ = go->AddComponent<Terrain>();
    terrain_->terrainData = data;
    go->AddComponent<TerrainCollider>();
    go->AddComponent<MeshFilter>();
    auto ground = GroundMaterial("Ground");
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(ground);
    renderer->castShadows = false;
    terrainFeed_ = go->AddComponent<TerrainMeshFeed>();
  }

  void PaintTrackLayer(TerrainData& data, const LevelTerrain& t) {
    const int res = data.alphamapResolution();
    const int layers = data.alphamapLayers();
    std::vector<float> distance, unused;
    StampTrack(pieces_, t.Origin, t.Size, res, t.TrackLayerWidth, distance, unused);
    std::vector<float> weights = data.alphamaps();
    for (size_t i = 0; i < distance.size(); ++i) {
      if (!std::isfinite(distance[i])) continue;
      // Weights lie together per sample: with four layers, sample 10 owns entries 40 to 43. The
      // track layer takes the full weight and the others none, so the sum stays 1. The index must
      // be below the layer count, or the sample would be left with no weight.
      for (int l = 0; l < layers; ++l) weights[i * layers + l] = l == t.TrackLayerIndex ? 1.0f : 0.0f;
    }
    data.SetAlphamaps(0, 0, res, res, weights);
  }

  // --- stations ---
  void BuildStations() {
    static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
    auto concrete = SurfaceMaterial(Surface::Concrete, {0.62f, 0.6f, 0.57f, 1}, "Platform");
    auto walls = WallPaint({0.55f, 0.25f, 0.18f, 1}, "StationWalls");
    auto roof = Paint({0.2f, 0.22f, 0.25f, 1}, "StationRoof");
    auto openings = SurfaceMaterial(Surface::Glass, {0.12f, 0.12f, 0.14f, 1}, "Windows");
    for (const LevelStation& st : level_.Stations) {
      const Spline& s = *SplineNamed(st.Spline);
      const TrackFrame f = FrameAt(s, st.Distance);
      const float side = st.Side == TrackSide::Right ? 1.0f : -1.0f;
      // The cross product gives back the track's heading with any climb removed, so platforms
      // stand level and upright even on a gradient.
      const Vector3 flatForward = Vector3::Cross(f.right, Vector3::up());
      const Quaternion facing = Quaternion::LookRotation(flatForward, Vector3::up());
      // Offset is measured from the track to the platform's near edge. With an offset of 2 and a
      // width of 4, the middle lies 4 units from the track.
      const Vector3 middle = f.point + f.right * (side * (st.Offset + st.Width * 0.5f));
      CheckStraight(s, st, f, side);

      GameObject* station = world_.CreateGameObject(st.Name);
      station->SetTag("StationSpawnTrigger");
      // The station's origin is the middle of the platform's top surface, so its children count
      // their heights from where passengers would stand.
      station->transform()->SetPositionAndRotation(middle + Vector3{0, st.Height, 0}, facing);
      // The platform reaches half a unit below the rail bed so that it never floats.
      GameObject* platform = MakeRenderer("Platform", station->transform(), box, {concrete});
      // Centred half its own height down, the box has its top at the station's origin. For a
      // height of 1 it is 1.5 tall and its centre lies 0.75 below.
      platform->transform()->SetLocalPosition({0, -(st.Height + 0.5f) * 0.5f, 0});
      platform->transform()->SetLocalScale({st.Width, st.Height + 0.5f, st.Length});
      platform->AddComponent<BoxCollider>();
      auto* dress = station->AddComponent<StationDress>();
      dress->SignText = SignLettering(st.Name);
      dress->Shelter = st.Shelter;
      // Three tenths of the platform, at most 8 units: a platform of 20 gets 6, one of 40 gets 8.
      // Without a shelter the furniture is given a length of 0.
      const float shelterLength = st.Shelter ? std::min(8.0f, st.Length * 0.3f) : 0.0f;
      MakeMerged("Furniture", station->transform(), PlatformFurniture(st, side, shelterLength, *dress));
      // Each station needs its own face material, because the texture on it shows that station's
      // name.
      auto face = Paint(Color::white(), "NameBoard");
      face->mainTexture = NameBoardTexture(st.Name, kNameBoardBlue);
      MakeMerged("NameBoards", station->transform(), NameBoards(st, side, face, *dress));
      if (st.Shelter) {
        const SceneryModel shelter =
            HouseModel({std::min(3.0f, st.Width * 0.75f), 2.8f, shelterLength}, walls, roof, openings);
        GameObject* building = MakeRenderer("Shelter", station->transform(), shelter.Shape, shelter.Materials);
        // At the back of the platform, its door towards the track.
        building->transform()->SetLocalPosition({side * st.Width * 0.2f, 0, 0});
        building->transform()->SetLocalRotation(Quaternion::Euler(0, side > 0 ? -90.0f : 90.0f, 0));
      }
      // Nine circles, an eighth of the platform's length apart, stand in for the long box. The
      // step of 0.125 is exact in floating point, so the loop does reach 0.5.
      for (float k = -0.5f; k <= 0.5f; k += 0.125f)
        footprints_.push_back({{middle.x + flatForward.x * k * st.Length, middle.z + flatForward.z * k * st.Length},
                               st.Width * 0.5f + 2.0f});
    }
  }

  // Merged pieces drawn by one child renderer of parent.
  void MakeMerged(const std::string& name, Transform* parent, const std::vector<CombineInstance>& pieces) {
    // With nothing to merge, no child object is made at all.
    if (pieces.empty()) return;
    CombinedMesh model = CombineMeshes(pieces);
    model.mesh->name = name;
    model.mesh->RecalculateBounds();
    MakeRenderer(name, parent, model.mesh, model.materials);
  }

  // A platform is a straight box: the track must stay at its edge along the whole length.
  void CheckStraight(const Spline& s, const LevelStation& st, const TrackFrame& f, float side) {
    // Measures how far the track strays sideways from a straight line through the platform's
    // middle, about every twentieth of its length. More than half a unit gives a warning; the
    // station is built all the same.
    float worst = 0.0f;
    for (float k = -0.5f; k <= 0.5f; k += 0.05f) {
      const Vector3 p = s.GetPointAtDistance(s.NormalizeDistance(st.Distance + k * st.Length));
      worst = std::max(worst, std::fabs(Vector3::Dot(p - f.point, f.right * side)));
    }
    if (worst > 0.5f) {
      std::ostringstream m;
      m << "station " << st.Name << " stands on a curve: the track strays " << worst << " units from its platform";
      Warn(m.str());
    }
  }

  // --- buffer stops ---
  void BuildBufferStops() {
    auto frame = Paint({0.3f, 0.3f, 0.32f, 1}, "BufferStopFrame");
    auto beam = Paint({0.8f, 0.12f, 0.1f, 1}, "BufferStopBeam");
    static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
    for (const LevelBufferStop& b : level_.BufferStops) {
      const Spline& s = *SplineNamed(b.Spline);
      const float d = b.AtEnd ? s.length() : 0.0f;
      Vector3 p, t;
      s.GetPointAndTangentAtDistance(d, p, t);
      // Faces the train that runs into it.
      const Vector3 facing = b.AtEnd ? -t : t;
      GameObject* stop = world_.CreateGameObject(b.Name);
      stop->SetTag("BufferStop");
      stop->transform()->SetPositionAndRotation(p, Quaternion::LookRotation(facing, Vector3::up()));
      std::vector<CombineInstance> pieces;
      // Each side has an upright and a slanted strut; the beam added after the loop ties the two
      // sides together in front.
      for (float x : {-0.75f, 0.75f}) {
        pieces.push_back({box, 0, Matrix4x4::TRS({x, 0.6f, -0.6f}, Quaternion::identity(), {0.2f, 1.2f, 1.6f}), frame});
        pieces.push_back(
            {box, 0, Matrix4x4::TRS({x, 0.5f, 0.0f}, Quaternion::Euler(-35, 0, 0), {0.16f, 0.16f, 1.6f}), frame});
      }
      pieces.push_back({box, 0, Matrix4x4::TRS({0, 1.0f, 0.2f}, Quaternion::identity(), {2.6f, 0.35f, 0.3f}), beam});
      CombinedMesh model = CombineMeshes(pieces);
      model.mesh->name = "BufferStop";
      model.mesh->RecalculateBounds();
      GameObject* shape = MakeRenderer("Frame", stop->transform(), model.mesh, model.materials);
      // The collider takes its size from the merged mesh, so the bounds have to be recalculated
      // first.
      shape->AddComponent<BoxCollider>()->FitTo(model.mesh->bounds);
      footprints_.push_back({{p.x, p.z}, 3.0f});
    }
  }

  // --- tunnels ---
  void BuildTunnels() {
    auto stone = Paint({0.45f, 0.42f, 0.38f, 1}, "TunnelStone");
    for (const LevelTunnel& tn : level_.Tunnels) {
      const Spline& s = *SplineNamed(tn.Spline);
      std::vector<CombineInstance> pieces;
      const float step = 4.0f;
      // Rounded up so that a section is at most 4 units long and the straight beams follow a curve
      // closely: a tunnel of 30 units gets 8 sections of 3.75.
      const int n = std::max(1, static_cast<int>(std::ceil((tn.To - tn.From) / step)));
      for (int i = 0; i < n; ++i) {
        const TrackFrame a = FrameAt(s, tn.From + (tn.To - tn.From) * i / n);
        const TrackFrame b = FrameAt(s, tn.From + (tn.To - tn.From) * (i + 1) / n);
        for (float side : {-1.0f, 1.0f})
          pieces.push_back(BeamBetween(a.point + a.right * (side * 3.6f) + Vector3{0, 2.75f, 0},
                                       b.point + b.right * (side * 3.6f) + Vector3{0, 2.75f, 0}, 0.8f, 6.5f, stone));
        // The roof is 8 wide, which is the walls' 3.6 on both sides plus their thickness of 0.8.
        // Its underside at 5.9 dips just below the wall tops at 6.0, so no slit shows between
        // them.
        pieces.push_back(BeamBetween(a.point + Vector3{0, 6.3f, 0}, b.point + Vector3{0, 6.3f, 0}, 8.0f, 0.8f, stone));
      }
      // Portals: a face wall round the opening at each end.
      for (float d : {tn.From, tn.To}) {
        const TrackFrame f = FrameAt(s, d);
        for (float side : {-1.0f, 1.0f})
          pieces.push_back(BeamBetween(f.point + f.right * (side * 6.0f) + Vector3{0, 4.0f, 0} - f.tangent * 0.5f,
                                       f.point + f.right * (side * 6.0f) + Vector3{0, 4.0f, 0} + f.tangent * 0.5f, 5.0f,
                                       9.0f, stone));
        // The side faces reach from 3.5 to 8.5 units off the centre line, so a lintel 17 wide
        // spans both. It fills the height from 6.5 to 8.5, level with their tops.
        pieces.push_back(BeamBetween(f.point + Vector3{0, 7.5f, 0} - f.tangent * 0.5f,
                                     f.point + Vector3{0, 7.5f, 0} + f.tangent * 0.5f, 17.0f, 2.0f, stone));
      }
      MakeMerged(tn.Name, nullptr, pieces);
      // Two empty markers, named after the tunnel, stand at From and To. Both face along the
      // spline's direction, so the exit marker looks out of the tunnel and the entrance marker
      // into it.
      for (auto [suffix, d] : {std::pair<const char*, float>{"Entrance", tn.From}, {"Exit", tn.To}}) {
        const TrackFrame f = FrameAt(s, d);
        GameObject* marker = world_.CreateGameObject(tn.Name + suffix);
        marker->transform()->SetPositionAndRotation(f.point, Quaternion::LookRotation(f.tangent, Vector3::up()));
      }
      // Circles at the section joints keep trees and buildings off the tunnel. Fences and wires do
      // not consult the footprints.
      for (int i = 0; i <= n; ++i) {
        const TrackFrame f = FrameAt(s, tn.From + (tn.To - tn.From) * i / n);
        footprints_.push_back({{f.point.x, f.point.z}, 7.0f});
      }
    }
  }

  // --- scenery ---
  // Whether a thing of this radius may stand at (x, z): clear of the track and of what is
  // already there, and on the map.
  bool Free(Vector2 at, float radius, float clearance) const {
    const LevelTerrain& t = level_.Terrain;
    if (at.x < t.Origin.x + radius || at.y < t.Origin.z + radius || at.x > t.Origin.x + t.Size.x - radius ||
        at.y > t.Origin.z + t.Size.z - radius)
      return false;
    // The index answers with need itself when no track is nearer, so an item exactly at the limit
    // may stand. A tree of radius 2.5 with a clearance of 5 must be 7.5 from the centre line.
    const float need = clearance + radius;
    if (index_->Distance(at.x, at.y, need) < need) return false;
    // Compares squared distances, which saves a root for each footprint. Circles that just touch
    // are allowed.
    for (const Footprint& f : footprints_)
      if ((f.centre - at).sqrMagnitude() < (f.radius + radius) * (f.radius + radius)) return false;
    return true;
  }

  void BuildScenery(const SceneryGroup& g) {
    switch (g.Kind) {
      case SceneryKind::Fence:
        BuildFence(g);
        return;
      case SceneryKind::Wires:
        BuildWires(g);
        return;
      default:
        break;
    }
    // Trees, houses and farms share the path from here on: choose the looks, place the listed
    // items, scatter the rest, then merge what was placed. Fences and wires follow a line and have
    // returned already.
    GameObject* group = world_.CreateGameObject(g.Name);
    // Each kind: its footprint radius and how one item is made.
    std::vector<SceneryModel> looks;
    std::vector<SceneryModel> farLooks;  // the same items seen from afar (none: one look)
    float radius = 2.5f;
    const char* itemName = "Tree";
    if (g.Kind == SceneryKind::Trees) {
      auto trunk = Paint(g.MainColor, "Trunk");
      // Three shades of the group's leaf colour, all from one material at the lightest shade.
      constexpr float kLightest = 1.2f;
      auto crown =
          Paint({g.SecondColor.r * kLightest, g.SecondColor.g * kLightest, g.SecondColor.b * kLightest, 1}, "Leaves");
      for (float shade : {0.8f, 1.0f, kLightest}) {
        // The material holds the lightest shade, so the tints only darken it: 0.8 / 1.2 is about
        // 0.67, 1.0 / 1.2 about 0.83, and the last is 1.
        const float tint = shade / kLightest;
        looks.push_back(TreeModel(true, trunk, crown, false, tint));
        looks.push_back(TreeModel(false, trunk, crown, false, tint));
        // Added in step with the near looks, because both lists are read with the same index; a
        // different order would change a tree's shape or shade with distance.
        farLooks.push_back(TreeModel(true, trunk, crown, true, tint));
        farLooks.push_back(TreeModel(false, trunk, crown, true, tint));
      }
    } else {
      auto walls = WallPaint(g.MainColor, "Walls");
      auto roof = Paint(g.SecondColor, "Roof");
      auto openings = SurfaceMaterial(Surface::Glass, {0.15f, 0.15f, 0.18f, 1}, "Windows");
      if (g.Kind == SceneryKind::Houses) {
        radius = 7.5f;
        itemName = "House";
        looks.push_back(HouseModel({8, 5, 10}, walls, roof, openings));
        looks.push_back(HouseModel({7, 6, 8}, walls, roof, openings));
      } else {
        radius = 26.0f;
        itemName = "Farm";
        looks.push_back(FarmModel(walls, roof, SurfaceMaterial(Surface::Wood, {0.55f, 0.14f, 0.1f, 1}, "Barn"),
                                  openings,
                                  SurfaceMaterial(Surface::CorrugatedMetal, {0.7f, 0.72f, 0.74f, 1}, "Silo")));
      }
    }
    int made = 0;
    // Every item keeps an object of its own (the game finds trees by their tag), but they are
    // drawn merged by cells of the map: nine hundred trees as nine hundred renderers cost more
    // to cull and issue than to draw.
    std::vector<CombineInstance> drawn;
    CellLook cellLook = CellLookOf(farLooks.empty() ? "" : "trees");
    // Places one item, or returns false before anything is created when the spot is taken. The
    // look wraps round the list, so with six looks item 7 gets look 1.
    auto place = [&](const SceneryItem& item, size_t look) {
      const float r = radius * item.Scale;
      if (!Free(item.Position, r, g.Clearance)) return false;
      const SceneryModel& model = looks[look % looks.size()];
      GameObject* go = world_.CreateGameObject(itemName, group->transform());
      if (g.Kind == SceneryKind::Trees) go->SetTag("Tree");
      const Vector3 at{item.Position.x, Ground(item.Position.x, item.Position.y), item.Position.y};
      const Quaternion turn = Quaternion::Euler(0, item.Yaw, 0);
      go->transform()->SetPositionAndRotation(at, turn);
      go->transform()->SetLocalScale(Vector3::one() * item.Scale);
      // The same placement as the object's own, given as a matrix because the merged pieces are
      // drawn apart from that object. Moving the object later does not move its picture.
      const Matrix4x4 placement = Matrix4x4::TRS(at, turn, Vector3::one() * item.Scale);
      // A mesh without a list of submeshes still counts as one run. The loop also stops at the
      // last material, so a run without one is not drawn.
      const size_t runs = std::max<size_t>(1, model.Shape->subMeshes.size());
      for (size_t i = 0; i < runs && i < model.Materials.size(); ++i)
        drawn.push_back({model.Shape, static_cast<int>(i), placement, model.Materials[i]});
      if (!farLooks.empty()) {
        const SceneryModel& far = farLooks[look % farLooks.size()];
        for (size_t i = 0; i < far.Shape->subMeshes.size() && i < far.Materials.size(); ++i)
          cellLook.FarPieces.push_back({far.Shape, static_cast<int>(i), placement, far.Materials[i]});
      }
      // Trees may stand closer together than buildings; their crowns overlap.
      footprints_.push_back({item.Position, g.Kind == SceneryKind::Trees ? r * 0.6f : r});
      ++made;
      return true;
    };
    // Listed items go first, so scattered ones have to fit round them. A listed item that finds no
    // room is reported as a warning, since the level asked for that very spot.
    for (size_t i = 0; i < g.Items.size(); ++i) {
      const SceneryItem& item = g.Items[i];
      if (!place(item, i)) {
        std::ostringstream m;
        m << g.Name << ": left out the " << itemName << " at (" << item.Position.x << ", " << item.Position.y
          << "): too near the track, another building or the map's edge";
        Warn(m.str());
      }
    }
    if (g.Scatter) {
      const SceneryScatter& sc = *g.Scatter;
      // Seeded from the level, so the same data gives the same layout. Adding, dropping or
      // reordering a draw below would shift the items that follow.
      Random rng(sc.Seed);
      int placed = 0;
      // Twenty tries per wanted item bound the search on crowded ground: 50 items end after 1000
      // tries at the latest. A refused try has used up its draws as well.
      for (int attempt = 0; placed < sc.Count && attempt < sc.Count * 20; ++attempt) {
        SceneryItem item;
        item.Position = {rng.Range(sc.Min.x, sc.Max.x), rng.Range(sc.Min.y, sc.Max.y)};
        item.Yaw = rng.Range(0.0f, 360.0f);
        item.Scale = rng.Range(sc.MinScale, sc.MaxScale);
        if (place(item, static_cast<size_t>(rng.Range(0, 1 << 20)))) ++placed;
      }
      if (placed < sc.Count) {
        std::ostringstream m;
        m << g.Name << ": found room for " << placed << " of " << sc.Count << " scattered items";
        Log::Info("LevelBuilder " + level_.Name + ": " + m.str());
      }
    }
    MakeCellRenderers(g.Name + " Cell", group->transform(), drawn, true, cellLook);
    (void)made;
  }

  // Points at a spacing beside a stretch of line, skipping any that would stand on a track.
  std::vector<Vector3> LinesidePoints(const SceneryGroup& g) const {
    const Spline& s = *SplineNamed(g.Spline);
    const float side = g.Side == TrackSide::Right ? 1.0f : -1.0f;
    std::vector<Vector3> out;
    // Rounded down, so the points stand at least Spacing apart: 100 units at a spacing of 30 give
    // 3 gaps of 33.3 and 4 points. A stretch shorter than one spacing still gets a point at each
    // end.
    const int n = std::max(1, static_cast<int>(std::floor((g.To - g.From) / g.Spacing)));
    for (int i = 0; i <= n; ++i) {
      const TrackFrame f = FrameAt(s, g.From + (g.To - g.From) * i / n);
      const Vector3 p = f.point + f.right * (side * g.Offset);
      if (index_->Distance(p.x, p.z, 3.0f) < 3.0f) {
        // The infinite height keeps the entry in the list, so later indices still match their
        // distance along the line. The point's own track counts too: an offset below 3 beside a
        // straight line yields nothing but gaps.
        out.push_back({p.x, Mathf::Infinity, p.z});  // a gap: the line is crossed here
        continue;
      }
      out.push_back({p.x, Ground(p.x, p.z), p.z});
    }
    return out;
  }

  void BuildFence(const SceneryGroup& g) {
    auto wood = Paint(g.MainColor, "Fence");
    std::vector<CombineInstance> pieces;
    // From afar the posts alone: a rail is then thinner than a pixel.
    CellLook look = CellLookOf("fence");
    const std::vector<Vector3> posts = LinesidePoints(g);
    for (size_t i = 0; i < posts.size(); ++i) {
      if (!std::isfinite(posts[i].y)) continue;
      // The post starts 0.3 below the ground, so its foot stays hidden on a slope.
      pieces.push_back(BeamBetween(posts[i] - Vector3{0, 0.3f, 0}, posts[i] + Vector3{0, 1.3f, 0}, 0.16f, 0.16f, wood));
      look.FarPieces.push_back(pieces.back());
      // Rails need a standing post at both ends: with posts 0, 1 and 3 and a gap at 2, the one
      // span with rails is 0 to 1.
      if (i + 1 < posts.size() && std::isfinite(posts[i + 1].y))
        for (float h : {0.55f, 1.1f})
          pieces.push_back(
              BeamBetween(posts[i] + Vector3{0, h, 0}, posts[i + 1] + Vector3{0, h, 0}, 0.06f, 0.14f, wood));
    }
    MakeCellRenderers(g.Name, nullptr, pieces, true, look);
  }

  void BuildWires(const SceneryGroup& g) {
    static const std::shared_ptr<Mesh> pole = Primitives::Cylinder(0.13f, 7.5f, 8);
    auto wood = Paint(g.MainColor, "TelegraphPole");
    auto wire = Paint(g.SecondColor, "Wire");
    std::vector<CombineInstance> pieces;
    // From afar the poles and their arms: the wires are then far thinner than a pixel.
    CellLook look = CellLookOf("wires");
    const std::vector<Vector3> poles = LinesidePoints(g);
    const Spline& s = *SplineNamed(g.Spline);
    // Finds the track's direction at pole i again, using the same even division as LinesidePoints.
    // This works because gaps keep their place in the list. The arm lies across the line, with a
    // wire 0.7 to each side.
    auto armEnds = [&](size_t i, Vector3& left, Vector3& right) {
      const TrackFrame f =
          FrameAt(s, g.From + (g.To - g.From) * static_cast<float>(i) / std::max<size_t>(1, poles.size() - 1));
      left = poles[i] + Vector3{0, 6.6f, 0} - f.right * 0.7f;
      right = poles[i] + Vector3{0, 6.6f, 0} + f.right * 0.7f;
    };
    for (size_t i = 0; i < poles.size(); ++i) {
      if (!std::isfinite(poles[i].y)) continue;
      pieces.push_back(
          {pole, 0, Matrix4x4::TRS(poles[i] + Vector3{0, 3.25f, 0}, Quaternion::identity(), Vector3::one()), wood});
      Vector3 l, r;
      armEnds(i, l, r);
      // The arm runs a tenth of the wires' distance past each of them, 0.14 on either side, for
      // 1.68 in all.
      pieces.push_back(BeamBetween(l - (r - l) * 0.1f, r + (r - l) * 0.1f, 0.12f, 0.12f, wood));
      // Copies the last two pieces, the pole and its arm, so it has to stay ahead of the wires
      // added below.
      look.FarPieces.insert(look.FarPieces.end(), pieces.end() - 2, pieces.end());
      if (i + 1 >= poles.size() || !std::isfinite(poles[i + 1].y)) continue;
      Vector3 l2, r2;
      armEnds(i + 1, l2, r2);
      // Each wire sags between its poles in a few straight pieces.
      for (auto [a, b] : {std::pair{l, l2}, std::pair{r, r2}}) {
        const int parts = 4;
        Vector3 prev = a;
        for (int k = 1; k <= parts; ++k) {
          const float u = static_cast<float>(k) / parts;
          // A parabola stands in for the hanging wire: the drop is 0 at the poles, 0.375 at a
          // quarter of the span and 0.5 in the middle.
          const Vector3 p = Vector3::Lerp(a, b, u) - Vector3{0, 0.5f * 4.0f * u * (1.0f - u), 0};
          pieces.push_back(BeamBetween(prev, p, 0.03f, 0.03f, wire));
          prev = p;
        }
      }
    }
    MakeCellRenderers(g.Name, nullptr, pieces, false, look);
  }

  // --- sky, sun, cameras ---
  void BuildSkyAndSun() {
    const LevelSky& sky = level_.Sky;
    // These settings belong to the whole program, not to this World, so the level built last
    // decides the fog, ambient light and sky.
    RenderSettings::fog = sky.Fog;
    RenderSettings::fogColor = sky.FogColor;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = sky.FogStart;
    RenderSettings::fogEndDistance = sky.FogEnd;
    RenderSettings::ambientLight = sky.Ambient;
    RenderSettings::skybox = SkyMaterial::MakeGradient(sky.Top, sky.Horizon, sky.Bottom, sky.Exponent);
    RenderSettings::skybox->name = level_.Name + "Sky";

    GameObject* sun = world_.CreateGameObject("Sun");
    sun->SetTag("SunLight");
    // A directional light shines the same everywhere, so the sun needs a rotation but no position.
    sun->transform()->SetEulerAngles(level_.Sun.Rotation);
    Light* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->color = level_.Sun.Tint;
    light->intensity = level_.Sun.Intensity;
    light->shadows = LightShadows::Soft;
  }

  void BuildCameras() {
    for (const LevelCamera& c : level_.Cameras) {
      GameObject* go = world_.CreateGameObject(c.Name);
      go->SetTag(c.Tag);
      go->transform()->SetPosition(c.Position);
      // The position has to be set before this, because the camera is turned from where it stands.
      go->transform()->LookAt(c.LookAt);
      Camera* cam = go->AddComponent<Camera>();
      cam->fieldOfView = c.FieldOfView;
      cam->nearClipPlane = c.Near;
      cam->farClipPlane = c.Far;
      cam->backgroundColor = level_.Sky.Horizon;
    }
  }

  // Leaves a marker on the track, not a train. Its forward is the direction of travel, reversed
  // when the level says the train runs against the spline. Levels without an opposite train get no
  // marker.
  void BuildOppositeTrainStart() {
    if (!level_.OppositeTrain) return;
    const LevelOppositeTrain& o = *level_.OppositeTrain;
    const Spline& s = *SplineNamed(o.Spline);
    const TrackFrame f = FrameAt(s, o.Distance);
    const Vector3 heading = o.Direction == LevelDirection::Forward ? f.tangent : -f.tangent;
    GameObject* go = world_.CreateGameObject("OppositeTrainStart");
    go->transform()->SetPositionAndRotation(f.point, Quaternion::LookRotation(heading, Vector3::up()));
  }

  World& world_;
  // Must stay declared ahead of level_, which is bound to the object this points to; members are
  // initialised in the order of declaration.
  std::shared_ptr<const LevelData> data_;
  const LevelData& level_;
  std::map<std::string, Spline*> splines_;
  std::vector<Spline*> splineList_;
  // The index refers to this vector, so it must not change once Build has made the index.
  std::vector<TrackPiece> pieces_;
  std::unique_ptr<TrackIndex> index_;
  std::vector<Footprint> footprints_;
  // Plain pointers to components of objects in the world; the Builder does not own them.
  std::vector<TrackMeshFeed*> feeds_;
  Terrain* terrain_ = nullptr;
  TerrainMeshFeed* terrainFeed_ = nullptr;
};

}  // namespace

// Height above the terrain's origin, before the track's corridor is cut. Without octaves the
// ground is flat at BaseHeight.
float NaturalGroundHeight(const LevelTerrain& terrain, float worldX, float worldZ) {
  float h = terrain.BaseHeight;
  for (size_t i = 0; i < terrain.Octaves.size(); ++i) {
    const NoiseOctave& o = terrain.Octaves[i];
    // Each octave reads its own part of the noise plane, shifted by the level's seed.
    const float shift = 17.31f * static_cast<float>(terrain.Seed % 1000) + 53.7f * static_cast<float>(i);
    // Noise from 0 to 1 is stretched to -1 to 1, so an octave raises and lowers the ground alike:
    // a value of 0.75 at amplitude 6 adds 3. The seed counts modulo 1000, so seeds 7 and 1007 give
    // the same ground.
    h += o.Amplitude * (2.0f * PerlinNoise(worldX / o.Scale + shift, worldZ / o.Scale - shift) - 1.0f);
  }
  return h;
}

TrackFrame TrackFrameAt(const Spline& spline, float distance) {
  TrackFrame f;
  spline.GetPointAndTangentAtDistance(spline.NormalizeDistance(distance), f.point, f.tangent);
  Vector3 flat{f.tangent.x, 0, f.tangent.z};
  // A tangent that points straight up or down has no heading on the ground, so world forward takes
  // its place.
  flat = flat.sqrMagnitude() > 1e-8f ? flat.normalized() : Vector3::forward();
  // Built from the flattened tangent, so right stays level while tangent keeps the climb. For a
  // track running towards +z it is +x.
  f.right = Vector3::Cross(Vector3::up(), flat);
  return f;
}

// The Builder is gone when this returns; the level data is passed on to the LevelInfo on the root
// object.
GameObject* BuildLevel(World& world, std::shared_ptr<const LevelData> level) {
  return Builder(world, std::move(level)).Build();
}

}  // namespace fp::content
