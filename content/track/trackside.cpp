/*
 * Supplies signals, crossings, roads and stop boards to a level, each as a check over the JSON and
 * a builder over the world, and reports their live state as JSON. InstallTrackside registers these
 * pairs, the state sections and the opposite train's controller. The checkers drop most values
 * they read and the builders read the JSON again with their own defaults, so the two sets of
 * defaults have to be kept equal. Roads find built crossings by name, and crossings take their
 * width from the road's data. Tallies attached while building are read back in the state dump.
 */
#include "content/track/trackside.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/levels/state_tally.h"
#include "content/sounds/sound_bank.h"
#include "content/track/feature_check.h"
#include "content/track/trackside_models.h"
#include "game/hazards/opposite_train_controller.h"
#include "game/scenery/culling.h"
#include "game/track/rail_crossing.h"
#include "game/track/road_vehicle_driver.h"
#include "game/track/signal_switcher.h"
#include "game/train/engine_info.h"
#include "game/train/train_controller.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/state_sections.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

namespace {

using nlohmann::json;
using namespace check;

// Stops at the first problem, because each helper throws. The results are not kept: SplineOf, for
// example, is called just to prove that the named spline exists in the level.
void CheckSignals(const json& v, const LevelData& level) {
  std::set<std::string> names;
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& s = v[i];
    const std::string p = Item(i);
    ExpectKeys(s, p, {"name", "spline", "distance", "side", "offset", "kind", "secondTrain"});
    Unique(names, s, p, "name");
    SplineOf(s, p, level);
    // The upper limit is a general bound, not the length of the spline. A distance past the end
    // passes here and is wrapped or clamped when the signal is placed.
    Number(s, p, "distance", 0.0, 1e6, 0.0, true);
    OneOf(s, p, "side", {"left", "right"}, "right");
    // The offset is a size without a sign. The builder makes it negative for the left side, so a
    // negative number is refused here.
    Number(s, p, "offset", 1.8, 30.0, 3.2);
    OneOf(s, p, "kind", {"twoLamp", "multiAspect"}, "twoLamp");
    Bool(s, p, "secondTrain", false);
  }
}

// The road is checked here only for being a non-empty string. Whether a road of that name exists
// is settled in CheckRoads, which has the list of road names.
void CheckCrossings(const json& v, const LevelData& level) {
  std::set<std::string> names;
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& c = v[i];
    const std::string p = Item(i);
    ExpectKeys(c, p, {"name", "spline", "distance", "road", "train", "barriers", "warningDistance", "trainRear"});
    Unique(names, c, p, "name");
    SplineOf(c, p, level);
    Number(c, p, "distance", 0.0, 1e6, 0.0, true);
    String(c, p, "road");
    const std::string train = OneOf(c, p, "train", {"player", "opposite"}, "player");
    // This needs the level as well as the item: the word "opposite" is valid by itself, but the
    // builder would find no train to watch and would leave the crossing out.
    if (train == "opposite" && !level.OppositeTrain) Fail(Join(p, "train"), "the level has no oppositeTrain");
    OneOf(c, p, "barriers", {"left", "right", "both"}, "both");
    Number(c, p, "warningDistance", 1.0, 2000.0, 50.0);
    Bool(c, p, "trainRear", true);
  }
}

