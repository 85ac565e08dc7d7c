/*
 * Checks a level's prop groups and subway entry, then builds them into the world. The checks work
 * on the level data alone and report the first fault as text; the builders read the same JSON with
 * few tests of their own, so they rely on the checks having passed. One builder object handles the
 * whole prop list in a set order: shape and paint the ground, build structures and point props,
 * then grow plants. Placement is shared through lists of occupied circles and water rectangles, so
 * whatever is built earlier takes its spot from what comes later.
 */
#include "content/props/props_feature.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/scenery_lod.h"
#include "content/props/prop_models.h"
#include "content/props/vegetation.h"
#include "game/train/train_controller.h"
#include "platform/core/state_sections.h"
#include "platform/math/random.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

namespace {

using nlohmann::json;

// Kinds that follow a stretch of spline and share one set of fields in CheckGroup. A cover is
// checked like the others, but Build handles it in the ground pass and skips it when the
// structures are made.
const char* const kLineKinds[] = {"trestle", "viaduct", "tunnelLights", "undergroundHall", "cover"};

// Compares text, not pointers, because k is a std::string. CheckGroup and Build both choose their
// branch with it, so a new line kind needs an entry in the list as well as a branch in BuildLine.
bool IsLineKind(const std::string& k) {
  for (const char* l : kLineKinds)
    if (k == l) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Checking.

struct Bad {
  // Thrown at the first fault and caught in CheckProps or CheckSubway, which join the two parts as
  // "path: message". An empty path stands for the feature value as a whole.
  std::string path, message;
};

// Stream formatting drops trailing zeros, so a limit reads "12" in a message where std::to_string
// would give "12.000000".
std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// A JSON value with its path inside the feature, for messages.
struct Field {
  // A reference, not a copy: a Field must not outlive the JSON document it looks into.
  const json& v;
  std::string path;

  // Marked noreturn so that the checks can go on after a failed test as if the value were good,
  // with no else branch.
  [[noreturn]] void Fail(const std::string& m) const { throw Bad{path, m}; }
  bool Has(const char* k) const { return v.contains(k); }
  // Steps into a required member. A missing one is reported under the member's own path, for
  // example "[2].radius: missing", not under its parent's. Optional members are tested with Has
  // first.
  Field At(const char* k) const {
    if (!v.contains(k)) throw Bad{path + "." + k, "missing"};
    return {v.at(k), path + "." + k};
  }
  // Both limits are inclusive. Callers use the returned float for comparisons between fields, such
  // as far against near.
  float Number(float lo, float hi) const {
    if (!v.is_number()) Fail("expected a number");
    // Read as a double and tested before narrowing: a value like 1e300 does not fit a float, so
    // the range test has to come first.
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) Fail("expected a number from " + Num(lo) + " to " + Num(hi));
    return static_cast<float>(d);
  }
  // An empty string is refused like a wrong type, so callers may use the result as a name without
  // testing it again.
  std::string String() const {
    if (!v.is_string() || v.get<std::string>().empty()) Fail("expected a non-empty string");
    return v.get<std::string>();
  }
  // A spot on the ground plane: the second number is the world z, although Vector2 calls it y. The
  // same convention holds for rectangles and positions throughout the builder.
  Vector2 Vec2() const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail("expected 2 numbers");
    const double x = v[0].get<double>(), z = v[1].get<double>();
    // The bound of a million either way keeps later float arithmetic and the conversions to
    // integer cell numbers within range.
    if (!std::isfinite(x) || !std::isfinite(z) || std::fabs(x) > 1e6 || std::fabs(z) > 1e6) Fail("expected 2 numbers");
    return {static_cast<float>(x), static_cast<float>(z)};
  }
  // With three numbers the fourth stays at 1, the value ColourOr also fills in when it reads the
  // colour for building.
  Color Colour() const {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail("expected 3 or 4 numbers from 0 to 1");
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      // Written as a negated "inside" test so that a value which compares false with everything is
      // refused too.
      if (!v[i].is_number() || !(v[i].get<double>() >= 0.0 && v[i].get<double>() <= 1.0))
        Fail("expected 3 or 4 numbers from 0 to 1");
      c[i] = static_cast<float>(v[i].get<double>());
    }
    return {c[0], c[1], c[2], c[3]};
  }
  // Refuses members outside the list, so a misspelt optional field such as "spacng" is reported
  // instead of silently leaving the default in force.
  void Expect(std::initializer_list<const char*> keys) const {
    if (!v.is_object()) Fail("expected an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) throw Bad{path + "." + it.key(), "unknown field"};
    }
  }
};

// Sums the straight lines between the level file's points, plus the closing one on a closed
// spline. The checks receive level data and no world, so there is no Spline component to ask for a
// length.
float PolylineLength(const LevelSpline& s) {
  float length = 0.0f;
  for (size_t i = 1; i < s.Points.size(); ++i)
    length += Vector3::Distance(s.Points[i - 1].Position, s.Points[i].Position);
  if (s.Closed) length += Vector3::Distance(s.Points.back().Position, s.Points.front().Position);
  return length;
}

// A stretch "spline", "from", "to" of a line kind; both ends on the spline.
void CheckStretch(const Field& g, const LevelData& level, const char* fromKey, const char* toKey) {
  // The spline is looked up before the distances are read, because its length is their upper
  // limit.
  const Field name = g.At("spline");
  const LevelSpline* s = level.FindSpline(name.String());
  if (!s) name.Fail("no spline named \"" + name.String() + "\"");
  const float length = PolylineLength(*s);
  const float from = g.At(fromKey).Number(0.0f, length);
  const float to = g.At(toKey).Number(0.0f, length);
  // An empty stretch is refused as well as a reversed one: the builder divides by numbers derived
  // from to - from and expects at least some length. The message is attached to the far end.
  if (to <= from) g.At(toKey).Fail(std::string("must lie beyond ") + fromKey);
}

