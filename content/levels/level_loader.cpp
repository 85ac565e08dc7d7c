/*
 * Turns the JSON text of a level file into a LevelData, or into one error line that names the file
 * and the place in it. ParseLevel wraps the root of the document in a Node and ReadLevel walks
 * down from there. Every Node carries the path to its value, so the first check that fails throws
 * a LevelError with that path and ends the reading. Sections are read in order of dependence:
 * splines come before whatever names them, and features come last because their checkers look at
 * the rest of the level. LoadLevelFile puts the reading of the file in front of ParseLevel.
 */
#include "content/levels/level_loader.h"
#include "content/levels/level_features.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/paths.h"
#include "platform/spline/spline.h"

namespace fp::content {

namespace {

using nlohmann::json;

// Thrown inside the reader and turned into the one error line of the result.
struct LevelError {
  // Empty when the error concerns the whole document; ParseLevel then leaves the path and its
  // colon out of the line.
  std::string path;
  std::string message;
};

// A stream prints up to six significant digits and drops trailing zeros, so a limit of 0.1f reads
// "0.1" in a message where std::to_string would give "0.100000".
std::string FormatNumber(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// A JSON value with the path that leads to it, for error messages.
struct Node {
  // A reference into the parsed document, not a copy: the json that ParseLevel holds has to
  // outlive every Node made from it.
  const json& value;
  std::string path;

  // Being noreturn lets functions such as SideOf and PointIndex end in a call to Fail with no
  // value to return. LevelError does not derive from std::exception, so it needs the handler of
  // its own that ParseLevel has.
  [[noreturn]] void Fail(const std::string& message) const { throw LevelError{path, message}; }

  // The key must exist, because at() throws a json exception otherwise; use Has first, or
  // Required. The root's path is empty, so its children get "terrain" and not ".terrain", and
  // theirs get "terrain.size".
  Node Child(const std::string& key) const { return Node{value.at(key), path.empty() ? key : path + "." + key}; }
  bool Has(const std::string& key) const { return value.contains(key); }
  // A field that must be there.
  Node Required(const std::string& key) const {
    // Child cannot be used for an absent key, so the error is raised on a stand-alone Node that
    // has the parent's value and the path the field would have had.
    if (!value.contains(key)) Node{value, path.empty() ? key : path + "." + key}.Fail("missing");
    return Child(key);
  }
  // Refuses fields the format does not know, so that a typo is reported, not ignored.
  void Expect(std::initializer_list<const char*> keys) const {
    // Has is false for anything but an object, so without this test a list given in place of a
    // section would be reported as a missing field or pass as one with only defaults.
    if (!value.is_object()) Fail("expected an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      // The path is that of the unknown field itself, so the message points at the typo and not at
      // the object around it.
      if (!known) Node{it.value(), path.empty() ? it.key() : path + "." + it.key()}.Fail("unknown field");
    }
  }
  std::vector<Node> Items() const {
    if (!value.is_array()) Fail("expected a list");
    std::vector<Node> out;
    // Elements are numbered from 0, so the third station is reported as "stations[2]".
    for (size_t i = 0; i < value.size(); ++i) out.push_back(Node{value[i], path + "[" + std::to_string(i) + "]"});
    return out;
  }
  float Number() const {
    if (!value.is_number()) Fail("expected a number");
    const double d = value.get<double>();
    // The range is tested on the double, before the narrowing, so a value too big for a float is
    // refused here and does not turn into infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail("number out of range");
    return static_cast<float>(d);
  }
  float Number(float lo, float hi) const {
    const float v = Number();
    // Both limits are allowed values.
    if (v < lo || v > hi) Fail("expected a number from " + FormatNumber(lo) + " to " + FormatNumber(hi));
    return v;
  }
  float Positive() const {
    const float v = Number();
    // The test runs on the narrowed float, so a number as tiny as 1e-60, which becomes 0 as a
    // float, is refused too.
    if (!(v > 0.0f)) Fail("expected a positive number");
    return v;
  }
  int Integer(int lo, int hi) const {
    // A number written with a fraction part is not an integer to the JSON library, so 5.0 is
    // refused as well as 5.5.
    if (!value.is_number_integer()) Fail("expected a whole number");
    // Read as a long long so that the range is tested before narrowing: 4294967297 cast straight
    // to a 32-bit int would become 1 and pass.
    const long long v = value.get<long long>();
    if (v < lo || v > hi) Fail("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
  }
  bool Bool() const {
    if (!value.is_boolean()) Fail("expected true or false");
    return value.get<bool>();
  }
  std::string String() const {
    if (!value.is_string()) Fail("expected a string");
    std::string s = value.get<std::string>();
    // Names are what other sections look things up by, so an empty one is refused for every string
    // of the format.
    if (s.empty()) Fail("expected a non-empty string");
    return s;
  }
  // Reads a list of exactly n numbers. A wrong length, a wrong type and a number out of range all
  // give the same message, with the path of the whole list and not of the element.
  std::vector<float> Numbers(size_t n) const {
    const std::string want = "expected " + std::to_string(n) + " numbers";
    if (!value.is_array() || value.size() != n) Fail(want);
    std::vector<float> out;
    for (const json& e : value) {
      if (!e.is_number()) Fail(want);
      const double d = e.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail(want);
      out.push_back(static_cast<float>(d));
    }
    return out;
  }
  Vector3 Vec3() const {
    const auto v = Numbers(3);
    return {v[0], v[1], v[2]};
  }
  Vector2 Vec2() const {
    const auto v = Numbers(2);
    return {v[0], v[1]};
  }
  // A place in the world: every coordinate within the world's extent.
  Vector3 Place() const {
    // Vec3 only bounds each number to 1e7 either way; InWorld adds the tighter rule for positions.
    const Vector3 v = Vec3();
    if (!InWorld(v)) FailOutsideWorld();
    return v;
  }
  // A place on the ground (x and z) within the world's extent.
  Vector2 Place2() const {
    // The second number of the pair is the world's z, although it sits in the y of a Vector2.
    // Height is not given, so 0 stands in for it in the test.
    const Vector2 v = Vec2();
    if (!InWorld({v.x, 0.0f, v.y})) FailOutsideWorld();
    return v;
  }
  [[noreturn]] void FailOutsideWorld() const { Fail(OutsideTheWorld()); }
  Color Colour() const {
    const char* want = "expected 3 or 4 numbers from 0 to 1";
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) Fail(want);
    // The fourth component starts at 1, so a colour of three numbers such as [0.2, 0.4, 0.6] comes
    // out opaque.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
      if (!value[i].is_number()) Fail(want);
      const double d = value[i].get<double>();
      if (!(d >= 0.0 && d <= 1.0)) Fail(want);
      c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2], c[3]};
  }
};

// Optional fields: leave the default when the key is absent.
void Opt(const Node& n, const char* key, float& out) {
  if (n.Has(key)) out = n.Child(key).Number();
}
void OptPositive(const Node& n, const char* key, float& out) {
  if (n.Has(key)) out = n.Child(key).Positive();
}
void Opt(const Node& n, const char* key, bool& out) {
  if (n.Has(key)) out = n.Child(key).Bool();
}
void Opt(const Node& n, const char* key, Color& out) {
  if (n.Has(key)) out = n.Child(key).Colour();
}
// Does no check against the world's extent, which suits values that are not places, such as the
// sun's rotation. Use OptPlace for a position.
void Opt(const Node& n, const char* key, Vector3& out) {
  if (n.Has(key)) out = n.Child(key).Vec3();
}
void OptPlace(const Node& n, const char* key, Vector3& out) {
  if (n.Has(key)) out = n.Child(key).Place();
}

// The comparison is exact, so "Left" is refused.
TrackSide SideOf(const Node& n) {
  const std::string s = n.String();
  if (s == "left") return TrackSide::Left;
  if (s == "right") return TrackSide::Right;
  n.Fail("expected \"left\" or \"right\"");
}

LevelDirection DirectionOf(const Node& n) {
  const std::string s = n.String();
  if (s == "forward") return LevelDirection::Forward;
  if (s == "backward") return LevelDirection::Backward;
  n.Fail("expected \"forward\" or \"backward\"");
}

// ---------------------------------------------------------------------------------------------
// Sections of the file.

LevelTerrain ReadTerrain(const Node& n) {
  // Each part here leans on an earlier one: the size bounds the base height and the octave
  // amplitudes, and the list of layers has to be complete before rules and the track layer can
  // name one.
  n.Expect({"origin", "size", "resolution", "alphamapResolution", "baseHeight", "seed", "octaves", "corridor", "layers",
            "rules", "trackLayer"});
  LevelTerrain t;
  OptPlace(n, "origin", t.Origin);
  {
    const Node s = n.Required("size");
    t.Size = s.Vec3();
    // The lower limits are inside a negation, so a value that is not a number would fail them too.
    // x and z run from 10 to 20000 inclusive; the height has only to be above zero.
    if (!(t.Size.x >= 10 && t.Size.y > 0 && t.Size.z >= 10) || t.Size.x > 20000 || t.Size.z > 20000)
      s.Fail("expected x and z from 10 to 20000 and a positive height");
  }
  t.Resolution = n.Required("resolution").Integer(2, 2049);
  // Without its own value the alphamap takes the resolution just read, so that line has to come
  // first.
  t.AlphamapResolution = n.Has("alphamapResolution") ? n.Child("alphamapResolution").Integer(2, 2049) : t.Resolution;
  if (n.Has("baseHeight")) t.BaseHeight = n.Child("baseHeight").Number(0.0f, t.Size.y);
  if (n.Has("seed")) t.Seed = n.Child("seed").Integer(0, 1000000);
  if (n.Has("octaves"))
    for (const Node& o : n.Child("octaves").Items()) {
      o.Expect({"scale", "amplitude"});
      // An amplitude of 0 is allowed and one above the terrain's height is not: with a size of
      // [500, 60, 500] the limit is 60.
      t.Octaves.push_back({o.Required("scale").Positive(), o.Required("amplitude").Number(0.0f, t.Size.y)});
    }
  if (n.Has("corridor")) {
    const Node c = n.Child("corridor");
    c.Expect({"halfWidth", "blend", "depth"});
    OptPositive(c, "halfWidth", t.CorridorHalfWidth);
    if (c.Has("blend")) t.CorridorBlend = c.Child("blend").Number(0.0f, 1000.0f);
    if (c.Has("depth")) t.CorridorDepth = c.Child("depth").Number(-5.0f, 5.0f);
  }
  // Maps a layer's name to its position in t.Layers, for the duplicate test here and for layerOf
  // below.
  std::map<std::string, int> layerIndex;
  const Node layers = n.Required("layers");
  for (const Node& l : layers.Items()) {
    l.Expect({"name", "color"});
    LevelTerrainLayer layer{l.Required("name").String(), l.Required("color").Colour()};
    if (layerIndex.count(layer.Name)) l.Child("name").Fail("layer \"" + layer.Name + "\" is named twice");
    // Taken before the push, so the size is the index the layer is about to get: 0 for the first,
    // 1 for the second.
    layerIndex[layer.Name] = static_cast<int>(t.Layers.size());
    t.Layers.push_back(layer);
  }
  if (t.Layers.empty()) layers.Fail("expected at least one layer");
  // Returns the layer's name and writes its index through the second argument, so a rule's Layer
  // and LayerIndex come from the same lookup and cannot disagree. An unknown name fails at the
  // node that holds it.
  auto layerOf = [&](const Node& nameNode, int& index) {
    const std::string name = nameNode.String();
    auto it = layerIndex.find(name);
    if (it == layerIndex.end()) nameNode.Fail("no layer named \"" + name + "\"");
    index = it->second;
    return name;
  };
  if (n.Has("rules"))
    for (const Node& r : n.Child("rules").Items()) {
      r.Expect({"layer", "minHeight", "maxHeight", "minSlope", "maxSlope", "blend", "slopeBlend", "strength"});
      LevelTerrainRule rule;
      rule.Layer = layerOf(r.Required("layer"), rule.LayerIndex);
      Opt(r, "minHeight", rule.MinHeight);
      Opt(r, "maxHeight", rule.MaxHeight);
      if (r.Has("minSlope")) rule.MinSlope = r.Child("minSlope").Number(0, 90);
      if (r.Has("maxSlope")) rule.MaxSlope = r.Child("maxSlope").Number(0, 90);
      if (r.Has("blend")) rule.Blend = r.Child("blend").Number(0, 1000);
      if (r.Has("slopeBlend")) rule.SlopeBlend = r.Child("slopeBlend").Number(0, 90);
      if (r.Has("strength")) rule.Strength = r.Child("strength").Number(0, 100);
      if (rule.MaxHeight < rule.MinHeight) r.Child("maxHeight").Fail("is below minHeight");
      if (rule.MaxSlope < rule.MinSlope) r.Child("maxSlope").Fail("is below minSlope");
      t.Rules.push_back(rule);
    }
  if (n.Has("trackLayer")) {
    const Node tl = n.Child("trackLayer");
    tl.Expect({"layer", "halfWidth"});
    // An index into t.Layers, like the LayerIndex of a rule; reordering the layers after this
    // would leave both pointing at the wrong one.
    t.TrackLayer = layerOf(tl.Required("layer"), t.TrackLayerIndex);
    OptPositive(tl, "halfWidth", t.TrackLayerWidth);
  }
  return t;
}

// Reads one spline and holds it to the rules later sections lean on: point names are unique within
// it, points next to each other in the list are at least 0.01 apart, and there are at least two
// points, or three when it is closed.
LevelSpline ReadSpline(const Node& n) {
  n.Expect({"name", "closed", "position", "points"});
  LevelSpline s;
  s.Name = n.Required("name").String();
  Opt(n, "closed", s.Closed);
  OptPlace(n, "position", s.Position);
  const Node points = n.Required("points");
  // Far more than any line needs (a point every few metres round a long route), and few enough
  // that a level builds in moments.
  if (points.value.is_array() && points.value.size() > kMostSplinePoints)
    points.Fail(std::to_string(points.value.size()) + " points, more than the " + std::to_string(kMostSplinePoints) +
                " a spline may have");
  std::set<std::string> names;
  for (const Node& p : points.Items()) {
    p.Expect({"name", "position"});
    LevelControlPoint cp{p.Required("name").String(), p.Required("position").Place()};
    // Points are relative to the spline's position, so the sum is tested as well: a point inside
    // the extent by itself can be carried out of it by the offset.
    if (!InWorld(s.Position + cp.Position)) p.Child("position").FailOutsideWorld();
    // insert reports false when the name is already there. PointIndex and WorldPosition take the
    // first match, which is the right one only because names do not repeat.
    if (!names.insert(cp.Name).second) p.Child("name").Fail("point \"" + cp.Name + "\" is named twice");
    if (!s.Points.empty() && Vector3::Distance(s.Points.back().Position, cp.Position) < 0.01f)
      p.Child("position").Fail("lies on the point before it");
    s.Points.push_back(cp);
  }
  const size_t least = s.Closed ? 3 : 2;
  if (s.Points.size() < least) points.Fail("expected at least " + std::to_string(least) + " points");
  return s;
}

// Length of the polyline through the points: never more than the curve's length, so a
// distance within it is certainly on the track.
float ChordLength(const LevelSpline& s) {
  float length = 0.0f;
  for (size_t i = 1; i < s.Points.size(); ++i)
    length += Vector3::Distance(s.Points[i - 1].Position, s.Points[i].Position);
  // A closed spline also runs from its last point to its first. Points at (0,0,0), (30,0,0) and
  // (30,0,40) give 30 + 40 = 70 when open, and 70 + 50 = 120 when closed.
  if (s.Closed) length += Vector3::Distance(s.Points.back().Position, s.Points.front().Position);
  return length;
}

// Resolves a spline name to its record; fails at the node otherwise.
const LevelSpline& SplineNamed(const LevelData& level, const Node& n) {
  // ReadLevel calls this, directly or through ReadScenery, only after its spline loop is done, so
  // a name may refer to a spline anywhere in the list.
  const std::string name = n.String();
  const LevelSpline* s = level.FindSpline(name);
  if (!s) n.Fail("no spline named \"" + name + "\"");
  return *s;
}

float DistanceOn(const LevelSpline& s, const Node& n) {
  const float d = n.Number();
  const float length = ChordLength(s);
  // The message rounds the limit down so that the number it suggests is accepted: on a chord
  // length of 120.7 it says 120. A distance that lies on the curve but beyond the chord length is
  // still refused.
  if (d < 0.0f || d > length)
    n.Fail("expected a distance from 0 to " + FormatNumber(std::floor(length)) + " along " + s.Name);
  return d;
}

// Gives the point's place in the spline's order, counted from 0, which is what lets the tight
// curves check that one point comes after another.
int PointIndex(const LevelSpline& s, const Node& n) {
  const std::string name = n.String();
  for (size_t i = 0; i < s.Points.size(); ++i)
    if (s.Points[i].Name == name) return static_cast<int>(i);
  n.Fail("no point named \"" + name + "\" on " + s.Name);
}

// Reads "Spline:Point" and makes sure that both exist, so a reference returned from here can be
// resolved without further checks.
LevelPointRef ReadPointRef(const LevelData& level, const Node& n) {
  const std::string text = n.String();
  const size_t colon = text.find(':');
  // The text is split at the first colon, and both halves must be non-empty. "A:B:C" means point
  // "B:C" on spline "A", so a spline with a colon in its name cannot be referred to.
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) n.Fail("expected \"Spline:Point\"");
  LevelPointRef ref{text.substr(0, colon), text.substr(colon + 1)};
  const LevelSpline* s = level.FindSpline(ref.Spline);
  if (!s) n.Fail("no spline named \"" + ref.Spline + "\"");
  bool found = false;
  for (const LevelControlPoint& p : s->Points) found = found || p.Name == ref.Point;
  if (!found) n.Fail("no point named \"" + ref.Point + "\" on " + ref.Spline);
  return ref;
}