// Points and vehicles are lists inside an item, so their paths are built up in steps. A bad third
// vehicle of the first road is reported at "[0].vehicles[2]", with the field name added behind it.
void CheckRoads(const json& v, const LevelData& level) {
  std::set<std::string> names;
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& r = v[i];
    const std::string p = Item(i);
    ExpectKeys(r, p, {"name", "points", "width", "vehicles"});
    Unique(names, r, p, "name");
    // Two points are the least that give the road a length and a direction. The test for an array
    // comes before the size, since an object also has a size.
    if (!r.contains("points") || !r["points"].is_array() || r["points"].size() < 2)
      Fail(Join(p, "points"), "expected a list of at least 2 [x, z] points");
    for (size_t k = 0; k < r["points"].size(); ++k) {
      const json& pt = r["points"][k];
      if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
        Fail(Join(p, "points") + Item(k), "expected [x, z]");
    }
    Number(r, p, "width", 3.0, 20.0, 6.5);
    if (!r.contains("vehicles")) continue;
    if (!r["vehicles"].is_array()) Fail(Join(p, "vehicles"), "expected a list");
    for (size_t k = 0; k < r["vehicles"].size(); ++k) {
      const json& c = r["vehicles"][k];
      const std::string q = Join(p, "vehicles") + Item(k);
      ExpectKeys(c, q, {"kind", "at", "speed", "direction", "color"});
      // With nullptr as the fallback the kind must be written out, unlike the direction below.
      OneOf(c, q, "kind", {"car", "van", "bus", "lorry"}, nullptr);
      Number(c, q, "at", 0.0, 1e6, 0.0);
      Number(c, q, "speed", 0.0, 40.0, 8.0);
      OneOf(c, q, "direction", {"forward", "backward"}, "forward");
      if (c.contains("color")) {
        const json& col = c["color"];
        if (!col.is_array() || col.size() != 3) Fail(Join(q, "color"), "expected [r, g, b]");
        for (const json& x : col)
          if (!x.is_number() || x.get<double>() < 0.0 || x.get<double>() > 1.0)
            Fail(Join(q, "color"), "expected [r, g, b] from 0 to 1");
      }
    }
  }
  // The crossings were read first (the parts are read by name): every crossing's road is here.
  auto crossings = level.Features.find("crossings");
  // A level without crossings has nothing to compare, and a value that is not a list is left to
  // the check of the crossings themselves.
  if (crossings == level.Features.end() || !crossings->second.is_array()) return;
  for (size_t i = 0; i < crossings->second.size(); ++i) {
    const std::string road = crossings->second[i].value("road", "");
    if (!names.count(road))
      Fail("", "crossings[" + std::to_string(i) + "] names the road \"" + road + "\", which is not here");
  }
}

// Station names are not passed through Unique, so several boards may carry the same station, for
// instance one on each line.
void CheckStopBoards(const json& v, const LevelData& level) {
  for (size_t i = 0; i < Items(v).size(); ++i) {
    const json& b = v[i];
    const std::string p = Item(i);
    ExpectKeys(b, p, {"station", "spline", "distance"});
    String(b, p, "station");
    SplineOf(b, p, level);
    Number(b, p, "distance", 0.0, 1e6, 0.0, true);
  }
}

// ---------------------------------------------------------------------------------------------
// Building.

void Warn(const std::string& what) { Log::Warning("Trackside: " + what); }

// The name alone is not enough. The object must also hold a TrainController marked as the opposite
// train, otherwise the result is nullptr, which callers have to handle.
GameObject* OppositeTrainObject(World& world) {
  GameObject* go = world.Find("OppositeTrain");
  TrainController* train = go ? go->GetComponent<TrainController>() : nullptr;
  return train && train->IsOppositeTrain ? go : nullptr;
}

// Marks where the last vehicle of a train is, whichever car set is shown.
class TrainRearMarker : public Component {
 public:
  FP_COMPONENT(TrainRearMarker)
  // After the followers and car spacing, before the crossings look.
  static constexpr int kExecutionOrder = 40;
  Handle<TrainController> Train;
  // Works from the tail forwards: the last active cart, then the tender, then the engine itself.
  // With four carts of which the last two are inactive, the marker sits on the second. The choice
  // is made afresh on each update, so it follows a change of car set.
  void Update() override {
    TrainController* train = Train.get();
    if (!train) return;
    // Carts may hold empty handles, so each is tested before its object is touched.
    for (auto it = train->Carts.rbegin(); it != train->Carts.rend(); ++it)
      if (*it && (*it)->gameObject()->activeInHierarchy()) {
        transform()->SetPosition((*it)->transform()->position());
        return;
      }
    if (train->TenderController && train->TenderController->gameObject()->activeInHierarchy()) {
      transform()->SetPosition(train->TenderController->transform()->position());
      return;
    }
    transform()->SetPosition(train->transform()->position());
  }
};

// Crossings that watch the same train share one marker, found again by its name: "OppositeTrain"
// gives "OppositeTrainRear". Returns nullptr when there is no train. Another object already
// bearing that name would be taken as the marker.
GameObject* RearMarkerFor(World& world, GameObject* trainObject) {
  if (!trainObject) return nullptr;
  const std::string name = trainObject->name + "Rear";
  if (GameObject* existing = world.Find(name)) return existing;
  GameObject* marker = world.CreateGameObject(name);
  marker->AddComponent<TrainRearMarker>()->Train = trainObject->GetComponent<TrainController>();
  // Gives the marker a sensible place until its first Update runs. Without this it would start
  // wherever a new object is created.
  marker->transform()->SetPosition(trainObject->transform()->position());
  return marker;
}

