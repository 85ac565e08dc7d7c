#include "content/scenery/scenery_features.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "content/levels/level_components.h"
#include "content/levels/level_features.h"
#include "content/levels/scenery_meshes.h"
#include "content/levels/state_tally.h"
#include "content/track/feature_check.h"
#include "content/track/trackside_models.h"
#include "game/scenery/culling.h"
#include "game/scenery/lineside_controllers.h"
#include "game/scenery/mesh_merging.h"
#include "game/scenery/pantograph.h"
#include "game/scenery/small_behaviours.h"
#include "game/track/rail_crossing.h"
#include "game/track/signal_switcher.h"
#include "game/train/train_controller.h"
#include "platform/core/state_sections.h"
#include "platform/render/light.h"
#include "platform/render/primitives.h"
#include "platform/render/renderers.h"
#include "platform/spline/track_extrusion.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

namespace {

using nlohmann::json;
using namespace check;

// ---------------------------------------------------------------------------------------------
// Materials and shapes, made once.

struct Kit {
  std::shared_ptr<Material> fence = Paint({0.93f, 0.92f, 0.88f, 1}, "FenceWhite");
  std::shared_ptr<Material> steel = Paint({0.45f, 0.5f, 0.48f, 1}, "MastSteel");
  std::shared_ptr<Material> copper = Paint({0.35f, 0.25f, 0.15f, 1}, "ContactWire");
  std::shared_ptr<Material> concrete = SurfaceMaterial(Surface::Concrete, {0.7f, 0.7f, 0.68f, 1}, "Milepost");
  std::shared_ptr<Material> sign = Paint({0.1f, 0.1f, 0.12f, 1}, "MilepostPlate");
  std::shared_ptr<Material> hay = Paint({0.85f, 0.72f, 0.35f, 1}, "Hay");
  std::shared_ptr<Material> poplar = Paint({0.2f, 0.42f, 0.18f, 1}, "Poplar");
  std::shared_ptr<Material> bark = Paint({0.4f, 0.3f, 0.2f, 1}, "Bark");
  std::shared_ptr<Material> brick = SurfaceMaterial(Surface::Brick, {0.82f, 0.78f, 0.7f, 1}, "MillWalls");
  std::shared_ptr<Material> roof = Paint({0.3f, 0.25f, 0.22f, 1}, "MillRoof");
  std::shared_ptr<Material> sail = Paint({0.92f, 0.9f, 0.85f, 1}, "Sail");
  std::shared_ptr<Material> wood = SurfaceMaterial(Surface::Wood, {0.45f, 0.32f, 0.2f, 1}, "Timber");
  std::shared_ptr<Material> flame = GlowPaint({1.0f, 0.55f, 0.1f, 1}, "Flame");
  std::shared_ptr<Material> ember = GlowPaint({0.9f, 0.2f, 0.05f, 1}, "Embers");
  std::shared_ptr<Material> cloth = Paint({0.8f, 0.1f, 0.12f, 1}, "FlagCloth");
  std::shared_ptr<Material> straw = Paint({0.75f, 0.62f, 0.3f, 1}, "Straw");
  std::shared_ptr<Material> coat = Paint({0.25f, 0.3f, 0.45f, 1}, "Coat");
  std::shared_ptr<Material> radar = Paint({0.9f, 0.9f, 0.88f, 1}, "RadarDish");
  std::shared_ptr<Material> craneBlue = Paint({0.15f, 0.35f, 0.65f, 1}, "HarbourCrane");
  std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  std::shared_ptr<Mesh> cylinder = Primitives::Cylinder(0.5f, 1.0f, 12);
  std::shared_ptr<Mesh> ball = Primitives::Sphere(0.5f, 8, 12);
  std::shared_ptr<Mesh> cone = ConeMesh(0.5f, 1.0f, 10);
};

// The kit is made on the first call, not at program start, and lives until the program ends. The
// builders and the picnic prefab share that one instance.
Kit& Shared() {
  static Kit kit;
  return kit;
}

// Merges the pieces into one mesh in the new object's own space, so a caller can move or turn the
// result afterwards without touching the pieces. With no pieces the object is still made and
// returned, just without a mesh or renderer; callers need no null check for that case.
GameObject* Drawn(World& world, const std::string& name, Transform* parent, const std::vector<CombineInstance>& pieces,
                  bool shadows = true) {
  GameObject* go = world.CreateGameObject(name, parent);
  if (pieces.empty()) return go;
  CombinedMesh m = CombineMeshes(pieces);
  m.mesh->name = name;
  m.mesh->RecalculateBounds();
  go->AddComponent<MeshFilter>()->mesh = m.mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  // CombineMeshes hands back the material list together with the mesh it belongs to, so the two
  // must be set from the same result.
  r->materials = m.materials;
  r->castShadows = shadows;
  return go;
}

// Points along every track and road of the level, sorted into square cells of the map, so that
// a fence post or a mast asks only the few samples around it whether it would stand on a line.
class LineSamples {
 public:
  explicit LineSamples(World& world) {
    for (Spline* s : world.FindObjectsOfType<Spline>()) {
      if (s->length() <= 0.0f) continue;
      for (float d = 0.0f; d <= s->length(); d += kStep) {
        const Vector3 q = s->GetPointAtDistance(d);
        cells_[Key(q.x, q.z)].push_back({q.x, q.z, s});
      }
    }
  }
  // True when a point stands clear of every track and road but `own` by `clearance`.
  bool Clear(const Spline* own, Vector3 p, float clearance) const {
    const int reach = static_cast<int>(std::ceil(clearance / kCell));
    const auto [cx, cz] = Cell(p.x, p.z);
    for (int dx = -reach; dx <= reach; ++dx)
      for (int dz = -reach; dz <= reach; ++dz) {
        auto it = cells_.find(Pack(cx + dx, cz + dz));
        if (it == cells_.end()) continue;
        for (const Sample& q : it->second)
          if (q.line != own && (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z) < clearance * clearance)
            return false;
      }
    return true;
  }

 private:
  // On a straight stretch the nearest sample lies at most 1 unit along the line from the closest
  // point. A place accepted with a clearance of 3.5 is therefore at least about 3.35 from the line
  // between two samples.
  static constexpr float kStep = 2.0f;  // between samples along a line
  static constexpr float kCell = 8.0f;  // side of a cell
  struct Sample {
    float x, z;
    const Spline* line;
  };
  // Floor, not a plain cast, keeps the cells equally wide across zero: x = -1 belongs to cell -1,
  // whereas a cast would round it towards zero and put it in cell 0 with x = 1.
  static std::pair<int, int> Cell(float x, float z) {
    return {static_cast<int>(std::floor(x / kCell)), static_cast<int>(std::floor(z / kCell))};
  }
  // The cell's x index fills the upper 32 bits and its z index the lower 32. The cast to unsigned
  // matters for negative z: -1 becomes 0xFFFFFFFF in the lower half, where a signed value would
  // spread its sign bits over the x half and corrupt it.
  static int64_t Pack(int cx, int cz) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cz); }
  static int64_t Key(float x, float z) {
    const auto [cx, cz] = Cell(x, z);
    return Pack(cx, cz);
  }
  std::unordered_map<int64_t, std::vector<Sample>> cells_;
};