// Expects a reference that ReadPointRef has accepted: the spline is used without a null test, and
// the zero at the end is not reached for such a reference. The spline's own position is added, so
// points of different splines can be compared.
Vector3 WorldPosition(const LevelData& level, const LevelPointRef& ref) {
  const LevelSpline* s = level.FindSpline(ref.Spline);
  for (const LevelControlPoint& p : s->Points)
    if (p.Name == ref.Point) return s->Position + p.Position;
  return {};
}

SceneryKind KindOf(const Node& n) {
  static const std::pair<const char*, SceneryKind> kinds[] = {{"trees", SceneryKind::Trees},
                                                              {"houses", SceneryKind::Houses},
                                                              {"farms", SceneryKind::Farms},
                                                              {"fence", SceneryKind::Fence},
                                                              {"wires", SceneryKind::Wires}};
  const std::string s = n.String();
  for (const auto& [name, kind] : kinds)
    if (s == name) return kind;
  // This list is written out by hand, so a kind added to the table above has to be added here too.
  n.Fail("expected one of trees, houses, farms, fence, wires");
}

SceneryGroup ReadScenery(const LevelData& level, const Node& n) {
  SceneryGroup g;
  // The kind is read before Expect because it decides which fields are allowed: fences and wires
  // run along a spline, the other kinds stand at places on the ground.
  g.Kind = KindOf(n.Required("kind"));
  const bool along = g.Kind == SceneryKind::Fence || g.Kind == SceneryKind::Wires;
  if (along)
    n.Expect({"name", "kind", "color", "secondColor", "spline", "from", "to", "side", "offset", "spacing"});
  else
    n.Expect({"name", "kind", "color", "secondColor", "items", "scatter", "clearance"});
  // A group without a name is called by its kind, for example "trees".
  g.Name = n.Has("name") ? n.Child("name").String() : n.Child("kind").String();
  if (g.Kind == SceneryKind::Trees) {
    // Trees default to bark and leaves, not to the walls and roofs of buildings.
    g.MainColor = {0.36f, 0.25f, 0.14f, 1};
    g.SecondColor = {0.22f, 0.42f, 0.16f, 1};
  }
  // Has to come after the defaults for trees, or those would overwrite the colours given in the
  // file.
  Opt(n, "color", g.MainColor);
  Opt(n, "secondColor", g.SecondColor);
  if (along) {
    const LevelSpline& s = SplineNamed(level, n.Required("spline"));
    g.Spline = s.Name;
    g.From = DistanceOn(s, n.Required("from"));
    g.To = DistanceOn(s, n.Required("to"));
    if (g.To <= g.From) n.Child("to").Fail("must lie beyond from");
    g.Side = SideOf(n.Required("side"));
    if (n.Has("offset")) g.Offset = n.Child("offset").Number(2.0f, 100.0f);
    // The default depends on the kind, 3 for a fence and 50 for wires, so it is set here and then
    // replaced if the file gives a spacing.
    g.Spacing = g.Kind == SceneryKind::Fence ? 3.0f : 50.0f;
    if (n.Has("spacing")) g.Spacing = n.Child("spacing").Number(0.5f, 500.0f);
    // Fences and wires end here; what follows concerns the fields that only the other kinds may
    // have.
    return g;
  }
  if (n.Has("clearance")) g.Clearance = n.Child("clearance").Number(6.0f, 1000.0f);
  if (n.Has("items"))
    for (const Node& i : n.Child("items").Items()) {
      i.Expect({"position", "yaw", "scale"});
      SceneryItem item;
      item.Position = i.Required("position").Place2();
      Opt(i, "yaw", item.Yaw);
      if (i.Has("scale")) item.Scale = i.Child("scale").Number(0.1f, 10.0f);
      g.Items.push_back(item);
    }
  if (n.Has("scatter")) {
    const Node s = n.Child("scatter");
    s.Expect({"seed", "count", "min", "max", "minScale", "maxScale"});
    SceneryScatter sc;
    // The range test comes before the cast, so a negative seed is refused and cannot wrap round to
    // a huge unsigned one.
    sc.Seed = static_cast<uint64_t>(s.Required("seed").Integer(0, 1 << 30));
    sc.Count = s.Required("count").Integer(0, 20000);
    sc.Min = s.Required("min").Place2();
    sc.Max = s.Required("max").Place2();
    // The y compared here is the world's z, as Place2 reads it. Equal values are refused, so the
    // rectangle has an area.
    if (!(sc.Max.x > sc.Min.x && sc.Max.y > sc.Min.y)) s.Child("max").Fail("must lie beyond min on both axes");
    if (s.Has("minScale")) sc.MinScale = s.Child("minScale").Number(0.1f, 10.0f);
    if (s.Has("maxScale")) sc.MaxScale = s.Child("maxScale").Number(0.1f, 10.0f);
    if (sc.MaxScale < sc.MinScale) s.Child("maxScale").Fail("is below minScale");
    g.Scatter = sc;
  }
  return g;
}