// Lineside and road objects stop drawing far from the train but keep their rules running (a
// signal still turns green, a car still drives): their renderers go, not their objects.
constexpr double kDrawDistance = 250.0;
void DrawOnlyNear(GameObject* go) {
  auto* cull = go->AddComponent<DistanceRenderer>();
  cull->MyPosition = go;
  cull->CullDistance = kDrawDistance;
}

// Keeps a signal where the level put it beside its line, and puts it there again whenever the
// line changes shape: a marker dragged in the editor takes the signals beside its stretch with
// it at once, each at the same share of the way between the same two points.
class StaysBesideItsLine : public Component {
 public:
  FP_COMPONENT(StaysBesideItsLine)
  Handle<Spline> Line;
  float Offset = 0.0f;  // to the line's right (negative: left)

  // Places it at a distance along the line, and remembers where that is between its points.
  void PlaceAt(float distance) {
    // Line and Offset have to be set before this is called, since Place reads both. With no line,
    // or no point on one side of the distance, nothing is stored and the object stays where it is.
    const Spline* line = Line.get();
    const ControlPoint* from = line ? line->SegmentStartPoint(distance) : nullptr;
    const ControlPoint* to = line ? line->SegmentEndPoint(distance) : nullptr;
    if (!from || !to) return;
    from_ = from->index();
    to_ = to->index();
    // On a closed line the last stretch ends at the first point, whose own distance is the start
    // of the line, so the full length is used instead. With the last point at 80 on a line of
    // length 100, the stretch runs from 80 to 100 and not from 80 to 0.
    const float a = from->distanceFromStart(), b = to->isFirst() ? line->length() : to->distanceFromStart();
    // A distance of 90 between points at 80 and 100 gives a share of 0.5. Two points at the same
    // distance would divide by zero, so they give 0.
    share_ = b > a ? (line->NormalizeDistance(distance) - a) / (b - a) : 0.0f;
    Place();
  }
  // Comparing versions keeps the cost to one test per frame while the line is unchanged. It is
  // done in LateUpdate, after the frame's ordinary updates.
  void LateUpdate() override {
    if (const Spline* line = Line.get(); line && line->version() != seen_) Place();
  }

 private:
  void Place() {
    const Spline* line = Line.get();
    // The stored indices can outlive their points if the line loses some. Returning before seen_
    // is updated means that LateUpdate tries again on later frames until both indices are valid.
    if (!line || from_ >= line->controlPointCount() || to_ >= line->controlPointCount()) return;
    seen_ = line->version();
    const ControlPoint* from = line->controlPoints()[from_];
    const ControlPoint* to = line->controlPoints()[to_];
    // The distances are read again because moving a point changes them. A share of 0.5 between
    // points now at 80 and 120 puts the object at 100.
    const float a = from->distanceFromStart(), b = to->isFirst() ? line->length() : to->distanceFromStart();
    const Frame f = FrameOn(*line, a + (b - a) * share_);
    // Faces against the line's direction, with the slope taken out so that the object stands
    // upright on a gradient. A vertical tangent leaves no heading, hence the fixed one.
    Vector3 facing{-f.tangent.x, 0, -f.tangent.z};
    if (facing.sqrMagnitude() < 1e-8f) facing = Vector3::forward();
    transform()->SetPositionAndRotation(f.point + f.right * Offset,
                                        Quaternion::LookRotation(facing.normalized(), Vector3::up()));
  }
  // These are indices, not pointers, so they are checked against the point count before use.
  // Adding or removing an earlier point shifts which stretch they name.
  int from_ = 0, to_ = 0;  // the points before and after it
  float share_ = 0.0f;     // of the way from the one to the other
  uint64_t seen_ = 0;      // the line's shape it stands beside
};