// The height of the ground, from the level's terrain found once.
class Ground {
 public:
  explicit Ground(World& world) {
    GameObject* t = world.Find("Terrain");
    terrain_ = t ? t->GetComponent<Terrain>() : nullptr;
  }
  // Without an object named "Terrain", or without a Terrain component on it, the ground counts as
  // flat at height 0, so the builders still place their objects.
  float At(float x, float z) const { return terrain_ ? terrain_->GetHeight(x, z) : 0.0f; }

 private:
  const Terrain* terrain_ = nullptr;
};

// Compares squared distances on the map, ignoring height. An empty list gives false, so a level
// without signals and crossings rejects no mast here.
bool NearAny(const std::vector<Vector3>& points, Vector3 p, float reach) {
  for (const Vector3& q : points)
    if ((q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z) < reach * reach) return true;
  return false;
}

// Where signals and crossings stand: masts keep clear of them.
std::vector<Vector3> LinesideFurniture(World& world) {
  std::vector<Vector3> out;
  for (SignalWatch* s : world.FindObjectsOfType<SignalWatch>(true)) out.push_back(s->transform()->position());
  for (RailCrossing* c : world.FindObjectsOfType<RailCrossing>(true)) out.push_back(c->transform()->position());
  return out;
}

// Null when nothing carries the "Player" tag or the tagged object has no TrainController.
// BuildFences passes the result on to its controllers as it is.
TrainController* PlayerTrain(World& world) {
  GameObject* p = world.FindWithTag("Player");
  return p ? p->GetComponent<TrainController>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Checks.

void CheckLine(const json& v, const std::string& p, const LevelData& level) {
  // The shared part of a check for anything that runs along a spline. Both ends go through Number
  // before they are compared, because reading a missing key from a const json object with [] is
  // undefined behaviour. A stretch with equal ends is refused, so the builders always get some
  // length to work on.
  SplineOf(v, p, level);
  Number(v, p, "from", 0.0, 1e6, 0.0, true);
  const double to = Number(v, p, "to", 0.0, 1e6, 0.0, true);
  if (to <= v["from"].get<double>()) Fail(Join(p, "to"), "must lie beyond from");
  OneOf(v, p, "side", {"left", "right"}, "right");
}

// The values returned by Number are dropped here; BuildFences reads the JSON again with its own
// fallbacks. The defaults 6, 20 and 100 therefore stand in both places and have to be changed
// together.
void CheckFences(const json& v, const LevelData& level) {
  std::set<std::string> names;
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& f = v[i];
    const std::string p = Item(i);
    ExpectKeys(f, p, {"name", "spline", "from", "to", "side", "offset", "pieceLength", "cullDistance"});
    Unique(names, f, p, "name");
    CheckLine(f, p, level);
    Number(f, p, "offset", 2.5, 50.0, 6.0);
    // The lower bound also protects BuildFences, whose loop advances by this length: a step of
    // zero would never reach the end of the row.
    Number(f, p, "pieceLength", 5.0, 200.0, 20.0);
    Number(f, p, "cullDistance", 1.0, 5000.0, 100.0);
  }
}

// As with the fences, the defaults 3.6, 50, false and 200 are repeated in BuildWires and must stay
// equal to those there. The lower bound on spacing keeps its loop over the mast places moving.
void CheckWires(const json& v, const LevelData& level) {
  std::set<std::string> names;
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& w = v[i];
    const std::string p = Item(i);
    ExpectKeys(w, p, {"name", "spline", "from", "to", "side", "offset", "spacing", "isElectricLines", "cullDistance"});
    Unique(names, w, p, "name");
    CheckLine(w, p, level);
    Number(w, p, "offset", 2.5, 10.0, 3.6);
    Number(w, p, "spacing", 20.0, 80.0, 50.0);
    Bool(w, p, "isElectricLines", false);
    Number(w, p, "cullDistance", 1.0, 5000.0, 200.0);
  }
}

void CheckProps(const json& v, const LevelData& level) {
  std::set<std::string> names;
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& g = v[i];
    const std::string p = Item(i);
    ExpectKeys(g, p,
               {"name", "kind", "rule", "cullDistance", "items", "spline", "from", "to", "spacing", "side", "offset"});
    Unique(names, g, p, "name");
    OneOf(g, p, "kind", {"mileposts", "hayBales", "poplars"}, nullptr);
    OneOf(g, p, "rule", {"distanceCull", "distanceRenderer", "disableWhenClose", "qualityCull"}, nullptr);
    Number(g, p, "cullDistance", 1.0, 5000.0, 200.0);
    if (g.contains("items")) {
      if (!g["items"].is_array()) Fail(Join(p, "items"), "expected a list of [x, z]");
      for (size_t k = 0; k < g["items"].size(); ++k) {
        const json& pt = g["items"][k];
        if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
          Fail(Join(p, "items") + Item(k), "expected [x, z]");
      }
    } else {
      CheckLine(g, p, level);
      Number(g, p, "spacing", 5.0, 1000.0, 100.0);
      Number(g, p, "offset", 2.5, 50.0, 5.0);
    }
  }
}

void CheckTrackCull(const json& v, const LevelData& level) {
  std::set<std::string> lines;
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& c = v[i];
    const std::string p = Item(i);
    ExpectKeys(c, p, {"spline", "margin"});
    SplineOf(c, p, level);
    // One entry per spline: a second one would put another TrackPieces in charge of the same chunk
    // renderers, and the two would switch them against each other.
    if (!lines.insert(c["spline"].get<std::string>()).second) Fail(Join(p, "spline"), "already has its pieces");
    Number(c, p, "margin", 0.0, 5000.0, 350.0);
  }
}

void CheckAnimated(const json& v, const LevelData&) {
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& a = v[i];
    const std::string p = Item(i);
    ExpectKeys(a, p, {"kind", "position", "yaw"});
    OneOf(a, p, "kind",
          {"windmill", "millWheel", "weatherVane", "bonfire", "flag", "scarecrow", "picnic", "radar", "portCrane"},
          nullptr);
    const json& pt = a.value("position", json());
    if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
      Fail(Join(p, "position"), "expected [x, z]");
    Number(a, p, "yaw", -360.0, 360.0, 0.0);
  }
}

// ---------------------------------------------------------------------------------------------
// Fences: pieces of posts and rails, each a child of the row's FenceController.