// Fills the sky it is given, so whatever the file leaves out keeps the value the LevelSky came
// with.
void ReadSky(const Node& n, LevelSky& sky) {
  n.Expect({"top", "horizon", "bottom", "exponent", "ambient", "fog"});
  Opt(n, "top", sky.Top);
  Opt(n, "horizon", sky.Horizon);
  Opt(n, "bottom", sky.Bottom);
  if (n.Has("exponent")) sky.Exponent = n.Child("exponent").Number(0.01f, 100.0f);
  Opt(n, "ambient", sky.Ambient);
  if (n.Has("fog")) {
    const Node f = n.Child("fog");
    f.Expect({"enabled", "color", "start", "end"});
    Opt(f, "enabled", sky.Fog);
    Opt(f, "color", sky.FogColor);
    if (f.Has("start")) sky.FogStart = f.Child("start").Number(0.0f, 100000.0f);
    if (f.Has("end")) sky.FogEnd = f.Child("end").Number(0.0f, 100000.0f);
    // Compared after both are read, so a start given alone is checked against the default end. The
    // error then goes to the fog object, since there is no "end" field to point at.
    if (sky.FogEnd <= sky.FogStart) (f.Has("end") ? f.Child("end") : f).Fail("must lie beyond the fog's start");
  }
}