// Depends on CheckSignals having accepted the list: required fields are read with [] from a const
// value, where a missing key is not allowed.
void BuildSignals(World& world, GameObject&, const json& v) {
  // Each line is looked up once: a search of the world per signal grows with the signals
  // already built.
  std::map<std::string, Spline*> lines;
  for (const json& s : v) {
    const std::string name = s["spline"];
    auto known = lines.find(name);
    // A failed search is stored too, as nullptr, so a missing line is not searched for again by
    // the next signal that names it.
    if (known == lines.end()) known = lines.emplace(name, SplineNamed(world, name)).first;
    Spline* line = known->second;
    if (!line) continue;
    const float side = s.value("side", "right") == "left" ? -1.0f : 1.0f;
    // Stays empty unless the signal asks for the second train and that train is in the world. The
    // signal is built in either case.
    Handle<GameObject> second;
    if (s.value("secondTrain", false)) second = OppositeTrainObject(world);
    // Built anywhere, then placed beside its line by the rule that keeps it there.
    GameObject* signal = BuildSignal(
        world, s["name"], s.value("kind", "twoLamp") == "multiAspect" ? SignalKind::MultiAspect : SignalKind::TwoLamp,
        Vector3::zero(), Vector3::forward(), second);
    auto* place = signal->AddComponent<StaysBesideItsLine>();
    // The line and the signed offset go in before PlaceAt, which places the signal at once from
    // both. A left signal with an offset of 3.2 gets -3.2.
    place->Line = line;
    place->Offset = side * s.value("offset", 3.2f);
    place->PlaceAt(s["distance"].get<float>());
    DrawOnlyNear(signal);
    // The tally calls this function later, so it holds a handle and tests it, rather than keeping
    // the raw pointer from this loop.
    if (SignalWatch* watch = signal->GetComponent<SignalWatch>())
      Tally(*signal, [w = Handle<SignalWatch>(watch)] { return w && w->isRed(); });
  }
}

// Where a crossing of the level stands: on its track at its distance.
bool CrossingPoint(World& world, const json& c, Frame& out) {
  // Used for crossings and for roads, so both work from the same point. When the line is missing,
  // out is left untouched and the caller must not use it.
  Spline* line = SplineNamed(world, c["spline"]);
  if (!line) return false;
  out = FrameOn(*line, c["distance"].get<float>());
  return true;
}

// The result points into the level's own data, so it may be used only while that data stays in
// place and unchanged. Returns nullptr when no road has the name.
const json* RoadOf(const LevelData& level, const std::string& name) {
  auto roads = level.Features.find("roads");
  if (roads == level.Features.end()) return nullptr;
  for (const json& r : roads->second)
    if (r.value("name", "") == name) return &r;
  return nullptr;
}

// A crossing is skipped when its line is missing, or when it watches an opposite train that is not
// there. Only the second case leaves a warning.
void BuildCrossings(World& world, GameObject& levelObject, const json& v) {
  const LevelInfo* info = levelObject.GetComponent<LevelInfo>();
  for (const json& c : v) {
    Frame f;
    if (!CrossingPoint(world, c, f)) continue;
    CrossingLayout layout;
    // The data is consulted, not the built road, so the width is known whether or not the road
    // object exists yet. Without level data or a matching road, the default width of 6.5 is used.
    const json* road = info && info->Data ? RoadOf(*info->Data, c["road"]) : nullptr;
    layout.RoadWidth = road ? road->value("width", 6.5f) : 6.5f;
    layout.Distance = c.value("warningDistance", 50.0);
    const std::string barriers = c.value("barriers", "both");
    // Each test leaves out the other side: "left" gives just -1, "right" just 1, and "both" gives
    // 1 and then -1. The sign convention is the one used for signals, positive to the right.
    if (barriers != "left") layout.BarrierSides.push_back(1.0f);
    if (barriers != "right") layout.BarrierSides.push_back(-1.0f);
    GameObject* train = nullptr;
    if (c.value("train", "player") == "opposite") {
      train = OppositeTrainObject(world);
      if (!train) {
        Warn(c["name"].get<std::string>() + " watches the opposite train, which is not there");
        continue;
      }
    } else {
      train = world.FindWithTag("Player");
    }
    // Stays nullptr when the file turns trainRear off, and also when no player was found by tag,
    // since RearMarkerFor passes a missing train through.
    GameObject* rear = c.value("trainRear", true) ? RearMarkerFor(world, train) : nullptr;
    // The player's crossing finds the train by its tag when it starts, as the rules say.
    Handle<GameObject> watched =
        c.value("train", "player") == "opposite" ? Handle<GameObject>(train) : Handle<GameObject>();
    GameObject* crossing = BuildCrossing(world, c["name"], f.point, f.tangent, layout, watched, rear);
    DrawOnlyNear(crossing);
    if (RailCrossing* rule = crossing->GetComponent<RailCrossing>())
      Tally(*crossing, [r = Handle<RailCrossing>(rule)] { return r && r->State; });
  }
}