void BuildFences(World& world, GameObject&, const json& v) {
  // The ground and the line samples are gathered once for all rows, since sampling every spline is
  // far dearer than asking about a single post.
  Kit& k = Shared();
  const Ground ground(world);
  const LineSamples lines(world);
  for (const json& f : v) {
    Spline* line = SplineNamed(world, f["spline"]);
    if (!line) continue;
    GameObject* group = world.CreateGameObject(f["name"].get<std::string>());
    auto* controller = group->AddComponent<FenceController>();
    controller->Trains = PlayerTrain(world);
    controller->CullDistance = f.value("cullDistance", 100.0);
    // The sign turns the frame's right vector to the chosen side: with offset 6 the row runs at +6
    // along it on the right and at -6 on the left.
    const float side = f.value("side", "right") == "left" ? -1.0f : 1.0f;
    const float offset = f.value("offset", 6.0f);
    const float from = f["from"].get<float>(), to = f["to"].get<float>();
    const float pieceLength = f.value("pieceLength", 20.0f);
    int index = 0;
    // Cuts the row into pieces, the last one taking what is left: a row from 0 to 50 with pieces
    // of 20 gives 0 to 20, 20 to 40 and 40 to 50.
    for (float a = from; a < to; a += pieceLength) {
      const float b = std::min(to, a + pieceLength);
      const Frame mid = FrameOn(*line, (a + b) * 0.5f);
      const Vector3 centre = mid.point + mid.right * (side * offset);
      GameObject* piece = world.CreateGameObject("FencePiece" + std::to_string(index++), group->transform());
      // The piece must have its position before the posts are worked out, because their
      // coordinates are taken relative to it. Its origin lies beside the middle of its stretch, at
      // ground height. The piece is not turned, so a plain subtraction is enough to get from world
      // to local.
      piece->transform()->SetPosition({centre.x, ground.At(centre.x, centre.z), centre.z});
      std::vector<CombineInstance> parts;
      // The number of bays, aiming at 2.5 units each: a 20 unit piece gets 8 bays and so 9 posts.
      // At least one bay is kept, since a short remainder of 1 unit would round to 0 and divide by
      // zero in the loop below.
      const int posts = std::max(1, static_cast<int>(std::round((b - a) / 2.5f)));
      Vector3 prev{};
      bool havePrev = false;
      for (int i = 0; i <= posts; ++i) {
        const Frame fr = FrameOn(*line, a + (b - a) * i / posts);
        Vector3 p = fr.point + fr.right * (side * offset);
        // The fence's own spline is left out of the test, so only other tracks and roads open a
        // gap. Clearing havePrev keeps the next standing post from being joined by rails across
        // that gap.
        if (!lines.Clear(line, p, 3.5f)) {
          havePrev = false;  // a gap where a road or another line passes
          continue;
        }
        p.y = ground.At(p.x, p.z);
        const Vector3 local = p - piece->transform()->position();
        // The post starts 0.2 below the ground so that its foot does not show on a slope, and ends
        // 1.2 above it. Each rail follows the ground from one post to the next.
        parts.push_back(BeamBetween(local - Vector3{0, 0.2f, 0}, local + Vector3{0, 1.2f, 0}, 0.12f, 0.12f, k.fence));
        if (havePrev)
          for (float h : {0.5f, 1.0f})
            parts.push_back(BeamBetween(prev + Vector3{0, h, 0}, local + Vector3{0, h, 0}, 0.05f, 0.12f, k.fence));
        prev = local;
        havePrev = true;
      }
      // When every post fell on another line the piece stays in the group as an empty object,
      // without mesh or renderer.
      if (parts.empty()) continue;
      CombinedMesh m = CombineMeshes(parts);
      m.mesh->name = "FencePiece";
      m.mesh->RecalculateBounds();
      piece->AddComponent<MeshFilter>()->mesh = m.mesh;
      piece->AddComponent<MeshRenderer>()->materials = m.materials;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Overhead wires: masts with their cantilevers, and the spans of contact wire, messenger wire and
// droppers between them. The spans hang at the driven engine's wire height.

constexpr float kMastTop = 8.2f;  // above the track line
// How far the messenger wire hangs above the contact wire at the masts. It has to stay larger than
// the 0.9 of sag used in BuildWires, or the messenger would dip through the contact wire in
// mid-span.
constexpr float kMessengerRise = 1.2f;
constexpr float kLowestWire = 5.5f;  // the lowest ElectricWiresOffset of the pantograph engines

// Masts and spans drawn a few at a time: each chunk of them is one child of its group (one draw),
// which the group's rule shows or hides as one by the distance of the chunk's middle piece. A
// line's steel and wire cost a handful of draws where they cost one a piece.
class Chunks {
 public:
  static constexpr size_t kPieces = 3;  // a chunk's pieces: three spans reach about the Medium level's wire distance
  Chunks(World& world, Transform* group, std::string name, std::string meshName)
      : world_(world), group_(group), name_(std::move(name)), meshName_(std::move(meshName)) {}
  // One piece: its parts about `at`, a point in the world.
  void Add(Vector3 at, std::vector<CombineInstance> parts) {
    places_.push_back(at);
    for (CombineInstance& p : parts) {
      p.transform = Matrix4x4::TRS(at, Quaternion::identity(), Vector3::one()) * p.transform;
      parts_.push_back(std::move(p));
    }
    if (places_.size() == kPieces) Flush();
  }
  // Draws the pieces added since the last chunk as one more.
  void Flush() {
    if (places_.empty()) return;
    const Vector3 origin = places_[places_.size() / 2];
    for (CombineInstance& p : parts_)
      p.transform = Matrix4x4::TRS(-origin, Quaternion::identity(), Vector3::one()) * p.transform;
    GameObject* chunk = world_.CreateGameObject(name_ + std::to_string(count_++), group_);
    chunk->transform()->SetLocalPosition(origin - group_->position());
    CombinedMesh m = CombineMeshes(parts_);
    m.mesh->name = meshName_;
    m.mesh->RecalculateBounds();
    chunk->AddComponent<MeshFilter>()->mesh = m.mesh;
    auto* look = chunk->AddComponent<MeshRenderer>();
    look->materials = m.materials;
    // Thin steel and wire leave lines on the ballast that would cost a draw in the shadow map
    // each, as the level's own telegraph poles leave theirs out.
    look->castShadows = false;
    places_.clear();
    parts_.clear();
  }

 private:
  World& world_;
  Transform* group_;
  std::string name_, meshName_;
  std::vector<Vector3> places_;
  std::vector<CombineInstance> parts_;
  int count_ = 0;
};

constexpr float kMastClearance = 3.0f;  // a mast's foot from the centre of any other track or road
constexpr float kPortalReach = 20.0f;   // the widest a portal stands from its track to either foot

// Where the steel that carries a line's wire at one place stands: a mast beside the line on its
// side, or, where another track takes that place (a loop between the main and the opposing line),
// a portal whose feet stand outside the tracks on both sides. None beside a signal or a crossing.
struct MastFeet {
  Vector3 near;         // the mast's foot, or the portal's on the line's side
  Vector3 far;          // the portal's other foot
  bool across = false;  // a portal
};

std::optional<MastFeet> FeetAt(const Frame& f, float side, float offset, const LineSamples& lines,
                               const std::vector<Vector3>& furniture, const Spline* own) {
  const auto stands = [&](Vector3 foot) {
    return lines.Clear(own, foot, kMastClearance) && !NearAny(furniture, foot, 9.0f);
  };
  const auto outward = [&](float towards) -> std::optional<Vector3> {
    for (float o = offset; o <= kPortalReach; o += 0.5f)
      if (const Vector3 foot = f.point + f.right * (towards * o); lines.Clear(own, foot, kMastClearance))
        return NearAny(furniture, foot, 9.0f) ? std::nullopt : std::optional<Vector3>(foot);
    return std::nullopt;
  };
  const Vector3 beside = f.point + f.right * (side * offset);
  if (stands(beside)) return MastFeet{beside, beside, false};
  if (NearAny(furniture, beside, 9.0f)) return std::nullopt;
  const std::optional<Vector3> near = outward(side), far = outward(-side);
  if (!near || !far) return std::nullopt;
  return MastFeet{*near, *far, true};
}

// Where the masts of a stretch stand along its line: every `spacing` from `from` to `to`, each
// moved a little along the line where its own place is taken; and where the straight wire
// between two would pull too far off a curved track between them, one more half way.
constexpr float kMastShift = 12.0f;  // the farthest a mast moves off its place along the line
constexpr float kMaxPullOff = 0.6f;  // the farthest the wire runs from the track's centre

template <typename Feet>
std::vector<std::pair<float, MastFeet>> MastPlaces(const Spline& line, float from, float to, float spacing,
                                                   const Feet& feet) {
  const auto near = [&](float d, float reach) -> std::optional<std::pair<float, MastFeet>> {
    for (float shift = 0.0f; shift <= reach; shift += 2.0f)
      for (float at : {d + shift, d - shift})
        if (std::optional<MastFeet> f = feet(FrameOn(line, at))) return std::pair{at, *f};
    return std::nullopt;
  };
  const auto pullOff = [&](float a, float b) {
    const Vector3 p = FrameOn(line, a).point, q = FrameOn(line, b).point;
    float worst = 0.0f;
    for (float u = 0.25f; u < 1.0f; u += 0.25f) {
      const Vector3 track = FrameOn(line, a + (b - a) * u).point, wire = Vector3::Lerp(p, q, u);
      worst = std::max(worst, std::hypot(track.x - wire.x, track.z - wire.z));
    }
    return worst;
  };
  std::vector<std::pair<float, MastFeet>> out;
  // Between two masts that stand, as many more (halving the span, at most twice) as the curve needs.
  const auto fill = [&](const auto& self, float a, float b, int halvings) -> void {
    if (halvings == 0 || pullOff(a, b) <= kMaxPullOff) return;
    const std::optional<std::pair<float, MastFeet>> middle = near((a + b) * 0.5f, (b - a) * 0.25f);
    if (!middle) return;
    self(self, a, middle->first, halvings - 1);
    out.push_back(*middle);
    self(self, middle->first, b, halvings - 1);
  };
  for (float d = from; d <= to; d += spacing) {
    const std::optional<std::pair<float, MastFeet>> place = near(d, kMastShift);
    if (!place || (!out.empty() && place->first <= out.back().first)) continue;
    if (!out.empty()) fill(fill, out.back().first, place->first, 2);
    out.push_back(*place);
  }
  return out;
}

// A mast and its cantilever out over the track, `over` from the foot to the track's centre.
std::vector<CombineInstance> MastParts(Vector3 over) {
  Kit& k = Shared();
  return {
      BeamBetween({0, -0.5f, 0}, {0, kMastTop, 0}, 0.3f, 0.3f, k.steel),
      BeamBetween({0, kMastTop - 0.6f, 0}, over + Vector3{0, kMastTop - 0.6f, 0}, 0.12f, 0.16f, k.steel),
      BeamBetween({0, kMastTop - 1.8f, 0}, over * 0.8f + Vector3{0, kMastTop - 0.6f, 0}, 0.08f, 0.08f, k.steel),
      // The hanger that carries the wires, down to the lowest wire height of the roster.
      BeamBetween(over + Vector3{0, kMastTop - 0.6f, 0}, over + Vector3{0, kLowestWire, 0}, 0.05f, 0.05f, k.steel),
  };
}

// A portal over several tracks, about its own track's centre `at`: two uprights, the beam across
// under their tops with a lighter chord below it, and the hanger down to its track's wire.
std::vector<CombineInstance> PortalParts(Vector3 at, const MastFeet& feet) {
  Kit& k = Shared();
  const Vector3 a = feet.near - at, b = feet.far - at;
  const Vector3 top{0, kMastTop - 0.6f, 0}, chord{0, kMastTop - 1.4f, 0};
  return {
      BeamBetween(a + Vector3{0, -0.5f, 0}, a + Vector3{0, kMastTop, 0}, 0.3f, 0.3f, k.steel),
      BeamBetween(b + Vector3{0, -0.5f, 0}, b + Vector3{0, kMastTop, 0}, 0.3f, 0.3f, k.steel),
      BeamBetween(a + top, b + top, 0.2f, 0.24f, k.steel),
      BeamBetween(a + chord, b + chord, 0.08f, 0.08f, k.steel),
      BeamBetween(top, Vector3{0, kLowestWire, 0}, 0.05f, 0.05f, k.steel),
  };
}

void BuildWires(World& world, GameObject&, const json& v) {
  Kit& k = Shared();
  const LineSamples lines(world);
  const std::vector<Vector3> furniture = LinesideFurniture(world);
  for (const json& w : v) {
    Spline* line = SplineNamed(world, w["spline"]);
    if (!line) continue;
    const std::string name = w["name"];
    const float side = w.value("side", "right") == "left" ? -1.0f : 1.0f;
    const float offset = w.value("offset", 3.6f);
    const float spacing = w.value("spacing", 50.0f);
    const float from = w["from"].get<float>(), to = w["to"].get<float>();
    const double cull = w.value("cullDistance", 200.0);
    const bool electric = w.value("isElectricLines", false);

    GameObject* masts = world.CreateGameObject(name + " Masts");
    auto* mastRule = masts->AddComponent<ElectricalWireController>();
    mastRule->CullDistance = cull;
    mastRule->IsElectricLines = electric;
    GameObject* wires = world.CreateGameObject(name + " Wires");
    auto* wireRule = wires->AddComponent<ElectricalWireController>();
    wireRule->CullDistance = cull;
    wireRule->IsElectricLines = electric;
    wires->AddComponent<ElectricalWirePositioner>();

    auto* contact = wires->AddComponent<ContactWire>();

    Chunks mastChunks(world, masts->transform(), "Masts", "Mast");
    Chunks spanChunks(world, wires->transform(), "Spans", "Span");
    int stagger = 1;
    Vector3 prevWire{};
    bool havePrev = false;
    for (const auto& [d, feet] : MastPlaces(*line, from, to, spacing, [&](const Frame& f) {
           return FeetAt(f, side, offset, lines, furniture, line);
         })) {
      const Frame f = FrameOn(*line, d);
      // A mast stands at its foot; a portal at its track, its feet either side of the tracks.
      if (feet.across)
        mastChunks.Add(f.point, PortalParts(f.point, feet));
      else
        mastChunks.Add(feet.near, MastParts(f.point - feet.near));

      // The contact wire zig-zags a little either side of the centre so that it wears the pan evenly.
      stagger = -stagger;
      const Vector3 wire = f.point + f.right * (0.2f * stagger);
      if (havePrev) {
        contact->Add(prevWire - wires->transform()->position(), wire - wires->transform()->position());
        const Vector3 mid = (prevWire + wire) * 0.5f;
        const Vector3 a = prevWire - mid, b = wire - mid;
        std::vector<CombineInstance> spanParts = {BeamBetween(a, b, 0.04f, 0.04f, k.copper)};
        const int pieces = 6;
        Vector3 prevMessenger = a + Vector3{0, kMessengerRise, 0};
        for (int s = 1; s <= pieces; ++s) {
          const float u = static_cast<float>(s) / pieces;
          const Vector3 contactPoint = Vector3::Lerp(a, b, u);
          const Vector3 messenger = contactPoint + Vector3{0, kMessengerRise - 0.9f * 4.0f * u * (1.0f - u), 0};
          spanParts.push_back(BeamBetween(prevMessenger, messenger, 0.035f, 0.035f, k.copper));
          if (s < pieces) spanParts.push_back(BeamBetween(contactPoint, messenger, 0.02f, 0.02f, k.copper));
          prevMessenger = messenger;
        }
        spanChunks.Add(mid, std::move(spanParts));
      }
      prevWire = wire;
      havePrev = true;
    }
    mastChunks.Flush();
    spanChunks.Flush();
  }
}

// ---------------------------------------------------------------------------------------------
// A looped line drawn as four pieces. The pieces run between the places along the loop where the
// set of drawn pieces changes, each reaching `margin` further at both ends, so that the train
// always has that much of its line drawn ahead and behind; the track's own chunks draw them, a
// chunk while any piece that covers it is drawn.

constexpr std::array<float, 5> kPieceCuts{0.0f, 0.2f, 0.45f, 0.7f, 1.0f};

// Turns the on and off state of the four pieces, kept by TrackCull, into the on and off state of
// the track chunks that are really drawn. Chunks and Covered are parallel lists filled by
// BuildTrackCull: entry i of one belongs to entry i of the other.
class TrackPieces : public Component {
 public:
  FP_COMPONENT(TrackPieces)
  Handle<TrackCull> Cull;                  // the rule that switches the pieces
  std::vector<Handle<GameObject>> Chunks;  // the line's track chunks
  std::vector<unsigned> Covered;           // per chunk, the pieces (bits) that cover it
  int ChunksDrawn = 0;                     // chunks drawn after the last frame
  void Start() override {
    // A follower that was already set is kept. Without a player's train the field stays empty, and
    // the state dump then leaves out the train's spline and place.
    TrackCull* cull = Cull.get();
    if (cull && !cull->TrainFollower)
      if (TrainController* train = FindPlayerTrain()) cull->TrainFollower = train->SplineWalkerNew;
  }
  void LateUpdate() override {
    const TrackCull* cull = Cull.get();
    if (!cull) return;
    // One bit per piece whose renderer is on. With pieces 0 and 3 on, the mask is 1 + 8 = 9: a
    // chunk whose Covered is 8 is drawn, while one with 2, covered by piece 1 alone, is not.
    unsigned drawn = 0;
    for (size_t k = 0; k < cull->Tracks.size(); ++k)
      if (const GameObject* piece = cull->Tracks[k].get())
        if (const Renderer* r = piece->GetComponent<Renderer>(); r && r->enabled()) drawn |= 1u << k;
    ChunksDrawn = 0;
    for (size_t i = 0; i < Chunks.size() && i < Covered.size(); ++i) {
      GameObject* chunk = Chunks[i].get();
      Renderer* r = chunk ? chunk->GetComponent<Renderer>() : nullptr;
      if (!r) continue;
      const bool on = (Covered[i] & drawn) != 0;
      // The renderer is written to only when its state changes, which on most frames leaves the
      // chunks untouched.
      if (r->enabled() != on) r->SetEnabled(on);
      ChunksDrawn += on;
    }
  }
};

// Makes the four switches for a line and works out once which of them cover each chunk, so that
// TrackPieces has only bit masks to compare per frame.
void BuildTrackCull(World& world, GameObject&, const json& v) {
  for (const json& c : v) {
    Spline* line = SplineNamed(world, c["spline"]);
    auto* feed = line ? line->GetComponent<TrackMeshFeed>() : nullptr;
    auto* extrusion = line ? line->GetComponent<TrackExtrusion>() : nullptr;
    // Also catches a spline that was not found: feed is then null and the test stops before line
    // is used. A length of zero has to be refused because the margin is divided by it below.
    if (!feed || !extrusion || line->length() <= 0.0f) continue;
    // The chunk objects are needed now, to be matched with the extrusion's chunks, so they are
    // made here if the feed has not yet done so.
    if (feed->chunkObjects().empty()) feed->Feed();
    GameObject* group = world.CreateGameObject(line->gameObject()->name + " Pieces");
    auto* cull = group->AddComponent<TrackCull>();
    cull->Loop = line;
    for (size_t k = 0; k < cull->Tracks.size(); ++k) {
      // A piece is a switch: its renderer has no mesh of its own, the chunks it covers draw it.
      GameObject* piece = world.CreateGameObject("TrackPiece" + std::to_string(k), group->transform());
      piece->AddComponent<MeshRenderer>();
      cull->Tracks[k] = piece;
    }
    auto* pieces = group->AddComponent<TrackPieces>();
    pieces->Cull = cull;
    // The cuts are fractions of the line, so the margin is turned into one too: 350 units on a
    // line of 3500 become 0.1.
    const float margin = c.value("margin", 350.0f) / line->length();
    const std::vector<TrackExtrusion::Chunk>& chunks = extrusion->chunks();
    for (size_t i = 0; i < feed->chunkObjects().size() && i < chunks.size(); ++i) {
      const float from = line->DistanceToRelative(chunks[i].from), to = line->DistanceToRelative(chunks[i].to);
      // Example with a margin of 0.1 on a closed loop: a chunk from 0.95 to 0.97 lies in piece 3,
      // which reaches from 0.6 to 1.1. Shifted by -1 it becomes -0.05 to -0.03 and also lies in
      // piece 0, from -0.1 to 0.3. The mask is 1 + 8 = 9. On an open line the shifts are ignored
      // and only piece 3 would count.
      unsigned covered = 0;
      for (size_t k = 0; k < 4; ++k) {
        const float a = kPieceCuts[k] - margin, b = kPieceCuts[k + 1] + margin;
        // Around the loop's joint a piece reaches over to the other end.
        for (float shift : {-1.0f, 0.0f, 1.0f})
          if ((shift == 0.0f || line->closed()) && to + shift >= a && from + shift <= b) covered |= 1u << k;
      }
      pieces->Chunks.push_back(feed->chunkObjects()[i]);
      pieces->Covered.push_back(covered);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Prop groups.

std::vector<CombineInstance> PropModel(const std::string& kind) {
  Kit& k = Shared();
  if (kind == "mileposts")
    return {SizedPiece(k.box, {0, 0.55f, 0}, {0.25f, 1.1f, 0.25f}, k.concrete),
            SizedPiece(k.box, {0, 1.0f, 0}, {0.5f, 0.35f, 0.06f}, k.sign)};
  if (kind == "hayBales")
    return {SizedPiece(k.cylinder, {0, 0.7f, 0}, {1.4f, 1.2f, 1.4f}, k.hay, Quaternion::Euler(0, 0, 90)),
            SizedPiece(k.cylinder, {1.5f, 0.7f, 0.3f}, {1.4f, 1.2f, 1.4f}, k.hay, Quaternion::Euler(0, 20, 90))};
  // A tall thin poplar.
  return {SizedPiece(k.cylinder, {0, 1.5f, 0}, {0.4f, 3.0f, 0.4f}, k.bark),
          SizedPiece(k.ball, {0, 7.5f, 0}, {2.6f, 11.0f, 2.6f}, k.poplar)};
}

void BuildProps(World& world, GameObject&, const json& v) {
  const Ground ground(world);
  const LineSamples lines(world);
  for (const json& g : v) {
    std::vector<Vector3> places;
    // Listed places are used exactly as written, without the test against tracks and roads that
    // places along a spline go through.
    if (g.contains("items")) {
      for (const json& pt : g["items"]) {
        const float x = pt[0], z = pt[1];
        places.push_back({x, ground.At(x, z), z});
      }
    } else if (Spline* line = SplineNamed(world, g["spline"])) {
      const float side = g.value("side", "right") == "left" ? -1.0f : 1.0f;
      // The end is included: from 0 to 1000 with spacing 100 gives up to 11 items.
      for (float d = g["from"].get<float>(); d <= g["to"].get<float>(); d += g.value("spacing", 100.0f)) {
        const Frame f = FrameOn(*line, d);
        Vector3 p = f.point + f.right * (side * g.value("offset", 5.0f));
        if (!lines.Clear(line, p, 3.0f)) continue;
        p.y = ground.At(p.x, p.z);
        places.push_back(p);
      }
    }
    const std::string kind = g["kind"];
    GameObject* group = world.CreateGameObject(g["name"].get<std::string>());
    // The kind's pieces are put together once and used for all items of the group; each item still
    // gets a merged mesh of its own from Drawn.
    const std::vector<CombineInstance> look = PropModel(kind);
    int i = 0;
    for (const Vector3& p : places) {
      GameObject* item = Drawn(world, kind + std::to_string(i), group->transform(), look);
      item->transform()->SetPosition(p);
      // Turns the items 0, 37, 74 degrees and so on, so that neighbours do not look alike; as 37
      // and 360 share no factor, an angle returns only after 360 items. The counter advances here,
      // after the name has used it, so names and angles go by the same number.
      item->transform()->SetRotation(Quaternion::Euler(0, 37.0f * static_cast<float>(i++), 0));
    }
    // The rule decides which component governs the group. The last branch is "qualityCull", the
    // only other value that CheckProps admits, and it makes no use of cullDistance. Components go
    // on after the items have been placed, as the choice of the first child below requires.
    const std::string rule = g["rule"];
    const double cull = g.value("cullDistance", 200.0);
    if (rule == "distanceCull") {
      group->AddComponent<DistanceCull>()->CullDistance = cull;
    } else if (rule == "disableWhenClose") {
      auto* c = group->AddComponent<DisableWhenClose>();
      c->CullDistance = cull;
      if (GameObject* player = world.FindWithTag("Player")) c->Player = player;
    } else if (rule == "distanceRenderer") {
      auto* c = group->AddComponent<DistanceRenderer>();
      c->CullDistance = cull;
      // The group counts from its first item: a cluster that stands together, drawn as one mesh.
      c->MyPosition = group->transform()->childCount() ? group->transform()->GetChild(0)->gameObject() : group;
      group->AddComponent<CombineMesh>();
    } else {
      // Optional detail that stays whole or goes whole: drawn as one mesh while it stays, and
      // removed with its group on the levels that drop it.
      group->AddComponent<QualityCull>();
      group->AddComponent<CombineMesh>();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Animated objects.

// A lamp or fire lights its surroundings only while the train is near: a point light anywhere in
// view costs every lit pixel of the frame, and from afar the glow of the flames says enough.
class LightNearTrain : public Component {
 public:
  FP_COMPONENT(LightNearTrain)
  float Reach = 150.0f;  // the light is on within this distance of the player's train
  void Update() override {
    // The player is looked up anew on each update, so the light follows whichever object carries
    // the tag at the time. Without a player or a light nothing is changed.
    Light* light = GetComponent<Light>();
    GameObject* player = GameObject::FindWithTag("Player");
    if (!light || !player) return;
    const bool on = Vector3::Distance(player->transform()->position(), transform()->position()) <= Reach;
    if (light->enabled() != on) light->SetEnabled(on);
  }
};

GameObject* Windmill(World& world, Transform* root) {
  Kit& k = Shared();
  Drawn(world, "Tower", root,
        {SizedPiece(k.cylinder, {0, 5.0f, 0}, {5.0f, 10.0f, 5.0f}, k.brick),
         SizedPiece(k.cone, {0, 10.0f, 0}, {5.6f, 3.0f, 5.6f}, k.roof)});
  GameObject* sails = world.CreateGameObject("Sails", root);
  sails->transform()->SetLocalPosition({0, 10.0f, -3.0f});
  // Four jointed blades of one material, drawn at once as one skinned mesh.
  for (int b = 0; b < 4; ++b) {
    GameObject* blade = Drawn(world, "Blade" + std::to_string(b), sails->transform(),
                              {SizedPiece(k.box, {0, 4.0f, 0}, {0.25f, 8.0f, 0.2f}, k.sail),
                               SizedPiece(k.box, {0.8f, 4.6f, 0}, {1.4f, 6.5f, 0.05f}, k.sail)});
    blade->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90.0f * b));
  }
  sails->AddComponent<MeshMerger>();
  sails->AddComponent<Muehlenrad>();
  return sails;
}

void BuildAnimated(World& world, GameObject&, const json& v) {
  Kit& k = Shared();
  const Ground ground(world);
  GameObject* all = world.CreateGameObject("Animated Scenery");
  int i = 0;
  for (const json& a : v) {
    const std::string kind = a["kind"];
    const float x = a["position"][0], z = a["position"][1];
    GameObject* root = world.CreateGameObject(kind + std::to_string(i++), all->transform());
    // Drawn near the train only; the wheels and fires keep going out of sight.
    auto* cull = root->AddComponent<DistanceRenderer>();
    cull->MyPosition = root;
    cull->CullDistance = 300.0;
    root->transform()->SetPosition({x, ground.At(x, z), z});
    root->transform()->SetRotation(Quaternion::Euler(0, a.value("yaw", 0.0f), 0));
    Transform* t = root->transform();
    if (kind == "windmill") {
      Windmill(world, t);
    } else if (kind == "millWheel") {
      Drawn(world, "Mill", t,
            {SizedPiece(k.box, {0, 3.0f, 0}, {8, 6, 6}, k.brick),
             SizedPiece(k.box, {0, 6.3f, 0}, {8.4f, 0.6f, 6.4f}, k.roof)});
      GameObject* wheel = world.CreateGameObject("Wheel", t);
      wheel->transform()->SetLocalPosition({0, 2.6f, -3.6f});
      std::vector<CombineInstance> spokes = {
          SizedPiece(k.cylinder, {0, 0, 0}, {5.0f, 0.6f, 5.0f}, k.wood, Quaternion::Euler(90, 0, 0))};
      for (int s = 0; s < 8; ++s)
        spokes.push_back(
            SizedPiece(k.box, {0, 0, -0.1f}, {0.25f, 5.6f, 0.8f}, k.wood, Quaternion::Euler(0, 0, 22.5f * s)));
      Drawn(world, "Paddles", wheel->transform(), spokes);
      wheel->AddComponent<Muehlenrad>();
    } else if (kind == "weatherVane") {
      Drawn(world, "Pole", t, {SizedPiece(k.cylinder, {0, 3.0f, 0}, {0.15f, 6.0f, 0.15f}, k.steel)});
      GameObject* vane =
          Drawn(world, "Vane", t,
                {SizedPiece(k.box, {0, 0, 0.4f}, {0.05f, 0.5f, 1.6f}, k.steel),
                 SizedPiece(k.cone, {0, 0, -0.6f}, {0.3f, 0.5f, 0.3f}, k.steel, Quaternion::Euler(-90, 0, 0))});
      vane->transform()->SetLocalPosition({0, 6.1f, 0});
      vane->AddComponent<SlowlyRotate>();
    } else if (kind == "bonfire") {
      Drawn(world, "Logs", t,
            {SizedPiece(k.box, {0, 0.2f, 0}, {1.8f, 0.3f, 0.3f}, k.wood, Quaternion::Euler(0, 30, 0)),
             SizedPiece(k.box, {0, 0.2f, 0}, {1.8f, 0.3f, 0.3f}, k.wood, Quaternion::Euler(0, -40, 0)),
             SizedPiece(k.ball, {0, 0.3f, 0}, {1.2f, 0.3f, 1.2f}, k.ember)},
            false);
      Drawn(world, "Flames", t,
            {SizedPiece(k.cone, {0, 0.3f, 0}, {0.9f, 1.6f, 0.9f}, k.flame),
             SizedPiece(k.cone, {0.3f, 0.3f, 0.2f}, {0.5f, 1.1f, 0.5f}, k.flame)},
            false);
      GameObject* glow = world.CreateGameObject("FireLight", t);
      glow->transform()->SetLocalPosition({0, 1.2f, 0});
      auto* light = glow->AddComponent<Light>();
      light->color = {1.0f, 0.6f, 0.25f, 1};
      light->intensity = 6.0f;
      light->range = 6.0f;
      glow->AddComponent<LightNearTrain>();
      auto* flicker = glow->AddComponent<FlameFlicker>();
      flicker->light = light;
      flicker->minPower = 4.5f;
      flicker->maxPower = 7.0f;
    } else if (kind == "flag") {
      Drawn(world, "Flagpole", t, {SizedPiece(k.cylinder, {0, 4.0f, 0}, {0.12f, 8.0f, 0.12f}, k.steel)});
      // The cloth is laid out at the pole's foot corner, as the flag's own shift expects.
      GameObject* cloth =
          Drawn(world, "Flag", nullptr, {SizedPiece(k.box, {0, 7.2f, 0.9f}, {0.03f, 1.1f, 1.8f}, k.cloth)});
      cloth->transform()->SetPosition(root->transform()->position() - Vector3{6.5f, 0, 7.0f});
      cloth->transform()->SetParent(t, true);
      cloth->AddComponent<FlagOffset>();
    } else if (kind == "scarecrow") {
      GameObject* figure = Drawn(world, "Scarecrow", t,
                                 {SizedPiece(k.cylinder, {0, 1.0f, 0}, {0.1f, 2.0f, 0.1f}, k.wood),
                                  SizedPiece(k.box, {0, 1.6f, 0}, {1.6f, 0.1f, 0.1f}, k.wood),
                                  SizedPiece(k.box, {0, 1.45f, 0}, {0.6f, 0.7f, 0.35f}, k.coat),
                                  SizedPiece(k.ball, {0, 2.05f, 0}, {0.4f, 0.45f, 0.4f}, k.straw),
                                  SizedPiece(k.cone, {0, 2.25f, 0}, {0.7f, 0.3f, 0.7f}, k.straw)});
      auto* look = figure->AddComponent<LookAt>();
      if (GameObject* player = world.FindWithTag("Player")) look->Target = player;
    } else if (kind == "radar") {
      // The airfield's surveillance radar: a lattice mast and its antenna sweeping round.
      Drawn(world, "RadarMast", t,
            {SizedPiece(k.box, {0, 5.0f, 0}, {1.2f, 10.0f, 1.2f}, k.steel),
             SizedPiece(k.box, {0, 10.2f, 0}, {2.4f, 0.4f, 2.4f}, k.steel)});
      GameObject* antenna = Drawn(world, "Antenna", t,
                                  {SizedPiece(k.box, {0, 0.9f, 0.3f}, {6.0f, 1.6f, 0.2f}, k.radar),
                                   SizedPiece(k.box, {0, 0.3f, 0}, {0.5f, 0.6f, 0.5f}, k.steel)});
      antenna->transform()->SetLocalPosition({0, 10.4f, 0});
      antenna->AddComponent<SlowlyRotate>();
    } else if (kind == "portCrane") {
      // A harbour crane on its portal, its jib slewing slowly over the quay.
      std::vector<CombineInstance> portal;
      for (float x : {-3.5f, 3.5f})
        for (float z : {-3.5f, 3.5f})
          portal.push_back(SizedPiece(k.box, {x, 5.0f, z}, {0.6f, 10.0f, 0.6f}, k.craneBlue));
      portal.push_back(SizedPiece(k.box, {0, 10.3f, 0}, {8.0f, 0.8f, 8.0f}, k.craneBlue));
      Drawn(world, "Portal", t, portal);
      GameObject* jib = Drawn(world, "Jib", t,
                              {SizedPiece(k.box, {0, 2.0f, 0}, {3.0f, 4.0f, 3.0f}, k.craneBlue),
                               SizedPiece(k.box, {0, 3.0f, 9.0f}, {0.8f, 0.8f, 20.0f}, k.craneBlue),
                               SizedPiece(k.box, {0, 3.0f, -4.0f}, {1.6f, 1.6f, 3.0f}, k.steel),
                               SizedPiece(k.box, {0, -1.5f, 18.0f}, {0.08f, 9.0f, 0.08f}, k.steel)});
      jib->transform()->SetLocalPosition({0, 10.7f, 0});
      jib->AddComponent<SlowlyRotate>();
    } else if (kind == "picnic") {
      auto* spawner = root->AddComponent<ObjectSpawner>();
      spawner->Prefab = [](World& w) {
        Kit& kk = Shared();
        return Drawn(w, "PicnicTable", nullptr,
                     {SizedPiece(kk.box, {0, 0.75f, 0}, {1.8f, 0.08f, 0.8f}, kk.wood),
                      SizedPiece(kk.box, {0, 0.45f, 0.7f}, {1.8f, 0.06f, 0.3f}, kk.wood),
                      SizedPiece(kk.box, {0, 0.45f, -0.7f}, {1.8f, 0.06f, 0.3f}, kk.wood),
                      SizedPiece(kk.box, {0.7f, 0.37f, 0}, {0.08f, 0.75f, 1.6f}, kk.wood),
                      SizedPiece(kk.box, {-0.7f, 0.37f, 0}, {0.08f, 0.75f, 1.6f}, kk.wood)});
      };
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The state dump: every group that one of the rules keeps.

json GroupState(GameObject* go, const char* kind) {
  Transform* t = go->transform();
  int active = 0, drawn = 0;
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* c = t->GetChild(i)->gameObject();
    if (!c->activeSelf()) continue;
    ++active;
    if (Renderer* r = c->GetComponent<Renderer>(); r && r->enabled()) ++drawn;
  }
  return {{"Name", go->name},
          {"Kind", kind},
          {"Children", t->childCount()},
          {"ActiveChildren", active},
          {"DrawnChildren", drawn}};
}

// A pantograph's head against the contact wire over it.
json PantographState(PantographLift& p) {
  Transform* t = p.transform();
  Transform* body = t->parent();
  Transform* vehicle = body ? body->parent() : nullptr;
  Transform* train = t;
  while (train->parent()) train = train->parent();
  const Vector3 head = t->TransformPoint({0, p.Height, 0});
  const std::optional<float> wire = p.WireOver();
  const json wireY = wire ? json(*wire) : json(nullptr);
  const StateTally* tally = p.GetComponent<StateTally>();
  return {{"Name", t->gameObject()->name},
          {"Vehicle", vehicle ? vehicle->gameObject()->name : std::string()},
          {"Train", train->gameObject()->name},
          {"Active", t->gameObject()->activeInHierarchy()},
          {"UnderWire", p.UnderWire},
          {"FramesUnderWire", tally ? json(tally->FramesOn) : json(nullptr)},
          {"FramesWithoutWire", tally ? json(tally->FramesOff) : json(nullptr)},
          {"Height", t->localPosition().y + p.Height},
          {"WireHeight", p.WireHeight},
          {"HeadY", head.y},
          {"ContactWireY", wireY}};
}

json SceneryState(World& world) {
  json groups = json::array();
  for (FenceController* c : world.FindObjectsOfType<FenceController>(true)) {
    json g = GroupState(c->gameObject(), "FenceController");
    g["CullDistance"] = c->CullDistance;
    groups.push_back(g);
  }
  for (ElectricalWireController* c : world.FindObjectsOfType<ElectricalWireController>(true)) {
    json g = GroupState(c->gameObject(), "ElectricalWireController");
    g["CullDistance"] = c->CullDistance;
    g["IsElectricLines"] = c->IsElectricLines;
    if (ElectricalWirePositioner* p = c->GetComponent<ElectricalWirePositioner>()) {
      g["WireHeight"] = c->transform()->position().y - p->splineY;
      g["splineY"] = p->splineY;
    }
    groups.push_back(g);
  }
  for (DistanceCull* c : world.FindObjectsOfType<DistanceCull>(true)) {
    json g = GroupState(c->gameObject(), "DistanceCull");
    g["CullDistance"] = c->CullDistance;
    groups.push_back(g);
  }
  for (DistanceRenderer* c : world.FindObjectsOfType<DistanceRenderer>(true)) {
    json g = GroupState(c->gameObject(), "DistanceRenderer");
    g["CullDistance"] = c->CullDistance;
    g["culled"] = c->culled;
    groups.push_back(g);
  }
  for (DisableWhenClose* c : world.FindObjectsOfType<DisableWhenClose>(true)) {
    json g = GroupState(c->gameObject(), "DisableWhenClose");
    g["CullDistance"] = c->CullDistance;
    groups.push_back(g);
  }
  for (QualityCull* c : world.FindObjectsOfType<QualityCull>(true)) {
    json g = GroupState(c->gameObject(), "QualityCull");
    g["performanceLevel"] = c->performanceLevel;
    g["enabled"] = c->enabled();
    groups.push_back(g);
  }
  for (TrackCull* c : world.FindObjectsOfType<TrackCull>(true)) {
    json g = GroupState(c->gameObject(), "TrackCull");
    json pieces = json::array();
    for (const auto& piece : c->Tracks) {
      const Renderer* r = piece ? piece->GetComponent<Renderer>() : nullptr;
      pieces.push_back(r && r->enabled());
    }
    g["Pieces"] = pieces;
    if (const TrackPieces* t = c->GetComponent<TrackPieces>()) {
      g["Chunks"] = t->Chunks.size();
      g["ChunksDrawn"] = t->ChunksDrawn;
    }
    if (const SplineFollower* f = c->TrainFollower.get()) {
      g["TrainSpline"] = f->spline() ? json(f->spline()->gameObject()->name) : json(nullptr);
      g["t"] = f->spline() ? f->spline()->DistanceToRelative(f->position()) : 0.0f;
    }
    groups.push_back(g);
  }
  json animated = json::array();
  for (Muehlenrad* m : world.FindObjectsOfType<Muehlenrad>())
    animated.push_back({{"Name", m->gameObject()->name}, {"zrot", m->zrot}});
  for (FlameFlicker* f : world.FindObjectsOfType<FlameFlicker>())
    animated.push_back(
        {{"Name", f->gameObject()->name}, {"intensity", f->light ? json(f->light->intensity) : json(nullptr)}});
  // The level's scenery cells and merged props, counted rather than listed: there are hundreds.
  int combined = 0, combinedPieces = 0, combinedDrawn = 0;
  for (CombineMesh* c : world.FindObjectsOfType<CombineMesh>(true)) {
    ++combined;
    combinedPieces += c->MergedPieces;
    const Renderer* r = c->GetComponent<Renderer>();
    combinedDrawn += r && r->enabled() && c->gameObject()->activeInHierarchy();
  }
  const std::vector<MeshMerger*> mergers = world.FindObjectsOfType<MeshMerger>(true);
  const json merged = {{"CombineMesh", combined},
                       {"MergedPieces", combinedPieces},
                       {"Drawn", combinedDrawn},
                       {"MeshMerger", mergers.size()}};
  json pantographs = json::array();
  for (PantographLift* p : world.FindObjectsOfType<PantographLift>()) pantographs.push_back(PantographState(*p));
  if (groups.empty() && animated.empty() && pantographs.empty() && combined == 0) return nullptr;
  return {{"Groups", groups}, {"Animated", animated}, {"Pantographs", pantographs}, {"Merged", merged}};
}

}  // namespace

void InstallScenery() {
  // After the lineside furniture (5), which the masts keep clear of.
  constexpr int kAfterLineside = 6;
  RegisterLevelFeature({"fences", [](const json& v, const LevelData& l) { return Checked([&] { CheckFences(v, l); }); },
                        BuildFences, kAfterLineside});
  RegisterLevelFeature({"overheadWires",
                        [](const json& v, const LevelData& l) { return Checked([&] { CheckWires(v, l); }); },
                        BuildWires, kAfterLineside});
  RegisterLevelFeature({"propGroups",
                        [](const json& v, const LevelData& l) { return Checked([&] { CheckProps(v, l); }); },
                        BuildProps, kAfterLineside});
  RegisterLevelFeature({"trackCull",
                        [](const json& v, const LevelData& l) { return Checked([&] { CheckTrackCull(v, l); }); },
                        BuildTrackCull, kAfterLineside});
  RegisterLevelFeature({"animated",
                        [](const json& v, const LevelData& l) { return Checked([&] { CheckAnimated(v, l); }); },
                        BuildAnimated, kAfterLineside});
  RegisterStateSection("scenery", SceneryState);
}

}  // namespace fp::content