// Reads the whole document in an order that matters: from the tight curves on, sections look up
// splines in the level being built, so the spline loop has to be finished before them.
LevelData ReadLevel(const Node& root) {
  root.Expect({"name", "minCurveRadius", "mainLineLength", "tightCurves", "terrain", "splines", "junctions", "stations",
               "bufferStops", "tunnels", "scenery", "sky", "sun", "oppositeTrain", "cameras", "features"});
  LevelData level;
  level.Name = root.Required("name").String();
  if (root.Has("minCurveRadius")) level.MinCurveRadius = root.Child("minCurveRadius").Number(0.0f, 100000.0f);
  if (root.Has("mainLineLength")) level.MainLineLength = root.Child("mainLineLength").Number(0.0f, 1e6f);
  level.Terrain = ReadTerrain(root.Required("terrain"));

  const Node splines = root.Required("splines");
  size_t points = 0;
  float track = 0.0f;
  for (const Node& s : splines.Items()) {
    LevelSpline spline = ReadSpline(s);
    // The new spline is not in the level yet, so a hit here is an earlier one of the same name.
    if (level.FindSpline(spline.Name)) s.Child("name").Fail("spline \"" + spline.Name + "\" is named twice");
    points += spline.Points.size();
    // Counts over all splines so far, so many splines that each keep within their own limit can
    // still be refused together. The error names the spline that crossed the limit.
    if (points > kMostLevelPoints)
      s.Child("points").Fail("brings the level to " + std::to_string(points) + " points, more than the " +
                             std::to_string(kMostLevelPoints) + " a level may have");
    // Adds up chord lengths, which are never more than the lengths of the curves themselves.
    track += ChordLength(spline);
    if (track > kMostTrackLength)
      s.Child("points").Fail("brings the level's track past the " + FormatNumber(kMostTrackLength) +
                             " units a level may lay");
    level.Splines.push_back(std::move(spline));
  }
  const LevelSpline* main = level.FindSpline("MainSpline");
  if (!main) splines.Fail("expected a spline named \"MainSpline\"");
  if (!main->Closed) splines.Fail("MainSpline must be closed");

  if (root.Has("tightCurves"))
    for (const Node& c : root.Child("tightCurves").Items()) {
      c.Expect({"spline", "from", "to", "minRadius"});
      const LevelSpline& s = SplineNamed(level, c.Required("spline"));
      LevelTightCurve curve{s.Name, c.Required("from").String(), c.Required("to").String(),
                            c.Required("minRadius").Positive()};
      // The names are turned into positions in the spline's order so that they can be compared.
      // The end must come later in the list, so a tight curve cannot run across the start of a
      // closed spline.
      const int from = PointIndex(s, c.Child("from"));
      const int to = PointIndex(s, c.Child("to"));
      if (to <= from) c.Child("to").Fail("must come after from along " + s.Name);
      level.TightCurves.push_back(curve);
    }

  if (root.Has("junctions"))
    for (const Node& j : root.Child("junctions").Items()) {
      LevelJunction junction;
      const std::vector<Node> members = j.Items();
      if (members.size() < 2) j.Fail("expected at least 2 points");
      std::set<std::string> splinesSeen;
      for (const Node& m : members) {
        LevelPointRef ref = ReadPointRef(level, m);
        // Refuses a second point of the same spline, and with it the same point listed twice.
        if (!splinesSeen.insert(ref.Spline).second) m.Fail("a junction joins points of different splines");
        if (!junction.Points.empty()) {
          // Each point is measured in world space against the first one of the junction and not
          // against its neighbour in the list, so small gaps cannot add up along a long list.
          const float gap = Vector3::Distance(WorldPosition(level, junction.Points.front()), WorldPosition(level, ref));
          if (gap > kJunctionTolerance)
            m.Fail("lies " + FormatNumber(gap) + " units from " + junction.Points.front().Spline + ":" +
                   junction.Points.front().Point + "; junction points must meet");
        }
        junction.Points.push_back(ref);
      }
      level.Junctions.push_back(std::move(junction));
    }

  if (root.Has("stations"))
    for (const Node& s : root.Child("stations").Items()) {
      s.Expect({"name", "spline", "distance", "side", "length", "width", "height", "offset", "shelter"});
      LevelStation st;
      st.Name = s.Required("name").String();
      const LevelSpline& spline = SplineNamed(level, s.Required("spline"));
      st.Spline = spline.Name;
      st.Distance = DistanceOn(spline, s.Required("distance"));
      st.Side = SideOf(s.Required("side"));
      if (s.Has("length")) st.Length = s.Child("length").Number(5.0f, 1000.0f);
      if (s.Has("width")) st.Width = s.Child("width").Number(1.0f, 50.0f);
      if (s.Has("height")) st.Height = s.Child("height").Number(0.0f, 3.0f);
      if (s.Has("offset")) st.Offset = s.Child("offset").Number(1.5f, 20.0f);
      Opt(s, "shelter", st.Shelter);
      level.Stations.push_back(st);
    }

  if (root.Has("bufferStops"))
    for (const Node& b : root.Child("bufferStops").Items()) {
      b.Expect({"name", "spline", "end"});
      LevelBufferStop stop;
      stop.Name = b.Has("name") ? b.Child("name").String() : "BufferStop";
      const LevelSpline& spline = SplineNamed(level, b.Required("spline"));
      // A closed spline has no first or last end for a buffer stop to stand at.
      if (spline.Closed) b.Child("spline").Fail("a buffer stop needs an open spline; " + spline.Name + " is closed");
      stop.Spline = spline.Name;
      if (b.Has("end")) {
        const std::string end = b.Child("end").String();
        if (end != "first" && end != "last") b.Child("end").Fail("expected \"first\" or \"last\"");
        // Without an "end" field AtEnd keeps the default of LevelBufferStop.
        stop.AtEnd = end == "last";
      }
      level.BufferStops.push_back(stop);
    }

  if (root.Has("tunnels"))
    for (const Node& t : root.Child("tunnels").Items()) {
      t.Expect({"name", "spline", "from", "to"});
      LevelTunnel tunnel;
      tunnel.Name = t.Has("name") ? t.Child("name").String() : "Tunnel";
      const LevelSpline& spline = SplineNamed(level, t.Required("spline"));
      tunnel.Spline = spline.Name;
      tunnel.From = DistanceOn(spline, t.Required("from"));
      tunnel.To = DistanceOn(spline, t.Required("to"));
      if (tunnel.To <= tunnel.From) t.Child("to").Fail("must lie beyond from");
      level.Tunnels.push_back(tunnel);
    }

  if (root.Has("scenery"))
    for (const Node& g : root.Child("scenery").Items()) level.Scenery.push_back(ReadScenery(level, g));

  if (root.Has("sky")) ReadSky(root.Child("sky"), level.Sky);
  if (root.Has("sun")) {
    const Node s = root.Child("sun");
    s.Expect({"rotation", "color", "intensity"});
    Opt(s, "rotation", level.Sun.Rotation);
    Opt(s, "color", level.Sun.Tint);
    if (s.Has("intensity")) level.Sun.Intensity = s.Child("intensity").Number(0.0f, 10.0f);
  }
  if (root.Has("oppositeTrain")) {
    const Node o = root.Child("oppositeTrain");
    o.Expect({"spline", "distance", "direction"});
    LevelOppositeTrain opp;
    const LevelSpline& spline = SplineNamed(level, o.Required("spline"));
    opp.Spline = spline.Name;
    opp.Distance = DistanceOn(spline, o.Required("distance"));
    opp.Direction = DirectionOf(o.Required("direction"));
    // Set only when the section is present, and only after all its fields have passed.
    level.OppositeTrain = opp;
  }

  const Node cameras = root.Required("cameras");
  bool hasMain = false;
  for (const Node& c : cameras.Items()) {
    c.Expect({"name", "tag", "position", "lookAt", "fieldOfView", "near", "far"});
    LevelCamera cam;
    cam.Name = c.Required("name").String();
    if (c.Has("tag")) cam.Tag = c.Child("tag").String();
    cam.Position = c.Required("position").Place();
    cam.LookAt = c.Required("lookAt").Place();
    // Two points this close together give no usable direction to look in.
    if (Vector3::Distance(cam.Position, cam.LookAt) < 0.01f) c.Child("lookAt").Fail("must differ from position");
    if (c.Has("fieldOfView")) cam.FieldOfView = c.Child("fieldOfView").Number(1.0f, 179.0f);
    if (c.Has("near")) cam.Near = c.Child("near").Number(0.01f, 100.0f);
    if (c.Has("far")) cam.Far = c.Child("far").Number(1.0f, 100000.0f);
    if (cam.Far <= cam.Near) c.Child("far").Fail("must lie beyond near");
    // The name and the tag must be on the same camera; one camera with the name and another with
    // the tag do not count.
    hasMain = hasMain || (cam.Name == "Main Camera" && cam.Tag == "MainCamera");
    level.Cameras.push_back(cam);
  }
  if (!hasMain) cameras.Fail("expected a camera named \"Main Camera\" tagged \"MainCamera\"");

  if (root.Has("features")) {
    const Node features = root.Child("features");
    if (!features.value.is_object()) features.Fail("expected an object");
    // Runs last, so a checker sees every other section already read. Features are visited in the
    // order of the JSON object and stored one by one, so a checker should not count on finding
    // another feature in the level.
    for (auto it = features.value.begin(); it != features.value.end(); ++it) {
      const Node f = features.Child(it.key());
      const LevelFeature* feature = FindLevelFeature(it.key());
      if (!feature) f.Fail("unknown feature");
      // A feature registered without a checker is accepted with whatever value it has.
      if (feature->Check)
        if (std::string problem = feature->Check(it.value(), level); !problem.empty()) {
          // The checker names the place inside its own part: "items[2].spline: message".
          const size_t colon = problem.find(": ");
          // Without ": " the whole text is the message and belongs to the feature itself. A
          // checker whose plain message contains ": " has to start it with ": ", or its first
          // words are taken for a path.
          if (colon == std::string::npos) f.Fail(problem);
          const std::string inner = problem.substr(0, colon);
          // A list index attaches directly and a field name needs a dot. For a feature X,
          // "[2].spline: message" gives the path "features.X[2].spline", "items[2].spline:
          // message" gives "features.X.items[2].spline", and ": message" gives "features.X".
          const std::string glue = inner.empty() || inner.front() == '[' ? "" : ".";
          throw LevelError{f.path + glue + inner, problem.substr(colon + 2)};
        }
      // Stored only after the check has passed. This is a copy, since the parsed document is gone
      // once ParseLevel returns.
      level.Features[it.key()] = it.value();
    }
  }
  return level;
}

}  // namespace