// Kinds and their body colours when the file gives none.
struct VehicleRow {
  const char* name;
  VehicleKind kind;
  Color color;
  float enginePitch;  // its engine's note: the heavier, the lower
};
// The names must match the kinds that CheckRoads allows. The first row also serves as the fallback
// of RowOf, so its position matters.
constexpr VehicleRow kVehicleRows[] = {
    {"car", VehicleKind::Car, {0.7f, 0.12f, 0.1f, 1}, 1.15f},
    {"van", VehicleKind::Van, {0.92f, 0.92f, 0.9f, 1}, 1.0f},
    {"bus", VehicleKind::Bus, {0.8f, 0.1f, 0.1f, 1}, 0.75f},
    {"lorry", VehicleKind::Lorry, {0.15f, 0.3f, 0.6f, 1}, 0.7f},
};

// Within the stopping distance of a lowered crossing.
bool HeldByCrossing(const CarRailCrossingController& v) {
  // The distance is a straight line between the two objects, not a length along the road, and the
  // limit itself counts as held. Empty handles in the list are passed over.
  for (const auto& c : v.allCrossings)
    if (c && c->State &&
        Vector3::Distance(c->transform()->position(), v.transform()->position()) <=
            CarRailCrossingController::kStopDistance)
      return true;
  return false;
}

// Returns a reference into the constant table, valid for the whole run. A kind without a row gets
// the first one, the car.
const VehicleRow& RowOf(const std::string& kind) {
  for (const VehicleRow& r : kVehicleRows)
    if (kind == r.name) return r;
  return kVehicleRows[0];
}