// Checks the fields that the plant kinds share, then branches by kind for the rest. Each branch
// has its own Expect list, so a field that belongs to another layout is reported as unknown. The
// final branch handles the verge, the one plant kind tied to a spline.
void CheckVegetation(const Field& g, const std::string& kind, const LevelData& level) {
  const Field species = g.At("species");
  if (!species.v.is_array() || species.v.empty() || species.v.size() > 16)
    species.Fail("expected a list of 1 to 16 species");
  for (size_t i = 0; i < species.v.size(); ++i) {
    const Field s{species.v[i], species.path + "[" + std::to_string(i) + "]"};
    // BuildVegetation uses the result of the same lookup without a null test, so an unknown
    // species must be stopped here.
    if (!FindVegetationSpecies(s.String())) {
      std::string all;
      for (const VegetationSpecies& v : VegetationSpeciesList()) all += std::string(all.empty() ? "" : ", ") + v.Name;
      s.Fail("expected one of " + all);
    }
  }
  if (g.Has("seed")) g.At("seed").Number(0.0f, 1e9f);
  if (g.Has("clearance")) g.At("clearance").Number(0.0f, 1000.0f);
  // The default takes part in the comparison: a maxScale of 0.5 with no minScale is refused, since
  // 0.5 lies below 0.8.
  const float lo = g.Has("minScale") ? g.At("minScale").Number(0.1f, 10.0f) : 0.8f;
  if (g.Has("maxScale") && g.At("maxScale").Number(0.1f, 10.0f) < lo) g.At("maxScale").Fail("is below minScale");
  // JSON numbers may carry a fraction, so a count is read as a float and compared with its floor:
  // 12 passes, 12.5 does not.
  auto count = [&](const char* key, float most) {
    const float n = g.At(key).Number(0.0f, most);
    if (n != std::floor(n)) g.At(key).Fail("expected a whole number");
  };
  if (kind == "wood" || kind == "grove" || kind == "stand") {
    g.Expect({"name", "kind", "species", "weights", "centre", "radius", "count", "seed", "minScale", "maxScale",
              "clearance"});
    g.At("centre").Vec2();
    g.At("radius").Number(1.0f, 5000.0f);
    count("count", 5000.0f);
    if (g.Has("weights")) {
      const Field w = g.At("weights");
      if (!w.v.is_array() || w.v.size() != species.v.size()) w.Fail("expected one number for each species");
      // Single weights may be 0 to switch a species off, but a total of 0 would leave nothing to
      // choose from.
      float total = 0.0f;
      for (size_t i = 0; i < w.v.size(); ++i)
        total += Field{w.v[i], w.path + "[" + std::to_string(i) + "]"}.Number(0.0f, 1000.0f);
      if (total <= 0.0f) w.Fail("expected at least one weight above 0");
    }
  } else if (kind == "hedgerow") {
    g.Expect({"name", "kind", "species", "points", "spacing", "seed", "minScale", "maxScale", "clearance"});
    const Field pts = g.At("points");
    if (!pts.v.is_array() || pts.v.size() < 2 || pts.v.size() > 1000) pts.Fail("expected a list of 2 to 1000 points");
    for (size_t i = 0; i < pts.v.size(); ++i) Field{pts.v[i], pts.path + "[" + std::to_string(i) + "]"}.Vec2();
    if (g.Has("spacing")) g.At("spacing").Number(0.5f, 100.0f);
  } else if (kind == "orchard") {
    g.Expect({"name", "kind", "species", "weights", "min", "max", "spacing", "yaw", "seed", "minScale", "maxScale",
              "clearance"});
    const Vector2 a = g.At("min").Vec2(), b = g.At("max").Vec2();
    if (!(b.x > a.x && b.y > a.y)) g.At("max").Fail("must lie beyond min on both axes");
    const float spacing = g.Has("spacing") ? g.At("spacing").Number(2.0f, 100.0f) : 8.0f;
    // Estimates the number of trees as area over spacing squared. A field of 300 by 300 at spacing
    // 8 gives about 1406 and passes; at spacing 4 it gives 5625 and is refused.
    if ((b.x - a.x) * (b.y - a.y) / (spacing * spacing) > 5000.0f)
      g.At("spacing").Fail("would plant more than 5000 trees");
    if (g.Has("yaw")) g.At("yaw").Number(-3600.0f, 3600.0f);
    if (g.Has("weights") && (!g.At("weights").v.is_array() || g.At("weights").v.size() != species.v.size()))
      g.At("weights").Fail("expected one number for each species");
  } else {
    g.Expect({"name", "kind", "species", "spline", "from", "to", "count", "near", "far", "seed"});
    CheckStretch(g, level, "from", "to");
    // Not required to be whole, unlike the other counts: VergeItems takes it as tufts per 100
    // units on one side and multiplies it by density and length before rounding down.
    g.At("count").Number(0.0f, 500.0f);
    const float near = g.At("near").Number(1.0f, 100.0f);
    if (g.At("far").Number(1.0f, 100.0f) <= near) g.At("far").Fail("must lie beyond near");
  }
}

// Reads the kind first, since it decides which other fields are allowed, then tests the fields
// common to the kinds. Water, ground, line and plant kinds return from their own branches; what is
// left must be a point prop kind.
void CheckGroup(const Field& g, const LevelData& level) {
  if (!g.v.is_object()) g.Fail("expected an object");
  const std::string kind = g.At("kind").String();
  if (g.Has("name")) g.At("name").String();
  if (g.Has("color")) g.At("color").Colour();
  if (g.Has("secondColor")) g.At("secondColor").Colour();
  if (kind == "water") {
    g.Expect({"name", "kind", "color", "secondColor", "min", "max", "level", "depth", "shore"});
    const Vector2 lo = g.At("min").Vec2(), hi = g.At("max").Vec2();
    if (!(hi.x > lo.x && hi.y > lo.y)) g.At("max").Fail("must lie beyond min on both axes");
    // The water's surface height in world units. It has no default, as the surface is placed at it
    // and digging measures the bed down from it.
    g.At("level").Number(-1000.0f, 10000.0f);
    if (g.Has("depth")) g.At("depth").Number(0.0f, 100.0f);
    if (g.Has("shore")) g.At("shore").Number(0.5f, 500.0f);
    return;
  }
  if (kind == "ground") {
    g.Expect({"name", "kind", "min", "max", "layers", "strip", "axis"});
    const Vector2 lo = g.At("min").Vec2(), hi = g.At("max").Vec2();
    if (!(hi.x > lo.x && hi.y > lo.y)) g.At("max").Fail("must lie beyond min on both axes");
    const Field layers = g.At("layers");
    if (!layers.v.is_array() || layers.v.empty()) layers.Fail("expected a list of layer names");
    for (size_t i = 0; i < layers.v.size(); ++i) {
      const Field l{layers.v[i], layers.path + "[" + std::to_string(i) + "]"};
      const std::string name = l.String();
      bool found = false;
      // The names must match layers of this level's own terrain, because PaintGround turns them
      // into layer indices.
      for (const LevelTerrainLayer& t : level.Terrain.Layers) found = found || t.Name == name;
      if (!found) l.Fail("no terrain layer named \"" + name + "\"");
    }
    if (g.Has("strip")) g.At("strip").Number(1.0f, 10000.0f);
    if (g.Has("axis")) {
      const std::string axis = g.At("axis").String();
      if (axis != "x" && axis != "z") g.At("axis").Fail("expected \"x\" or \"z\"");
    }
    return;
  }
  if (IsLineKind(kind)) {
    // One field list serves the line kinds together, so a field that a certain kind does not use,
    // such as spacing on a viaduct, is accepted and has no effect there.
    g.Expect({"name", "kind", "color", "secondColor", "spline", "from", "to", "depth", "width", "spacing", "height"});
    CheckStretch(g, level, "from", "to");
    if (g.Has("height")) g.At("height").Number(1.0f, 500.0f);
    if (g.Has("depth")) g.At("depth").Number(0.0f, 200.0f);
    if (g.Has("width")) g.At("width").Number(2.0f, 500.0f);
    if (g.Has("spacing")) g.At("spacing").Number(2.0f, 500.0f);
    return;
  }
  if (IsVegetationKind(kind)) {
    CheckVegetation(g, kind, level);
    return;
  }
  // Reached when no special kind matched. The message lists the names from the model table, so a
  // new point kind appears in it without a change here.
  if (!FindPointPropKind(kind)) {
    std::string all;
    for (const PointPropKind& k : PointPropKinds()) all += std::string(k.Name) + ", ";
    g.At("kind").Fail("expected one of " + all +
                      "water, ground, trestle, viaduct, tunnelLights, undergroundHall, wood, grove, stand, hedgerow, "
                      "orchard, verge");
  }
  g.Expect({"name", "kind", "color", "secondColor", "items", "scatter", "clearance", "level"});
  if (g.Has("clearance")) g.At("clearance").Number(0.0f, 1000.0f);
  // Its presence is what makes the group float: BuildPoints then sets the props at this height and
  // accepts spots on water instead of on land.
  if (g.Has("level")) g.At("level").Number(-1000.0f, 10000.0f);
  if (g.Has("items")) {
    const Field items = g.At("items");
    if (!items.v.is_array()) items.Fail("expected a list");
    for (size_t i = 0; i < items.v.size(); ++i) {
      const Field it{items.v[i], items.path + "[" + std::to_string(i) + "]"};
      // Items carry no look of their own; the builder picks one from the item's place in the list,
      // so reordering the list can change how the items look.
      it.Expect({"position", "yaw", "scale"});
      it.At("position").Vec2();
      if (it.Has("yaw")) it.At("yaw").Number(-3600.0f, 3600.0f);
      if (it.Has("scale")) it.At("scale").Number(0.1f, 10.0f);
    }
  }
  if (g.Has("scatter")) {
    const Field s = g.At("scatter");
    s.Expect({"seed", "count", "min", "max", "minScale", "maxScale"});
    s.At("seed").Number(0.0f, 1e9f);
    const float count = s.At("count").Number(0.0f, 5000.0f);
    // The builder reads the count as an int, so a fraction is refused here instead of being cut
    // off there.
    if (count != std::floor(count)) s.At("count").Fail("expected a whole number");
    const Vector2 lo = s.At("min").Vec2(), hi = s.At("max").Vec2();
    if (!(hi.x > lo.x && hi.y > lo.y)) s.At("max").Fail("must lie beyond min on both axes");
    // Both defaults match those used in BuildPoints. They must be changed together, or a range
    // that passes here could be reversed when it is built.
    const float a = s.Has("minScale") ? s.At("minScale").Number(0.1f, 10.0f) : 0.8f;
    const float b = s.Has("maxScale") ? s.At("maxScale").Number(0.1f, 10.0f) : 1.2f;
    if (b < a) s.At("maxScale").Fail("is below minScale");
  }
}