// Failures come back as text in Error, starting with fileLabel. Level is assigned only when
// ReadLevel returns, so a level that failed halfway is not handed out in part.
LevelLoadResult ParseLevel(std::string_view text, std::string_view fileLabel) {
  LevelLoadResult result;
  std::string problem;
  std::optional<json> parsed = ParseJsonText(text, problem);
  if (!parsed) {
    result.Error = std::string(fileLabel) + ": " + problem;
    return result;
  }
  // Lives until the end of the function, which keeps the references in the Nodes valid all through
  // ReadLevel.
  const json doc = std::move(*parsed);
  try {
    if (!doc.is_object()) throw LevelError{"", "expected an object"};
    result.Level = ReadLevel(Node{doc, ""});
  } catch (const LevelError& e) {
    result.Error = std::string(fileLabel) + ": " + (e.path.empty() ? "" : e.path + ": ") + e.message;
  } catch (const json::exception& e) {
    // The reader checks every type before it converts, so this is a fault of the reader.
    result.Error = std::string(fileLabel) + ": " + e.what();
  }
  return result;
}

LevelLoadResult LoadLevelFile(const std::filesystem::path& path) {
  // The bare file name starts each message; only a failure to read the file adds the full path,
  // where it helps to find which file was meant.
  const std::string label = path.filename().string();
  std::string problem;
  const std::optional<std::string> text = ReadDataFile(path, kMostDataFileBytes, "level file", problem);
  if (!text) {
    LevelLoadResult r;
    r.Error = label + ": " + problem + " (" + path.string() + ")";
    return r;
  }
  return ParseLevel(*text, label);
}

// Only puts the path together: a scene named "Valley" gives "levels/Valley.json" under the asset
// directory. Whether the file exists shows when it is loaded.
std::filesystem::path LevelFilePath(std::string_view sceneName) {
  return Paths::AssetDir() / "levels" / (std::string(sceneName) + ".json");
}

}  // namespace fp::content