// Works in stages that depend on each other: gather the road's crossings, lay a flat plan, sample
// it into the final spline at road height, build the mesh, then put vehicles on it. The crossing
// points come first because the heights and the mesh are both computed from them.
void BuildRoads(World& world, GameObject& levelObject, const json& v) {
  const LevelInfo* info = levelObject.GetComponent<LevelInfo>();
  GameObject* ground = world.Find("Terrain");
  const Terrain* terrain = ground ? ground->GetComponent<Terrain>() : nullptr;
  // Stays null when the level has no data or no crossings. The road is then built without crossing
  // points and its vehicles have nothing to stop for.
  const json* crossings = nullptr;
  if (info && info->Data)
    if (auto it = info->Data->Features.find("crossings"); it != info->Data->Features.end()) crossings = &it->second;

  for (const json& r : v) {
    const std::string name = r["name"];
    const float width = r.value("width", 6.5f);
    std::vector<Vector3> crossingPoints;
    std::vector<Handle<RailCrossing>> watched;
    if (crossings)
      for (const json& c : *crossings) {
        if (c.value("road", "") != name) continue;
        Frame f;
        if (CrossingPoint(world, c, f)) crossingPoints.push_back(f.point);
        // The crossing's object must already be in the world to be found. If it is not, its point
        // still shapes the road, but the vehicles get no handle to it.
        if (GameObject* go = world.Find(c["name"].get<std::string>()))
          if (auto* rc = go->GetComponent<RailCrossing>()) watched.emplace_back(rc);
      }

    // The file gives the road's line on the ground; its spline is laid again every few units at
    // the road's own height, so that vehicles ride on the surface over every rise.
    GameObject* layoutObject = world.CreateGameObject(name + " Layout");
    // A temporary spline at height 0. It turns the few points of the file into a curve that can be
    // sampled evenly, and is destroyed once the samples are taken.
    Spline* plan = layoutObject->AddComponent<Spline>();
    int k = 0;
    for (const json& pt : r["points"])
      plan->AddControlPoint("R" + std::to_string(k++), {pt[0].get<float>(), 0, pt[1].get<float>()});
    GameObject* roadObject = world.CreateGameObject(name);
    Spline* road = roadObject->AddComponent<Spline>();
    // Rounding up keeps the pieces at 6 units or less: a plan of 100 units gives 17 pieces of
    // about 5.9. The minimum of 2 covers very short roads and keeps the division below from being
    // by zero.
    const int n = std::max(2, static_cast<int>(std::ceil(plan->length() / 6.0f)));
    // Runs to n inclusive, so 17 pieces get 18 points and the last one lies on the end of the
    // plan.
    for (int i = 0; i <= n; ++i) {
      const Vector3 p = plan->GetPointAtDistance(plan->length() * static_cast<float>(i) / n);
      road->AddControlPoint("R" + std::to_string(i), {p.x, RoadHeight(p.x, p.z, terrain, crossingPoints), p.z});
    }
    world.Destroy(layoutObject);
    // Measures how near the finished road comes to each crossing by trying a point at every whole
    // unit of its length. More than 3 units away brings a warning, but the road is still built as
    // the file describes it.
    for (const Vector3& c : crossingPoints) {
      float best = Mathf::Infinity;
      for (float d = 0; d <= road->length(); d += 1.0f)
        best = std::min(best, Vector3::Distance(road->GetPointAtDistance(d), c));
      if (best > 3.0f) Warn("road " + name + " passes " + std::to_string(best) + " units from its crossing");
    }
    roadObject->AddComponent<MeshFilter>()->mesh = BuildRoadMesh(*road, width, terrain, crossingPoints);
    auto* renderer = roadObject->AddComponent<MeshRenderer>();
    renderer->materials = {RoadMaterial(), RoadLineMaterial()};
    renderer->castShadows = false;

    if (!r.contains("vehicles")) continue;
    // Kept per road, so vehicles are later made known only to others on the same road.
    std::vector<RoadVehicleDriver*> drivers;
    int index = 0;
    for (const json& c : r["vehicles"]) {
      // Gives the body kind, the default colour and the engine pitch together. A colour in the
      // file replaces just the colour, with full opacity.
      const VehicleRow& row = RowOf(c["kind"]);
      Color colour = row.color;
      if (c.contains("color"))
        colour = {c["color"][0].get<float>(), c["color"][1].get<float>(), c["color"][2].get<float>(), 1};
      const VehicleLook look = MakeVehicleLook(row.kind, colour);
      GameObject* vehicle =
          world.CreateGameObject(name + " " + row.name + " " + std::to_string(++index), roadObject->transform());
      vehicle->SetTag("RoadVehicle");
      auto* walker = vehicle->AddComponent<SplineFollower>();
      walker->SetSpline(road);
      // An "at" beyond the end of the road passes the check, so it is brought onto the spline
      // here.
      walker->SetPosition(road->NormalizeDistance(c.value("at", 0.0f)));
      walker->SetDirection(c.value("direction", "forward") == "backward" ? SplineDirection::Backward
                                                                         : SplineDirection::Forward);
      walker->SetSpeed(c.value("speed", 8.0f));
      auto* crossing = vehicle->AddComponent<CarRailCrossingController>();
      // Every vehicle of the road gets the full list of its crossings, and the controller gets the
      // follower created above, the same one the driver uses.
      crossing->allCrossings = watched;
      crossing->myWalker = walker;
      GameObject* body = world.CreateGameObject("Body", vehicle->transform());
      body->AddComponent<MeshFilter>()->mesh = look.Shape;
      body->AddComponent<MeshRenderer>()->materials = look.Materials;
      auto* driver = vehicle->AddComponent<RoadVehicleDriver>();
      driver->Walker = walker;
      driver->Body = body;
      driver->Length = look.Length;
      // A quarter of the width is the middle of one half of the road: 6.5 gives 1.625 from the
      // centre line.
      driver->LaneOffset = width * 0.25f;
      drivers.push_back(driver);
      // Its engine, heard as it passes (and drawn up in pitch as it comes, by the mixer).
      auto* engine = vehicle->AddComponent<AudioSource>();
      engine->clip = SoundBank::Shared().Get("RoadVehicle");
      engine->loop = true;
      engine->spatialBlend = 1.0f;
      engine->minDistance = 4.0f;
      engine->maxDistance = 150.0f;
      engine->volume = 0.6f;
      engine->pitch = row.enginePitch;
      DrawOnlyNear(vehicle);
      Tally(*vehicle, [v = Handle<CarRailCrossingController>(crossing)] { return v && HeldByCrossing(*v); });
      // Comes last, after the spline, position and direction are set, because the follower places
      // its object from them.
      walker->PlaceObject();
    }
    // Needs a second pass, since a vehicle built early could not yet know the later ones. Each
    // driver gets all the others and not itself, so three vehicles have two entries each.
    for (RoadVehicleDriver* d : drivers)
      for (RoadVehicleDriver* o : drivers)
        if (o != d) d->Others.emplace_back(o);
  }
}