// Returns an empty text when the value is good. Start and exit are each held to the spline's
// length but not compared, so the exit may lie before the start.
std::string CheckSubway(const json& value, const LevelData& level) {
  try {
    const Field f{value, ""};
    f.Expect({"spline", "start", "exit"});
    const Field name = f.At("spline");
    const LevelSpline* s = level.FindSpline(name.String());
    if (!s) name.Fail("no spline named \"" + name.String() + "\"");
    const float length = PolylineLength(*s);
    f.At("start").Number(0.0f, length);
    f.At("exit").Number(0.0f, length);
  } catch (const Bad& b) {
    // Paths start with "."; the loader puts "features.subway" in front.
    return b.path.substr(1) + ": " + b.message;
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// Building.

float Smooth01(float t) {
  // Clamped first, so callers may pass raw ratios below 0 or above 1 and get exactly 0 or 1.
  // Inside, the curve is flat at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5, which leaves
  // no crease where a slope meets untouched ground.
  t = Mathf::Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// Points along every track, bucketed, for "how near is the nearest rail".
class TrackNear {
 public:
  // Samples the built splines every 2 units and files each sample under its 20-unit ground cell.
  // Distances are therefore measured to samples, not to the curve between them, and height plays
  // no part in them.
  explicit TrackNear(const std::vector<Spline*>& splines) {
    for (const Spline* s : splines) {
      const float length = s->length();
      for (float d = 0.0f; d <= length; d += 2.0f) {
        const Vector3 p = s->GetPointAtDistance(std::min(d, length));
        buckets_[Key(Cell(p.x), Cell(p.z))].push_back(p);
      }
    }
  }
  // Ground-plane distance to the nearest track point, or `radius` when none lies nearer.
  float Distance(float x, float z, float radius) const {
    // Starting from the radius caps the answer, so callers ask "is the result below the radius" to
    // learn whether a track is near at all.
    float best = radius;
    // Enough cells to cover the radius from any place inside the centre cell: a radius of 40 gives
    // 2, a block of 5 by 5 cells, and a radius of 6 gives 1, a block of 3 by 3.
    const int reach = static_cast<int>(std::ceil(radius / kCell));
    for (int j = Cell(z) - reach; j <= Cell(z) + reach; ++j)
      for (int i = Cell(x) - reach; i <= Cell(x) + reach; ++i) {
        auto it = buckets_.find(Key(i, j));
        if (it == buckets_.end()) continue;
        for (const Vector3& p : it->second) best = std::min(best, std::hypot(p.x - x, p.z - z));
      }
    return best;
  }

 private:
  static constexpr float kCell = 20.0f;
  // Floor, not truncation: with truncation, -5 and 5 would share cell 0 and the cells round the
  // origin would be double width.
  static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
  // x fills the upper half and z the lower. z goes through an unsigned type so that a negative one
  // does not spread its sign bits over x.
  static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  std::unordered_map<int64_t, std::vector<Vector3>> buckets_;
};

// Points every 2 units along one stretch of a spline, bucketed: the nearest of them to a spot,
// with its distance along the spline and its height.
class StretchNear {
 public:
  // Sampling starts at from and goes on in steps of 2 while still within to; a stretch from 10 to
  // 15 has points at 10, 12 and 14. The bounds grow with the points, so Dig visits just the part
  // of the map that can be affected.
  StretchNear(const Spline& s, float from, float to, float margin) {
    lo = {Mathf::Infinity, Mathf::Infinity};
    hi = {-Mathf::Infinity, -Mathf::Infinity};
    for (float d = from; d <= to; d += 2.0f) {
      const Vector3 p = s.GetPointAtDistance(s.NormalizeDistance(d));
      points_.push_back({d, p});
      // Stores an index instead of the point, so that points_ keeps the order along the line while
      // the buckets serve the search.
      buckets_[Key(Cell(p.x), Cell(p.z))].push_back(points_.size() - 1);
      lo = {std::min(lo.x, p.x - margin), std::min(lo.y, p.z - margin)};
      hi = {std::max(hi.x, p.x + margin), std::max(hi.y, p.z + margin)};
    }
  }
  // False when no point lies within `radius`.
  bool Nearest(float x, float z, float radius, float& distance, float& along, float& height) const {
    // Scans the neighbouring cells for the smallest ground distance and takes the along and height
    // values from that same point. After a false result the outputs mean nothing: a point beyond
    // the radius may have filled them, or none at all.
    distance = Mathf::Infinity;
    const int reach = static_cast<int>(std::ceil(radius / kCell));
    for (int j = Cell(z) - reach; j <= Cell(z) + reach; ++j)
      for (int i = Cell(x) - reach; i <= Cell(x) + reach; ++i) {
        auto it = buckets_.find(Key(i, j));
        if (it == buckets_.end()) continue;
        for (size_t k : it->second) {
          const auto& [d, p] = points_[k];
          const float dd = std::hypot(p.x - x, p.z - z);
          if (dd < distance) {
            distance = dd;
            along = d;
            height = p.y;
          }
        }
      }
    // The cells scanned reach further than the circle, so the nearest point found may still lie
    // outside it.
    return distance <= radius;
  }
  // The points, in order along the stretch.
  const std::vector<std::pair<float, Vector3>>& points() const { return points_; }
  Vector2 lo, hi;  // the stretch's bounds grown by the margin

 private:
  static constexpr float kCell = 20.0f;
  static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
  static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  std::vector<std::pair<float, Vector3>> points_;
  std::unordered_map<int64_t, std::vector<size_t>> buckets_;
};

struct Rect {
  Vector2 lo, hi;
  // The edges count as inside. A positive margin grows the rectangle and a negative one shrinks
  // it; Free uses both signs for the shore.
  bool Contains(Vector2 p, float margin = 0.0f) const {
    return p.x >= lo.x - margin && p.x <= hi.x + margin && p.y >= lo.y - margin && p.y <= hi.y + margin;
  }
};

Color ColourOr(const json& g, const char* key, Color fallback) {
  // The key must be tested before the lookup, because indexing a const JSON object with a missing
  // key is undefined in this library.
  if (!g.contains(key)) return fallback;
  const json& c = g[key];
  return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f};
}

Vector2 V2(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

float NumberOr(const json& g, const char* key, float fallback) {
  return g.contains(key) ? g[key].get<float>() : fallback;
}

// Lives for one Build call. The constructor gathers the track samples and station circles from the
// finished world; Build then adds the water and the footprints as it goes. Footprints are tested
// in Free and added after a successful placement, so the order of groups in the level file decides
// who gets a contested spot.
class PropBuilder {
  // A circle on the ground plane that keeps later props and plants away.
  struct Footprint {
    Vector2 centre;
    float radius;
  };
  using Frame = TrackFrame;

 public:
  // The terrain and the spline objects must already exist in the world under their names. A spline
  // that is not found is left out of the track samples and of the lookup, and the groups that name
  // it then build nothing.
  PropBuilder(World& world, const LevelData& level) : world_(world), level_(level) {
    if (GameObject* t = world.Find("Terrain")) terrain_ = t->GetComponent<Terrain>();
    std::vector<Spline*> all;
    for (const LevelSpline& ls : level.Splines)
      if (GameObject* go = world.Find(ls.Name))
        if (Spline* s = go->GetComponent<Spline>()) {
          splines_[ls.Name] = s;
          all.push_back(s);
        }
    track_ = std::make_unique<TrackNear>(all);
    // Platforms and their shelters, as a row of circles along each.
    for (const LevelStation& st : level.Stations)
      if (Spline* s = SplineNamed(st.Spline)) {
        // The platform's middle lies sideways from the track by the offset plus half the width, to
        // the right or left by the station's side.
        const Frame f = FrameAt(*s, st.Distance);
        const float side = st.Side == TrackSide::Right ? 1.0f : -1.0f;
        const Vector3 middle = f.point + f.right * (side * (st.Offset + st.Width * 0.5f));
        const Vector3 forward = Vector3::Cross(f.right, Vector3::up());
        // Nine circles from one end to the other; the step of 0.125 is exact in binary, so the
        // last one is not lost. A platform 80 long and 6 wide gets circles of radius 5, spaced 10
        // apart.
        for (float k = -0.5f; k <= 0.5f; k += 0.125f)
          stations_.push_back(
              {{middle.x + forward.x * k * st.Length, middle.z + forward.z * k * st.Length}, st.Width * 0.5f + 2.0f});
      }
  }

  void Build(const json& groups) {
    // The ground is shaped first so that everything else stands on the finished ground.
    for (const json& g : groups) {
      const std::string kind = g["kind"].get<std::string>();
      if (kind == "water") {
        // Recorded during the first pass, with or without a depth, so that props listed before a
        // lake still know where it lies.
        water_.push_back({V2(g["min"]), V2(g["max"])});
        if (NumberOr(g, "depth", 0.0f) > 0.0f) DigWater(g);
      } else if ((kind == "trestle" || kind == "viaduct") && NumberOr(g, "depth", 0.0f) > 0.0f) {
        DigUnder(g);
      } else if (kind == "ground") {
        PaintGround(g);
      } else if (kind == "cover") {
        Cover(g);
      }
    }
    // Once after the whole ground pass instead of after each dig, and before anything is stood on
    // the ground.
    if (dug_ && terrain_) terrain_->Refresh();
    for (const json& g : groups) {
      const std::string kind = g["kind"].get<std::string>();
      if (kind == "water")
        BuildWater(g);
      else if (kind == "ground" || kind == "cover" || IsVegetationKind(kind))
        continue;
      else if (IsLineKind(kind))
        BuildLine(g, kind);
      else
        BuildPoints(g, kind);
    }
    // Plants last: they grow round whatever else stands there, roads included.
    KeepOffRoads();
    // A separate pass, so a wood written first in the level file still gives way to the buildings
    // written after it.
    for (const json& g : groups)
      if (const std::string kind = g["kind"].get<std::string>(); IsVegetationKind(kind)) BuildVegetation(g, kind);
  }

 private:
  // Gives nullptr for a spline that had no object in the world; callers drop their group in that
  // case.
  Spline* SplineNamed(const std::string& name) const {
    auto it = splines_.find(name);
    return it == splines_.end() ? nullptr : it->second;
  }
  Frame FrameAt(const Spline& s, float d) const { return TrackFrameAt(s, d); }
  // Without a terrain the world is treated as flat at height 0, so props and structures can still
  // be built.
  float Ground(float x, float z) const { return terrain_ ? terrain_->GetHeight(x, z) : 0.0f; }

  // Lowers the heightmap towards `target(x, z)` (world height, NaN for "leave") wherever it lies above.
  template <class Target>
  void Dig(Vector2 lo, Vector2 hi, Target target, bool raise = false) {
    // Visits the height samples under the box and asks target for a world height at each. A height
    // that is not finite leaves the sample alone. With raise set, the comparison turns round and
    // ground is lifted, never lowered; without it, ground is lowered, never lifted.
    if (!terrain_ || !terrain_->terrainData) return;
    TerrainData& data = *terrain_->terrainData;
    const Vector3 origin = terrain_->transform()->position();
    const Vector3 size = data.size();
    const int res = data.heightmapResolution();
    // A map of res samples has res - 1 gaps between them, so the spacing divides by that.
    const float sx = size.x / (res - 1), sz = size.z / (res - 1);
    // Rounded outwards to take in the samples on the box's edge, then clamped to the map. A box
    // wholly off the map still yields a border row, where the target function has to turn the
    // samples down itself.
    const int x0 = std::clamp(static_cast<int>(std::floor((lo.x - origin.x) / sx)), 0, res - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil((hi.x - origin.x) / sx)), 0, res - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor((lo.y - origin.z) / sz)), 0, res - 1);
    const int z1 = std::clamp(static_cast<int>(std::ceil((hi.y - origin.z) / sz)), 0, res - 1);
    const int w = x1 - x0 + 1, h = z1 - z0 + 1;
    std::vector<float> heights = data.GetHeights(x0, z0, w, h);
    bool changed = false;
    for (int z = 0; z < h; ++z)
      for (int x = 0; x < w; ++x) {
        const float wx = origin.x + (x0 + x) * sx, wz = origin.z + (z0 + z) * sz;
        const float t = target(wx, wz);
        if (!std::isfinite(t)) continue;
        float& cell = heights[static_cast<size_t>(z) * w + x];
        // Heights are stored as a share of the terrain's height. With the base at -20 and a height
        // of 100, a target of 5 becomes 0.25. Targets below the base or above the top are cut to 0
        // or 1.
        const float want = Mathf::Clamp01((t - origin.y) / size.y);
        if (raise ? want > cell : want < cell) {
          cell = want;
          changed = true;
        }
      }
    // Written back just when a sample moved, which also keeps Build from refreshing the terrain
    // for nothing.
    if (changed) {
      data.SetHeights(x0, z0, w, h, heights);
      dug_ = true;
    }
  }

  void DigWater(const json& g) {
    const Rect r{V2(g["min"]), V2(g["max"])};
    const float level = g["level"].get<float>(), depth = g["depth"].get<float>();
    const float shore = NumberOr(g, "shore", 25.0f);
    Dig(r.lo, r.hi, [&](float x, float z) {
      // Distance to the nearest side, negative outside the rectangle; there the blend below
      // becomes 0 and the ground stays.
      const float edge = std::min({x - r.lo.x, r.hi.x - x, z - r.lo.y, r.hi.y - z});
      // The rail bed keeps its ground; the bank eases down to the water's bed.
      const float k = Smooth01(edge / shore) * Smooth01((track_->Distance(x, z, 40.0f) - 12.0f) / 20.0f);
      if (k <= 0.0f) return std::numeric_limits<float>::quiet_NaN();
      const float here = Ground(x, z);
      // Blends from the present ground to the bed. Ground at 10, water level 4 and depth 3 give a
      // bed at 1; halfway down the bank the result is 5.5. Ground already below the bed keeps its
      // height because of the min.
      return here + (std::min(here, level - depth) - here) * k;
    });
  }

  // A gorge or a street under a raised stretch: down `depth` below the rails, easing out over
  // `width` either side and over the stretch's first and last sixth.
  void DigUnder(const json& g) {
    Spline* s = SplineNamed(g["spline"].get<std::string>());
    if (!s) return;
    const float from = g["from"].get<float>(), to = g["to"].get<float>();
    const float depth = g["depth"].get<float>(), width = NumberOr(g, "width", 40.0f);
    const StretchNear line(*s, from, to, width);
    // A sixth of the stretch at each end, but at least 1 so that the division below is sound. On a
    // stretch of 120 the ramp is 20, and a spot 10 past the start gets half the depth.
    const float ramp = std::max(1.0f, (to - from) / 6.0f);
    Dig(line.lo, line.hi, [&](float x, float z) {
      float best = 0.0f, along = 0.0f, rail = 0.0f;
      if (!line.Nearest(x, z, width, best, along, rail)) return std::numeric_limits<float>::quiet_NaN();
      const float k =
          Smooth01(std::min(along - from, to - along) / ramp) * (1.0f - Smooth01((best - 4.0f) / (width - 4.0f)));
      if (k <= 0.0f) return std::numeric_limits<float>::quiet_NaN();
      const float here = Ground(x, z);
      // Measured from the rail height at the nearest point, so the bed of the gorge follows the
      // line's gradient. Where the ground is already lower it stays as it is.
      return here + (std::min(here, rail - depth) - here) * k;
    });
  }

  // Ground over a stretch the line runs under: up to `height` above the rails, or back to the
  // level's natural ground when no height is given (streets over a subway), easing out over
  // `width` either side. The tunnel's walls and roof are inside it; from outside the line is gone.
  void Cover(const json& g) {
    // Works through Dig with raise set, so hills already higher than the cover stay. After the
    // shaping it repaints the strip along the line.
    Spline* s = SplineNamed(g["spline"].get<std::string>());
    if (!s || !terrain_) return;
    const float from = g["from"].get<float>(), to = g["to"].get<float>();
    const float width = NumberOr(g, "width", 40.0f);
    const bool natural = !g.contains("height");
    const float height = NumberOr(g, "height", 0.0f);
    const StretchNear line(*s, from, to, width);
    // The rise at each end takes a quarter of the stretch, held between 1 and 60 units: 100 long
    // gives 25, and 400 long gives 60. The natural variant does not use it.
    const float ramp = std::max(1.0f, std::min(60.0f, (to - from) / 4.0f));
    const float originY = terrain_->transform()->position().y;
    Dig(
        line.lo, line.hi,
        [&](float x, float z) {
          float best = 0.0f, along = 0.0f, rail = 0.0f;
          // Past the stretch's ends the nearest point is an end: the cover stops there, square.
          if (!line.Nearest(x, z, width, best, along, rail) || along <= from + 1.0f || along >= to - 1.0f)
            return std::numeric_limits<float>::quiet_NaN();
          // Full up to half the width, then easing out to 0 at the full width. With a width of 40,
          // a spot 30 units from the line gets one half.
          const float across = 1.0f - Smooth01((best - width * 0.5f) / (width * 0.5f));
          // Sinks up to 2 units below the natural height towards the outer edge. As ground is
          // lifted only where it lies lower, the surface beyond the cutting is left untouched and
          // meets the cover without a lip.
          if (natural) return originY + NaturalGroundHeight(level_.Terrain, x, z) - (1.0f - across) * 2.0f;
          // Starts at 40 percent of the height at the ends, which leaves a face there, and reaches
          // the full height past the ramp. Halfway up the ramp a height of 8 gives 5.6 above the
          // rails.
          const float k = 0.4f + 0.6f * Smooth01(std::min(along - from, to - along) / ramp);
          return rail + height * k * across;
        },
        true);
    // The ballast strip painted along the line would show on top: the ground's first layer instead.
    TerrainData& data = *terrain_->terrainData;
    const Vector3 origin = terrain_->transform()->position();
    const int res = data.alphamapResolution(), n = data.alphamapLayers();
    const float sx = data.size().x / (res - 1), sz = data.size().z / (res - 1);
    std::vector<float> weights = data.alphamaps();
    // One sample wider than the track layer, so that no fringe of ballast is left by the grid's
    // rounding.
    const float reach = level_.Terrain.TrackLayerWidth + sx;
    const auto& points = line.points();
    // Leaves out the first and last point, so the repainting is centred on the inner part of the
    // stretch.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
      const Vector3 p = points[i].second;
      const int cx = static_cast<int>(std::round((p.x - origin.x) / sx)),
                cz = static_cast<int>(std::round((p.z - origin.z) / sz));
      const int r = static_cast<int>(std::ceil(reach / std::min(sx, sz)));
      for (int z = std::max(0, cz - r); z <= std::min(res - 1, cz + r); ++z)
        for (int x = std::max(0, cx - r); x <= std::min(res - 1, cx + r); ++x) {
          // The square of samples round the point is cut to a circle, so the repainted strip has
          // an even width along curves and diagonals.
          if (std::hypot(origin.x + x * sx - p.x, origin.z + z * sz - p.z) > reach) continue;
          // Weights lie row by row with the n layers of one sample side by side. One layer gets 1
          // and the others 0, so the weights of a sample still add up to 1.
          for (int l = 0; l < n; ++l) weights[(static_cast<size_t>(z) * res + x) * n + l] = l == 0 ? 1.0f : 0.0f;
        }
    }
    data.SetAlphamaps(0, 0, res, res, weights);
  }

  void PaintGround(const json& g) {
    if (!terrain_ || !terrain_->terrainData) return;
    TerrainData& data = *terrain_->terrainData;
    // Indices in the order of the group's list, not the terrain's; that order sets the sequence of
    // the strips.
    std::vector<int> layers;
    for (const json& name : g["layers"])
      for (size_t i = 0; i < level_.Terrain.Layers.size(); ++i)
        if (level_.Terrain.Layers[i].Name == name.get<std::string>()) layers.push_back(static_cast<int>(i));
    if (layers.empty()) return;
    const Rect r{V2(g["min"]), V2(g["max"])};
    // The huge default makes the whole rectangle one strip, painted with the first layer named.
    const float strip = NumberOr(g, "strip", 1e9f);
    const bool alongX = !g.contains("axis") || g["axis"] == "x";
    const Vector3 origin = terrain_->transform()->position();
    const Vector3 size = data.size();
    const int res = data.alphamapResolution(), n = data.alphamapLayers();
    const float sx = size.x / (res - 1), sz = size.z / (res - 1);
    std::vector<float> weights = data.alphamaps();
    bool changed = false;
    for (int z = 0; z < res; ++z) {
      const float wz = origin.z + z * sz;
      if (wz < r.lo.y || wz > r.hi.y) continue;
      for (int x = 0; x < res; ++x) {
        const float wx = origin.x + x * sx;
        if (wx < r.lo.x || wx > r.hi.x) continue;
        // The ballast under the track stays as the level painted it.
        if (track_->Distance(wx, wz, 6.0f) < 6.0f) continue;
        // Measured from the rectangle's own edge, so it is not negative here and the pattern moves
        // along with the rectangle.
        const float u = alongX ? wx - r.lo.x : wz - r.lo.y;
        // The strips repeat through the list. With a strip of 50 and two layers, a sample 70 in
        // takes the second layer and one 120 in is back at the first.
        const int layer = layers[static_cast<size_t>(u / strip) % layers.size()];
        for (int l = 0; l < n; ++l) weights[(static_cast<size_t>(z) * res + x) * n + l] = l == layer ? 1.0f : 0.0f;
        changed = true;
      }
    }
    if (changed) data.SetAlphamaps(0, 0, res, res, weights);
  }

  void BuildWater(const json& g) {
    const Rect r{V2(g["min"]), V2(g["max"])};
    const float level = g["level"].get<float>();
    const Vector2 size = r.hi - r.lo;
    const Vector3 centre{(r.lo.x + r.hi.x) * 0.5f, level, (r.lo.y + r.hi.y) * 0.5f};
    // One cell for each 200 units of the longer side, from 1 to 8: a lake of 1000 by 400 is
    // divided by 5.
    const int cells = std::clamp(static_cast<int>(std::max(size.x, size.y) / 200.0f), 1, 8);
    auto plane = Primitives::Plane(size.x, size.y, cells);
    const std::string name = g.contains("name") ? g["name"].get<std::string>() : "Water";
    const Color day = ColourOr(g, "color", {0.18f, 0.38f, 0.55f, 1});
    const Color night = ColourOr(g, "secondColor", {0.04f, 0.07f, 0.14f, 1});
    // Two objects in the same place share one mesh and differ in tag, material and whether they
    // are drawn.
    for (bool isNight : {false, true}) {
      GameObject* go = world_.CreateGameObject(name + (isNight ? " Night" : " Day"));
      go->SetTag(isNight ? "WaterNight" : "WaterDay");
      go->transform()->SetPosition(centre);
      go->AddComponent<MeshFilter>()->mesh = plane;
      auto* renderer = go->AddComponent<MeshRenderer>();
      renderer->SetSharedMaterial(WaterMaterial(isNight ? night : day, isNight ? "NightWater" : "DayWater"));
      renderer->castShadows = false;
      // The weather switches the two by their renderers; the night surface waits switched off.
      renderer->SetEnabled(!isNight);
    }
  }

  // The one test for whether a circle may be occupied: on the map, away from the track, off
  // earlier footprints and platforms, and on the right side of the shore. It changes nothing;
  // callers add the footprint themselves once they have placed something.
  bool Free(Vector2 at, float radius, float clearance, bool afloat, bool furniture) const {
    const LevelTerrain& t = level_.Terrain;
    // The full circle has to fit on the terrain, not just its centre.
    if (at.x < t.Origin.x + radius || at.y < t.Origin.z + radius || at.x > t.Origin.x + t.Size.x - radius ||
        at.y > t.Origin.z + t.Size.z - radius)
      return false;
    // Clearance is counted from the prop's edge: 12 with a radius of 3 keeps the centre 15 from
    // the nearest track sample.
    const float need = clearance + radius;
    if (track_->Distance(at.x, at.y, need) < need) return false;
    // Circles that just touch are allowed. Squared lengths avoid a square root in a loop that
    // grows with the number of things placed.
    for (const Footprint& f : footprints_)
      if ((f.centre - at).sqrMagnitude() < (f.radius + radius) * (f.radius + radius)) return false;
    if (!furniture)
      for (const Footprint& f : stations_)
        if ((f.centre - at).sqrMagnitude() < (f.radius + radius) * (f.radius + radius)) return false;
    bool wet = false;
    // A floating prop must lie within the water shrunk by 0.3 of its radius, and a land prop
    // outside the water grown by the same amount. A boat of radius 10 thus keeps its centre at
    // least 3 inside the edge. Separate rectangles are tested one by one.
    for (const Rect& w : water_) wet = wet || w.Contains(at, afloat ? -radius * 0.3f : radius * 0.3f);
    return wet == afloat;
  }

  // Places the listed items first and the scattered ones after, so hand-set props win over random
  // ones. Nothing is drawn per prop: the pieces are collected and merged by map cell at the end.
  void BuildPoints(const json& g, const std::string& kind) {
    const PointPropKind* k = FindPointPropKind(kind);
    if (!k) return;
    const std::string name = g.contains("name") ? g["name"].get<std::string>() : kind;
    const PropPaint paint{ColourOr(g, "color", k->DefaultMain), ColourOr(g, "secondColor", k->DefaultSecond)};
    const std::vector<SceneryModel> looks = PointPropLooks(kind, paint);
    const float clearance = NumberOr(g, "clearance", 12.0f);
    const bool afloat = g.contains("level");
    GameObject* group = world_.CreateGameObject(name);
    std::vector<CombineInstance> drawn;
    // Returns false and leaves no trace when the spot is not free. On success it adds the pieces
    // for drawing and the footprint that later props must respect.
    auto place = [&](Vector2 at, float yaw, float scale, size_t look) {
      const float r = k->Radius * scale;
      if (!Free(at, r, clearance, afloat, k->Furniture)) return false;
      const Vector3 p{at.x, afloat ? g["level"].get<float>() : Ground(at.x, at.y), at.y};
      const Matrix4x4 placement = Matrix4x4::TRS(p, Quaternion::Euler(0, yaw, 0), Vector3::one() * scale);
      // Wraps round, so any index picks a valid look as long as the kind has at least one.
      const SceneryModel& model = looks[look % looks.size()];
      // Stops at the shorter of the two lists, so a sub-mesh without a material is not drawn.
      for (size_t i = 0; i < model.Shape->subMeshes.size() && i < model.Materials.size(); ++i)
        drawn.push_back({model.Shape, static_cast<int>(i), placement, model.Materials[i]});
      // A bare tagged object without a renderer marks where the tree stands; its shape is part of
      // the merged cells.
      if (k->Tree) {
        GameObject* tree = world_.CreateGameObject("Tree", group->transform());
        tree->SetTag("Tree");
        tree->transform()->SetPosition(p);
      }
      // Trees block 0.6 of their reach, so crowns can overlap: one that reaches 5 holds off others
      // as if it reached 3.
      footprints_.push_back({at, k->Tree ? r * 0.6f : r});
      return true;
    };
    if (g.contains("items")) {
      // Counts items that are left out as well, so a refused one does not change the looks of
      // those after it.
      size_t i = 0;
      for (const json& item : g["items"]) {
        const Vector2 at = V2(item["position"]);
        if (!place(at, NumberOr(item, "yaw", 0.0f), NumberOr(item, "scale", 1.0f), i++))
          Log::Warning("Props " + level_.Name + ": " + name + ": left out the " + kind + " at (" + Num(at.x) + ", " +
                       Num(at.y) +
                       "): too near the track or another prop, off the map, or on the wrong side of a shore");
      }
    }
    if (g.contains("scatter")) {
      const json& s = g["scatter"];
      // Seeded from the level file, so the same data gives the same scatter as long as the order
      // of the draws below is kept.
      Random rng(static_cast<uint64_t>(s["seed"].get<double>()));
      const int count = s["count"].get<int>();
      const Vector2 lo = V2(s["min"]), hi = V2(s["max"]);
      const float a = NumberOr(s, "minScale", 0.8f), b = NumberOr(s, "maxScale", 1.2f);
      int placed = 0;
      // Up to 20 tries for each prop wanted, so a crowded rectangle ends with fewer props instead
      // of looping without end. No warning is given for the shortfall.
      for (int attempt = 0; placed < count && attempt < count * 20; ++attempt) {
        // The braces fix the order of the two draws, x before z; the arguments of a plain function
        // call could be evaluated in either order.
        const Vector2 at{rng.Range(lo.x, hi.x), rng.Range(lo.y, hi.y)};
        const float yaw = rng.Range(0.0f, 360.0f), scale = rng.Range(a, b);
        // The look is drawn before place runs, so a refused try uses up as many random numbers as
        // an accepted one.
        if (place(at, yaw, scale, static_cast<size_t>(rng.Range(0, 1 << 20)))) ++placed;
      }
    }
    MergeByCells(name + " Cell", group->transform(), drawn);
  }

  // The roads of the level file, as a row of footprints along each: nothing grows on them.
  void KeepOffRoads() {
    // Runs after the point props and before the plants, so road circles hold back plants but not
    // buildings or other props.
    auto it = level_.Features.find("roads");
    if (it == level_.Features.end() || !it->second.is_array()) return;
    for (const json& road : it->second) {
      // Half the road's width plus a strip of 1 unit; the default width of 6.5 gives circles of
      // radius 4.25.
      const float half = NumberOr(road, "width", 6.5f) * 0.5f + 1.0f;
      const json& pts = road["points"];
      for (size_t i = 1; i < pts.size(); ++i) {
        const Vector2 a = V2(pts[i - 1]), b = V2(pts[i]);
        // The circles sit about one radius apart, so they overlap and leave no gap. A 40-unit
        // piece with a radius of 4.25 is cut into 9 steps, which makes 10 circles.
        const int n = std::max(1, static_cast<int>((b - a).magnitude() / half));
        for (int k = 0; k <= n; ++k) footprints_.push_back({Vector2::Lerp(a, b, static_cast<float>(k) / n), half});
      }
    }
  }

  // The verge's tufts: scattered either side of a stretch of line, in a band beside the track.
  std::vector<VegetationItem> VergeItems(const json& g, float density) const {
    // Returns candidates only; BuildVegetation still tests each against the track, props and
    // water, so fewer tufts may stand in the end.
    std::vector<VegetationItem> out;
    const Spline* s = SplineNamed(g["spline"].get<std::string>());
    if (!s) return out;
    Random rng(static_cast<uint64_t>(NumberOr(g, "seed", 1.0f)));
    const float from = g["from"].get<float>(), to = g["to"].get<float>();
    const float near = g["near"].get<float>(), far = g["far"].get<float>();
    // Tufts for one side of the line: a count of 10 at density 1 over 200 units gives 20. The loop
    // runs twice that, with odd turns on the right and even ones on the left.
    const int count = static_cast<int>(g["count"].get<float>() * density * (to - from) / 100.0f);
    const int species = static_cast<int>(g["species"].size());
    for (int i = 0; i < 2 * count; ++i) {
      const Frame f = FrameAt(*s, rng.Range(from, to));
      const float side = i % 2 ? 1.0f : -1.0f;
      const Vector3 p = f.point + f.right * (side * rng.Range(near, far));
      out.push_back(
          {{p.x, p.z}, rng.Range(0.0f, 360.0f), rng.Range(0.7f, 1.3f), rng.Range(0, species), rng.Range(0, 3)});
    }
    return out;
  }

  // The component records the kind, the species and how many of each were really planted. Plants
  // are drawn per map cell with a near and a far set of pieces, except the verge, which has no far
  // set.
  void BuildVegetation(const json& g, const std::string& kind) {
    const std::string name = g.contains("name") ? g["name"].get<std::string>() : kind;
    GameObject* group = world_.CreateGameObject(name);
    auto* grown = group->AddComponent<VegetationGroup>();
    grown->Kind = kind;
    for (const json& s : g["species"]) grown->Species.push_back(s.get<std::string>());
    // One counter per species in the same order, so that item.Species indexes both lists.
    grown->Grown.assign(grown->Species.size(), 0);
    const bool verge = kind == "verge";
    CellLook look = CellLookOf("vegetation");
    float clearance = NumberOr(g, "clearance", 10.0f);
    std::vector<VegetationItem> items;
    if (verge) {
      // The quality level is read at build time. When it has no verge, the group object stays in
      // the world with its counters at 0 and nothing is drawn.
      const VegetationDetail& detail = VegetationDetailAt(QualitySettings::GetQualityLevel());
      if (!detail.Verge) return;
      items = VergeItems(g, detail.VergeDensity);
      // Small cells, so that the tufts beyond the camera's reach are not even looked at.
      look.CellSize = 50.0f;
      look.FarDistance = detail.VergeFarDistance;
      // Just inside the band, so that tufts at its near edge are not refused: with near at 5 the
      // clearance is 4, and a tuft of radius up to 1 passes there.
      clearance = g["near"].get<float>() * 0.8f;
    } else {
      items = LayOutVegetation(g);
    }
    std::vector<CombineInstance> drawn;
    for (const VegetationItem& item : items) {
      const std::string& species = grown->Species[static_cast<size_t>(item.Species)];
      const float r = FindVegetationSpecies(species)->Radius * item.Scale;
      // Plants are tested as land things and not as furniture, so they keep out of water and off
      // station platforms.
      if (!Free(item.At, r, clearance, false, false)) continue;
      const Vector3 p{item.At.x, Ground(item.At.x, item.At.y), item.At.y};
      const Matrix4x4 placement = Matrix4x4::TRS(p, Quaternion::Euler(0, item.Yaw, 0), Vector3::one() * item.Scale);
      // Near and far shapes share one placement, so a plant does not move when its cell changes
      // from one to the other.
      for (bool far : {false, true}) {
        if (far && verge) break;  // too small to see from afar: nothing drawn there
        const SceneryModel& model = VegetationLook(species, item.Variant, far);
        auto& into = far ? look.FarPieces : drawn;
        for (size_t i = 0; i < model.Shape->subMeshes.size() && i < model.Materials.size(); ++i)
          into.push_back({model.Shape, static_cast<int>(i), placement, model.Materials[i]});
      }
      // Crowns may overlap; tufts grow anywhere between.
      if (!verge) footprints_.push_back({item.At, r * 0.6f});
      // Counted after the test, so the number tells what stands and not what was laid out.
      ++grown->Grown[static_cast<size_t>(item.Species)];
    }
    // A hedge's shadow is hardly more than its own foot; the shadow map is spared its thousand bushes.
    MakeCellRenderers(world_, name + " Cell", group->transform(), drawn, !verge && kind != "hedgerow", look);
  }

  // Collects beams for the whole stretch, then merges them by map cell. Positions come from track
  // frames, so the structure follows curves and gradients, and the ground is read as the first
  // pass left it.
  void BuildLine(const json& g, const std::string& kind) {
    Spline* s = SplineNamed(g["spline"].get<std::string>());
    if (!s) return;
    const std::string name = g.contains("name") ? g["name"].get<std::string>() : kind;
    const float from = g["from"].get<float>(), to = g["to"].get<float>();
    std::vector<CombineInstance> pieces;
    if (kind == "trestle") {
      auto timber = Paint(ColourOr(g, "color", {0.42f, 0.3f, 0.2f, 1}), "TrestleTimber");
      auto iron = Paint(ColourOr(g, "secondColor", {0.25f, 0.25f, 0.27f, 1}), "TrestleGirder");
      // Bays of about 8 units, stretched to fill the length: 100 units give 12 bays of 8.33. The
      // loop runs to n inclusive, since 12 bays have 13 supports.
      const int n = std::max(1, static_cast<int>((to - from) / 8.0f));
      Frame prev{};
      for (int i = 0; i <= n; ++i) {
        const Frame f = FrameAt(*s, from + (to - from) * i / n);
        const Vector3 top = f.point - Vector3{0, 0.45f, 0};
        const float footL = Ground(f.point.x - f.right.x * 2.0f, f.point.z - f.right.z * 2.0f);
        // Height of the support over the ground at its left foot. At 1 or less the legs are left
        // out, and just the crossbeam and girders remain.
        const float drop = top.y - footL;
        if (drop > 1.0f) {
          // The legs splay with height: a drop of 20 puts each foot 4.6 from the centre line,
          // against 1.6 at the top.
          const float spread = 1.8f + drop * 0.14f;
          for (float side : {-1.0f, 1.0f}) {
            // Both feet look up their own ground height and go 1 unit below it, so no leg ends in
            // the air on a slope.
            const Vector3 foot = f.point + f.right * (side * spread);
            pieces.push_back(BeamBetween(top + f.right * (side * 1.6f), {foot.x, Ground(foot.x, foot.z) - 1.0f, foot.z},
                                         0.45f, 0.45f, timber));
          }
          for (float y = 5.0f; y < drop; y += 6.0f) {
            // Half the gap between the legs at this depth, by linear steps from top to foot, so
            // the cross braces end on the legs. With a drop of 20, the brace 5 down is 2.35 to
            // each side.
            const float sp = 1.6f + (y / drop) * (spread - 1.6f);
            pieces.push_back(BeamBetween(top - Vector3{0, y, 0} - f.right * sp, top - Vector3{0, y, 0} + f.right * sp,
                                         0.25f, 0.3f, timber));
          }
        }
        pieces.push_back(BeamBetween(top - f.right * 2.0f, top + f.right * 2.0f, 0.4f, 0.35f, timber));
        if (i > 0)
          for (float side : {-1.0f, 1.0f})
            pieces.push_back(BeamBetween(prev.point - Vector3{0, 0.8f, 0} + prev.right * (side * 1.1f),
                                         f.point - Vector3{0, 0.8f, 0} + f.right * (side * 1.1f), 0.35f, 0.7f, iron));
        prev = f;
      }
    } else if (kind == "viaduct") {
      auto concrete = Paint(ColourOr(g, "color", {0.62f, 0.6f, 0.56f, 1}), "ViaductConcrete");
      auto edge = Paint(ColourOr(g, "secondColor", {0.45f, 0.44f, 0.42f, 1}), "ViaductParapet");
      const int n = std::max(1, static_cast<int>((to - from) / 8.0f));
      Frame prev{};
      for (int i = 0; i <= n; ++i) {
        const Frame f = FrameAt(*s, from + (to - from) * i / n);
        // The first frame has no predecessor and just seeds prev; spans join the previous frame to
        // this one.
        if (i > 0) {
          pieces.push_back(
              BeamBetween(prev.point - Vector3{0, 0.9f, 0}, f.point - Vector3{0, 0.9f, 0}, 7.0f, 1.0f, concrete));
          for (float side : {-1.0f, 1.0f})
            pieces.push_back(BeamBetween(prev.point + prev.right * (side * 3.3f) - Vector3{0, 0.2f, 0},
                                         f.point + f.right * (side * 3.3f) - Vector3{0, 0.2f, 0}, 0.35f, 1.6f, edge));
        }
        // A pier at every third frame, about 24 units apart. It is left out where the line is 1.5
        // or less above the ground at its centre.
        if (i % 3 == 0) {
          const float ground = Ground(f.point.x, f.point.z);
          if (f.point.y - ground > 1.5f)
            pieces.push_back(BeamBetween({f.point.x, ground - 1.0f, f.point.z}, f.point - Vector3{0, 1.3f, 0}, 2.2f,
                                         4.5f, concrete));
        }
        prev = f;
      }
    } else if (kind == "tunnelLights") {
      auto light = Glow(ColourOr(g, "color", {1.0f, 0.9f, 0.65f, 1}), "TunnelLamp");
      const float spacing = NumberOr(g, "spacing", 12.0f);
      // Both ends are tried: 100 units at a spacing of 12 give 9 pairs, the last one 96 in.
      for (float d = from; d <= to; d += spacing) {
        const Frame f = FrameAt(*s, d);
        for (float side : {-1.0f, 1.0f})
          pieces.push_back(BeamBetween(f.point + f.right * (side * 3.15f) + Vector3{0, 4.6f, 0} - f.tangent * 0.6f,
                                       f.point + f.right * (side * 3.15f) + Vector3{0, 4.6f, 0} + f.tangent * 0.6f,
                                       0.15f, 0.3f, light));
      }
    } else {  // undergroundHall
      auto tiles = Paint(ColourOr(g, "color", {0.86f, 0.85f, 0.8f, 1}), "HallTiles");
      auto band = Paint(ColourOr(g, "secondColor", {0.15f, 0.4f, 0.7f, 1}), "HallBand");
      auto ceiling = Paint({0.5f, 0.5f, 0.52f, 1}, "HallCeiling");
      auto light = Glow({1.0f, 0.97f, 0.9f, 1}, "HallLight");
      // Rounded up so that no bay is longer than 5 units, which keeps the walls close to the
      // curve: 92 units give 19 bays of about 4.84.
      const int n = std::max(1, static_cast<int>(std::ceil((to - from) / 5.0f)));
      for (int i = 0; i < n; ++i) {
        const Frame a = FrameAt(*s, from + (to - from) * i / n), b = FrameAt(*s, from + (to - from) * (i + 1) / n);
        for (float side : {-1.0f, 1.0f}) {
          pieces.push_back(BeamBetween(a.point + a.right * (side * 9.0f) + Vector3{0, 3.5f, 0},
                                       b.point + b.right * (side * 9.0f) + Vector3{0, 3.5f, 0}, 0.8f, 9.0f, tiles));
          // Set 0.45 nearer the track than the middle of the wall, so the band shows in front of
          // the tiles.
          pieces.push_back(BeamBetween(a.point + a.right * (side * 8.55f) + Vector3{0, 3.4f, 0},
                                       b.point + b.right * (side * 8.55f) + Vector3{0, 3.4f, 0}, 0.1f, 0.8f, band));
          // The strip runs 3 units from the start of its bay, which leaves a dark gap before the
          // next one.
          pieces.push_back(BeamBetween(a.point + a.right * (side * 4.5f) + Vector3{0, 7.55f, 0},
                                       a.point + a.right * (side * 4.5f) + Vector3{0, 7.55f, 0} + a.tangent * 3.0f,
                                       0.5f, 0.12f, light));
        }
        pieces.push_back(
            BeamBetween(a.point + Vector3{0, 8.2f, 0}, b.point + Vector3{0, 8.2f, 0}, 19.0f, 0.8f, ceiling));
      }
    }
    if (pieces.empty()) return;
    GameObject* group = world_.CreateGameObject(name);
    // Lamps cast no shadows; the other structures do.
    MergeByCells(name, group->transform(), pieces, kind != "tunnelLights");
  }

  // One renderer per 200-unit cell of the map, as the level's own scenery is drawn.
  void MergeByCells(const std::string& name, Transform* parent, const std::vector<CombineInstance>& pieces,
                    bool castShadows = true) {
    constexpr float kCell = 200.0f;
    std::map<std::pair<int, int>, std::vector<CombineInstance>> cells;
    for (const CombineInstance& piece : pieces) {
      // The piece's own origin decides its cell, so a long beam goes whole into one cell even if
      // it crosses the border.
      const Vector3 at = piece.transform.MultiplyPoint(Vector3::zero());
      // An ordered map, so the cell objects are created in the same order whenever the pieces are
      // the same. Floor sends -50 to cell -1 and not to cell 0.
      cells[{static_cast<int>(std::floor(at.x / kCell)), static_cast<int>(std::floor(at.z / kCell))}].push_back(piece);
    }
    for (const auto& [key, inCell] : cells) {
      CombinedMesh merged = CombineMeshes(inCell);
      merged.mesh->name = name;
      merged.mesh->RecalculateBounds();
      GameObject* go = world_.CreateGameObject(name, parent);
      go->AddComponent<MeshFilter>()->mesh = merged.mesh;
      auto* renderer = go->AddComponent<MeshRenderer>();
      renderer->materials = merged.materials;
      renderer->castShadows = castShadows;
    }
  }

  World& world_;
  // Held by reference, so the level data must outlive the builder.
  const LevelData& level_;
  // Stays null in a level without a terrain; digging, painting and covering then do nothing.
  Terrain* terrain_ = nullptr;
  std::map<std::string, Spline*> splines_;
  // Created in the constructor's body, because it needs the splines gathered there.
  std::unique_ptr<TrackNear> track_;
  // Grows through the build: point props, then roads, then plants other than the verge.
  std::vector<Footprint> footprints_;
  // Kept apart from footprints_ so that kinds marked as furniture can skip the station test but
  // not the others.
  std::vector<Footprint> stations_;
  std::vector<Rect> water_;
  // Set by Dig when a height changed, and read once at the end of the ground pass.
  bool dug_ = false;
};

// Null when the level object carries no data; both features then build nothing.
const LevelData* DataOf(GameObject& level) {
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  return info && info->Data ? info->Data.get() : nullptr;
}

// Puts one marker at each distance on the line, facing along the track, and hands both to the
// player's train. Without level data or the line no marker is made, and the train's fields are
// left as they were.
void BuildSubway(World& world, GameObject& level, const json& value) {
  const LevelData* data = DataOf(level);
  GameObject* lineObject = world.Find(value["spline"].get<std::string>());
  Spline* line = lineObject ? lineObject->GetComponent<Spline>() : nullptr;
  if (!data || !line) return;
  Handle<GameObject> markers[2];
  int i = 0;
  for (const char* key : {"start", "exit"}) {
    Vector3 p, t;
    line->GetPointAndTangentAtDistance(line->NormalizeDistance(value[key].get<float>()), p, t);
    GameObject* marker = world.CreateGameObject(i == 0 ? "SubwayStart" : "SubwayExit");
    // Turned to the track's direction at that point, so the marker gives a heading as well as a
    // place.
    marker->transform()->SetPositionAndRotation(p, Quaternion::LookRotation(t, Vector3::up()));
    markers[i++] = Handle<GameObject>(marker);
  }
  // The train must already exist when this runs, since the markers are handed over once and not
  // looked up later.
  for (GameObject* player : world.FindGameObjectsWithTag("Player"))
    if (auto* train = player->GetComponent<TrainController>()) {
      train->SubwayStart = markers[0];
      train->SubwayExit = markers[1];
    }
}

}  // namespace