// A board whose spline is missing from the world is skipped without a warning.
void BuildStopBoards(World& world, GameObject&, const json& v) {
  for (const json& b : v) {
    Spline* line = SplineNamed(world, b["spline"]);
    if (!line) continue;
    // Normalized once and used for both the frame and the stored Distance, so the board's recorded
    // place agrees with where it stands even when the file's number lies past the end.
    const float d = line->NormalizeDistance(b["distance"].get<float>());
    const Frame f = FrameOn(*line, d);
    GameObject* go = world.CreateGameObject(b["station"].get<std::string>() + " Stop Board");
    go->SetTag("StationSpawnTrigger");
    // Turned against the line's direction. The tangent is used with its slope here, while signals
    // flatten it first.
    go->transform()->SetPositionAndRotation(f.point, Quaternion::LookRotation(-f.tangent, Vector3::up()));
    auto* board = go->AddComponent<StationStopBoard>();
    board->Station = b["station"];
    board->Line = line;
    board->Distance = d;
  }
}

// ---------------------------------------------------------------------------------------------
// The state dump.

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// How often the object's tallied state has come on over the run, or null without a tally.
json TurnsOf(const Component& c) {
  // The null keeps "not counted" apart from a count of 0, which means that the state has not come
  // on yet.
  const StateTally* t = c.GetComponent<StateTally>();
  return t ? json(t->Turns) : json(nullptr);
}

json SignalsState(World& world) {
  const auto signals = world.FindObjectsOfType<SignalWatch>(true);
  // A world without signals reports null rather than an empty list. The other two sections treat
  // having nothing to show in the same way.
  if (signals.empty()) return nullptr;
  json out = json::array();
  for (SignalWatch* s : signals)
    out.push_back({{"Name", s->gameObject()->name},
                   {"Kind", s->TypeName()},
                   {"Position", Vec(s->transform()->position())},
                   {"Red", s->isRed()},
                   {"Aspect", s->isRed() ? "Red" : "Green"},
                   {"WatchesSecondTrain", static_cast<bool>(s->SecondTrain)},
                   {"TimesRed", TurnsOf(*s)}});
  return out;
}

json CrossingsState(World& world) {
  const auto crossings = world.FindObjectsOfType<RailCrossing>(true);
  const auto vehicles = world.FindObjectsOfType<CarRailCrossingController>(true);
  // Null needs both lists to be empty. With only one kind present, the other appears as an empty
  // list.
  if (crossings.empty() && vehicles.empty()) return nullptr;
  json out;
  json list = json::array();
  for (RailCrossing* c : crossings) {
    json lamps = json::array();
    // A lamp that is not there is written as null in its place, so the array keeps two entries and
    // the first is still the first lamp.
    for (const Handle<Light>* l : {&c->RailLight1, &c->RailLight2})
      lamps.push_back(*l ? json((*l)->enabled()) : json(nullptr));
    // Three outcomes are kept apart: null when there is no arm or it has no animation, an empty
    // string when neither clip plays, and otherwise the name of the playing clip.
    json arm = nullptr;
    if (c->Arm)
      if (Animation* a = c->Arm->GetComponent<Animation>())
        arm = a->IsPlaying("RailCrossingDown") ? "RailCrossingDown"
              : a->IsPlaying("RailCrossingUp") ? "RailCrossingUp"
                                               : "";
    list.push_back({{"Name", c->gameObject()->name},
                    {"State", c->State},
                    {"Distance", c->Distance},
                    {"Position", Vec(c->transform()->position())},
                    {"Lamps", lamps},
                    {"BellPlaying", c->isBellPlaying()},
                    {"ArmPlaying", arm},
                    {"Watches", c->Player ? json(c->Player->name) : json(nullptr)},
                    {"FrontDistance", c->frontDistance()},
                    {"RearDistance", c->rearDistance()},
                    {"TrainRear", static_cast<bool>(c->TrainRear)},
                    {"Closings", TurnsOf(*c)}});
  }
  out["Crossings"] = list;
  json cars = json::array();
  for (CarRailCrossingController* v : vehicles) {
    json car = {{"Name", v->gameObject()->name}, {"initialSpeed", v->initialSpeed}};
    // A vehicle without a follower simply lacks these four fields, and the rest of its entry is
    // still written.
    if (SplineFollower* w = v->myWalker.get()) {
      car["Speed"] = w->speed();
      car["Road"] = w->spline() ? json(w->spline()->splineName()) : json(nullptr);
      car["Position"] = w->position();
      car["Direction"] = w->direction() == SplineDirection::Forward ? "Forward" : "Backward";
    }
    car["World"] = Vec(v->transform()->position());
    // A distance cannot be negative, so -1 marks that no crossing has been measured yet. It is
    // turned into null below and does not reach the output.
    double nearest = -1.0;
    for (const auto& c : v->allCrossings)
      if (c) {
        const double d = Vector3::Distance(c->transform()->position(), v->transform()->position());
        if (nearest < 0.0 || d < nearest) nearest = d;
      }
    car["NearestCrossing"] = nearest < 0.0 ? json(nullptr) : json(nearest);
    // Uses the same function as the tally made in BuildRoads, so this value and the count in Waits
    // follow one rule.
    car["HeldByCrossing"] = HeldByCrossing(*v);
    car["Waits"] = TurnsOf(*v);
    cars.push_back(car);
  }
  out["Vehicles"] = cars;
  return out;
}