// Stops at the first bad group and names it by its place in the list, for example "[3].kind:
// missing". An empty text means the whole list can be built.
std::string CheckProps(const json& value, const LevelData& level) {
  try {
    if (!value.is_array()) throw Bad{"", "expected a list"};
    for (size_t i = 0; i < value.size(); ++i) CheckGroup(Field{value[i], "[" + std::to_string(i) + "]"}, level);
  } catch (const Bad& b) {
    return b.path.empty() ? b.message : b.path + ": " + b.message;
  }
  return "";
}

// Lists the trestles and viaducts that have a depth above 0, the same condition under which Build
// digs the ground below them. It reads level data alone, so it needs no built world.
std::vector<RaisedStretch> RaisedStretches(const LevelData& level) {
  std::vector<RaisedStretch> out;
  auto it = level.Features.find("props");
  if (it == level.Features.end()) return out;
  for (const json& g : it->second) {
    const std::string kind = g.value("kind", "");
    if ((kind == "trestle" || kind == "viaduct") && g.value("depth", 0.0) > 0.0)
      out.push_back({g["spline"].get<std::string>(), g["from"].get<float>(), g["to"].get<float>()});
  }
  return out;
}

// Registers the two features with their check and build functions, and the section that reports on
// vegetation.
void InstallProps() {
  RegisterLevelFeature({"props", CheckProps,
                        [](World& world, GameObject& level, const json& value) {
                          // The builder is a temporary: its footprints, water and track samples
                          // are gone once Build returns, and the created objects stay in the
                          // world.
                          if (const LevelData* data = DataOf(level)) PropBuilder(world, *data).Build(value);
                        },
                        -20});
  RegisterStateSection("vegetation", VegetationState);
  // After the train (order 0): the markers are handed to it.
  RegisterLevelFeature({"subway", CheckSubway, BuildSubway, 5});
}

}  // namespace fp::content