// Reports on the first controller found. Without one the section is null.
json OppositeState(World& world) {
  const auto timetables = world.FindObjectsOfType<OppositeTrainController>(true);
  if (timetables.empty()) return nullptr;
  OppositeTrainController* t = timetables.front();
  json out;
  out["Active"] = t->gameObject()->activeInHierarchy();
  out["Stopped"] = t->Stopped;
  // The controller's own reference is preferred. When it is empty, the train is looked for on the
  // same object, which is where InstallTrackside puts the controller.
  TrainController* train = t->OppositeTrain ? t->OppositeTrain.get() : t->GetComponent<TrainController>();
  if (train) {
    out["SelectedEngine"] = train->SelectedEngine;
    const EngineInfo* e = train->SelectedEntry();
    out["Engine"] = e ? json(e->EngineName) : json(nullptr);
    out["CurrentSpeed"] = train->CurrentSpeed;
    if (SplineFollower* w = train->SplineWalkerNew.get()) {
      out["Spline"] = w->spline() ? json(w->spline()->splineName()) : json(nullptr);
      out["Position"] = w->position();
      out["Speed"] = w->speed();
    }
    out["World"] = Vec(train->transform()->position());
  }
  // Null while the train stands at no board. The loop does not stop at a match, so if several
  // boards claim the train, the last one is reported.
  json station = nullptr;
  for (StationStopBoard* b : world.FindObjectsOfType<StationStopBoard>())
    if (train && b->trainStanding() == train) station = b->Station;
  out["Station"] = station;
  return out;
}

}  // namespace

// The speed an opposite train runs at between stations.
constexpr float kOppositeSetOffSpeed = 10.0f;

// Each check is wrapped in Checked, so a thrown Bad leaves the lambda as a text, empty when the
// part is good. The features share order 5 and the dressing takes 4, which puts the opposite
// train's controller ahead of the signals and crossings.
void InstallTrackside() {
  // After the trains (order 0): signals and crossings watch them.
  constexpr int kAfterTrains = 5;
  RegisterLevelFeature({"signals",
                        [](const json& v, const LevelData& l) { return Checked([&] { CheckSignals(v, l); }); },
                        BuildSignals, kAfterTrains});
  RegisterLevelFeature({"crossings",
                        [](const json& v, const LevelData& l) { return Checked([&] { CheckCrossings(v, l); }); },
                        BuildCrossings, kAfterTrains});
  RegisterLevelFeature({"roads", [](const json& v, const LevelData& l) { return Checked([&] { CheckRoads(v, l); }); },
                        BuildRoads, kAfterTrains});
  RegisterLevelFeature({"stopBoards",
                        [](const json& v, const LevelData& l) { return Checked([&] { CheckStopBoards(v, l); }); },
                        BuildStopBoards, kAfterTrains});
  AddLevelDressing({"OppositeTrainController",
                    [](World& world, GameObject&) {
                      GameObject* opposite = OppositeTrainObject(world);
                      // A train that already has the controller is left as it is, including its
                      // speed, so the component is not added twice.
                      if (!opposite || opposite->GetComponent<OppositeTrainController>()) return;
                      opposite->AddComponent<OppositeTrainController>();
                      // The scene sets the opposite train off at its timetable speed: the train's
                      // start adds one step of 0.5 to what its follower is given.
                      if (auto* train = opposite->GetComponent<TrainController>(); train && train->SplineWalkerNew)
                        train->SplineWalkerNew->SetSpeed(kOppositeSetOffSpeed - 0.5f);
                    },
                    kAfterTrains - 1});
  RegisterStateSection("signals", SignalsState);
  RegisterStateSection("crossings", CrossingsState);
  RegisterStateSection("opposite", OppositeState);
}

}  // namespace fp::content
