// The shipped levels, built headless and measured: the track must be drivable as designed, and
// its lineside as each line's character calls for it.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "content/levels/level_features.h"
#include "content/props/vegetation.h"
#include "content/train/level_train.h"
#include "content/train/train_builder.h"
#include "game/menu/scene_loading.h"
#include "game/scenery/lineside_controllers.h"
#include "game/track/rail_crossing.h"
#include "game/track/signal_switcher.h"
#include "level_fixture.h"
#include "platform/core/paths.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/terrain/terrain.h"

namespace fp::testing {
namespace {

using content::LevelData;

// How far a line is electrified.
enum class Wires { None, Some, AllRound };

// What each shipped level is meant to be.
struct LevelCase {
  const char* scene;
  float minLength, maxLength;  // of MainSpline
  bool hasTightCurve;          // one stretch is tighter than the level's minimum
  float maxGrade;              // rise over run along MainSpline
  int minCrossings;            // level crossings it has at least (one at every road over its lines)
  Wires wires;                 // overhead wires over the main and the opposing line
  float minRelief;             // metres between the lowest and highest ground near the first kilometre
};

// Names the case in test output.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.scene; }

const LevelCase kLevels[] = {
    {"EnglishCountry", 3000.0f, 5000.0f, true, 0.02f, 4, Wires::Some, 15.0f},
    {"BendySandBox", 800.0f, 3000.0f, false, 0.001f, 1, Wires::Some, 0.0f},
    {"MountainTrail", 4800.0f, 6000.0f, false, 0.045f, 0, Wires::None, 15.0f},
    {"FarmLand", 4800.0f, 6000.0f, false, 0.01f, 8, Wires::None, 3.0f},
    {"IndianScene", 4800.0f, 6000.0f, false, 0.01f, 4, Wires::None, 15.0f},
    {"Subway", 4800.0f, 6000.0f, false, 0.035f, 0, Wires::None, 3.0f},
    {"Metro", 4800.0f, 6000.0f, false, 0.001f, 0, Wires::AllRound, 3.0f},
    {"City", 4800.0f, 6000.0f, false, 0.035f, 0, Wires::AllRound, 3.0f},
    {"AirportRun", 4800.0f, 6000.0f, false, 0.035f, 4, Wires::AllRound, 3.0f},
    {"Desert", 4800.0f, 6000.0f, false, 0.01f, 4, Wires::None, 3.0f},
    {"CaliforniaCoast", 4800.0f, 6000.0f, false, 0.03f, 0, Wires::None, 15.0f},
    {"Japan", 4800.0f, 6000.0f, false, 0.035f, 0, Wires::AllRound, 15.0f},
    {"KidsScene", 4800.0f, 6000.0f, false, 0.001f, 1, Wires::None, 15.0f},
};

// What each route shows: its landmark (the prop groups that make it, "|" between them; water by
// its day surface, painted ground by its name), the kinds of vegetation group it grows, and
// whether the landmark is in view from the first moment (at Medium). The default row first:
// nothing asked.
struct LookCase {
  const char* scene;
  const char* landmark;
  const char* vegetation;
  bool startsAtLandmark;
};

const LookCase kLooks[] = {
    {"", "", "", false},
    {"EnglishCountry", "Ashby Wood|Field Hedge", "wood hedgerow orchard verge", true},
    {"MountainTrail", "Snow Peaks|Inner Peaks", "wood grove verge", false},
    {"FarmLand", "Grain Elevators", "wood hedgerow orchard verge", true},
    {"IndianScene", "Yamuna Day|Yamuna South Day|Yamuna Bridge|Temples", "grove orchard wood hedgerow verge", true},
    {"Subway", "City Hall Hall", "wood hedgerow verge", false},
    {"Metro", "Container Cranes|Ships|Harbour Basin Day", "wood hedgerow verge", true},
    {"City", "Downtown|Uptown", "wood verge", true},
    {"AirportRun", "Terminals|Parked Aircraft|Control Tower", "hedgerow wood verge", true},
    {"Desert", "Mesas|Inner Buttes", "stand verge", true},
    {"CaliforniaCoast", "Pacific Ocean Day|Beach", "grove orchard wood verge", true},
    {"Japan", "Rice Paddies 0|Rice Paddies 1|Rice Paddies 2|Rice Paddies 3|Shrine Gates", "wood grove orchard verge",
     true},
    {"KidsScene", "Toy Blocks", "wood hedgerow verge", true},
};

const LookCase& LookOf(const std::string& scene) {
  for (const LookCase& c : kLooks)
    if (scene == c.scene) return c;
  return kLooks[0];
}

// One built world per level and test process; building the big level takes a moment.
struct BuiltLevel {
  // Null until the level is first asked for; Built uses this to tell whether there is work to do.
  std::unique_ptr<World> world;
  // Stays null when the file could not be loaded; the world is then left without a level.
  std::shared_ptr<const LevelData> data;
  std::vector<std::string> warnings;
};

// The level as the builder makes it, or `dressed` as the game dresses it (with the train and the
// features of every subsystem: the lineside, the props that dig under viaducts, ...).
BuiltLevel& Built(const std::string& scene, bool dressed = false) {
  // Kept to the end of the process: the renderers' class-wide lists go before a static world would.
  static auto* built = new std::map<std::pair<std::string, bool>, BuiltLevel>();
  BuiltLevel& b = (*built)[{scene, dressed}];
  if (!b.world) {
    Log::SetEcho(false);
    Log::Clear();
    b.data = ShippedLevelData(scene);
    // The train comes from the roster in the data folder.
    if (dressed && Paths::AssetDir().empty()) Paths::SetAssetDir(FOOTPLATE_SOURCE_DATA_DIR);
    b.world = std::make_unique<World>();
    b.world->AddSubsystem<PhysicsWorld>(*b.world);
    GameObject* level = b.data ? content::BuildLevel(*b.world, b.data) : nullptr;
    if (level && dressed)
      content::DressLevel(*b.world, *level, [](World& w, GameObject& l) { content::PlaceTrainInLevel(w, l); });
    b.warnings = Log::Last(50, LogLevel::Warning);
  }
  b.world->MakeCurrent();
  return b;
}

class ShippedLevelTest : public ::testing::TestWithParam<LevelCase> {
 protected:
  void SetUp() override {
    level_ = &Built(GetParam().scene);
    // A fatal failure here keeps the test body from running on null data. The cache does not keep
    // the loader's message, so the file is read again to show it, and only when the check fails.
    ASSERT_TRUE(level_->data) << content::LoadLevelFile(ShippedLevel(GetParam().scene)).Error;
  }
  const LevelData& data() const { return *level_->data; }
  World& world() const { return *level_->world; }
  // Gives null both when no object has the name and when the object carries no Spline.
  Spline* SplineNamed(const std::string& name) const {
    GameObject* go = world().Find(name);
    return go ? go->GetComponent<Spline>() : nullptr;
  }
  // Follows the order of the level file. A spline that was not built leaves a null in the list
  // rather than being skipped.
  std::vector<Spline*> AllSplines() const {
    std::vector<Spline*> out;
    for (const content::LevelSpline& s : data().Splines) out.push_back(SplineNamed(s.Name));
    return out;
  }
  BuiltLevel* level_ = nullptr;
};

TEST_P(ShippedLevelTest, BuildsWithoutWarnings) { EXPECT_TRUE(level_->warnings.empty()) << level_->warnings.front(); }

TEST_P(ShippedLevelTest, MainLineIsClosedAndOfItsIntendedLength) {
  Spline* main = SplineNamed("MainSpline");
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->closed());
  EXPECT_GE(main->length(), GetParam().minLength);
  EXPECT_LE(main->length(), GetParam().maxLength);
  // Checked first because the tolerance below is a share of this length: half a percent, or 25
  // units on a line of 5000.
  ASSERT_GT(data().MainLineLength, 0.0f);
  EXPECT_NEAR(main->length(), data().MainLineLength, data().MainLineLength * 0.005f);
}

TEST_P(ShippedLevelTest, CurvesStayWideExceptOnMarkedStretches) {
  // Radius from three points 15 units apart; every 4 units along every spline.
  const float h = 15.0f;
  float tightest = Mathf::Infinity;
  for (Spline* s : AllSplines()) {
    ASSERT_TRUE(s);
    for (float d = s->closed() ? 0.0f : h; d <= s->length() - (s->closed() ? 0.0f : h); d += 4.0f) {
      const float r =
          CircleRadius(s->GetPointAtDistance(d - h), s->GetPointAtDistance(d), s->GetPointAtDistance(d + h));
      float allowed = data().MinCurveRadius;
      for (const content::LevelTightCurve& t : data().TightCurves) {
        if (t.Spline != s->splineName()) continue;
        const float from = s->FindControlPoint(t.FromPoint)->distanceFromStart();
        const float to = s->FindControlPoint(t.ToPoint)->distanceFromStart();
        if (d + h >= from && d - h <= to) allowed = std::min(allowed, t.MinRadius);
      }
      EXPECT_GE(r, allowed) << s->splineName() << " at " << d;
      if (s->splineName() == "MainSpline") tightest = std::min(tightest, r);
    }
  }
  if (GetParam().hasTightCurve) {
    EXPECT_LT(tightest, data().MinCurveRadius) << "the marked tight curve is not there";
  }
}

TEST_P(ShippedLevelTest, MainLineGradesCanBeClimbed) {
  Spline* main = SplineNamed("MainSpline");
  for (float d = 0.0f; d < main->length(); d += 20.0f) {
    // The run is measured along the spline, not on the ground. The last step can reach past the
    // end, which on the closed main line comes round to the start.
    const Vector3 a = main->GetPointAtDistance(d), b = main->GetPointAtDistance(d + 20.0f);
    EXPECT_LE(std::fabs(b.y - a.y) / 20.0f, GetParam().maxGrade) << "at " << d;
  }
}

TEST_P(ShippedLevelTest, JunctionPointsMeetAndRunTheSameWay) {
  int connections = 0;
  for (Spline* s : AllSplines())
    for (ControlPoint* p : s->controlPoints()) {
      Connection* c = p->connection();
      // A connection is reached from each of its control points; handling it only at its first one
      // counts it once, so the total can be compared with the file's junctions.
      if (!c || c->controlPoints().front() != p) continue;
      ++connections;
      const Vector3 tangent = p->spline()->GetTangentAtDistance(p->distanceFromStart());
      for (ControlPoint* other : c->controlPoints()) {
        EXPECT_LE(Vector3::Distance(p->position(), other->position()), 0.03f)
            << s->splineName() << ":" << p->name << " and " << other->spline()->splineName() << ":" << other->name;
        const Vector3 t = other->spline()->GetTangentAtDistance(other->distanceFromStart());
        // The angle takes direction into account: two splines that touch but run opposite ways
        // give about 180 degrees and fail.
        EXPECT_LT(Vector3::Angle(tangent, t), 10.0f) << other->spline()->splineName() << ":" << other->name;
      }
    }
  EXPECT_EQ(connections, static_cast<int>(data().Junctions.size()));
}

// A train sent into every branch that leaves the main line reaches its end or comes back.
TEST_P(ShippedLevelTest, FollowerTakesEveryBranchAndComesBack) {
  Spline* main = SplineNamed("MainSpline");
  for (Spline* branch : AllSplines()) {
    // A closed spline has no end to enter by or to leave from, so only open ones are tried.
    if (branch == main || branch->closed()) continue;
    ControlPoint* first = branch->controlPoints().front();
    ASSERT_TRUE(first->connection()) << branch->splineName();
    ControlPoint* onMain = first->connection()->PointOn(main);
    ASSERT_TRUE(onMain) << branch->splineName();
    auto* follower = world().CreateGameObject("Probe")->AddComponent<SplineFollower>();
    follower->SetSpline(main);
    // Starts 5 units before the junction, so the move of 10 crosses it and ends 5 units into the
    // branch. With the junction at 300 the probe goes from 295 to 5 on the branch.
    follower->SetPosition(onMain->distanceFromStart() - 5.0f);
    follower->SetConnectionBehaviour(ConnectionBehaviour::MoveToConnectedSpline);
    follower->TeleportBy(10.0f, SplineDirection::Forward);
    ASSERT_EQ(follower->spline(), branch) << "did not take " << branch->splineName();
    EXPECT_NEAR(follower->position(), 5.0f, 0.1f);
    // 5 units short of the branch's end, then 10 more: 5 beyond the junction at its end.
    follower->TeleportBy(branch->length() - 10.0f, follower->direction());
    follower->TeleportBy(10.0f, follower->direction());
    ControlPoint* last = branch->controlPoints().back();
    // A branch that joins the main line again must hand the probe over, 5 units past the junction.
    // Any other branch is a dead end, where the probe must stop at its full length.
    if (last->connection() && last->connection()->PointOn(main)) {
      EXPECT_EQ(follower->spline(), main) << "did not rejoin from " << branch->splineName();
      EXPECT_NEAR(follower->position(), last->connection()->PointOn(main)->distanceFromStart() + 5.0f, 0.5f);
    } else {
      EXPECT_EQ(follower->spline(), branch);
      EXPECT_NEAR(follower->position(), branch->length(), 0.01f);
    }
    // The world is shared with the other tests of this level, so the probe must not stay behind.
    world().DestroyImmediate(follower->gameObject());
  }
}

TEST_P(ShippedLevelTest, StationTriggersStandBesideTheirTrack) {
  std::vector<GameObject*> triggers = world().FindGameObjectsWithTag("StationSpawnTrigger");
  // Equal counts, together with the lookup by name below, catch triggers that no station in the
  // file accounts for.
  ASSERT_EQ(triggers.size(), data().Stations.size());
  for (const content::LevelStation& st : data().Stations) {
    GameObject* trigger = world().Find(st.Name);
    ASSERT_TRUE(trigger && trigger->CompareTag("StationSpawnTrigger")) << st.Name;
    TrackSamples track;
    // Samples lie at most 0.5 apart, so the nearest one is at most 0.25 along from the true
    // nearest point. At 2.5 units that adds only about 0.01.
    track.Add(*SplineNamed(st.Spline), 0.5f);
    const float d = track.Nearest(trigger->transform()->position());
    EXPECT_GE(d, 2.5f) << st.Name << " stands on the track";
    EXPECT_LE(d, 8.0f) << st.Name;
    // And on the side the file says, along the track from its distance.
    Vector3 p, t;
    SplineNamed(st.Spline)->GetPointAndTangentAtDistance(st.Distance, p, t);
    // The cross product points to the right of travel: for a track heading along +z it is +x, so a
    // trigger 4 units towards +x gives 4 and counts as Right. Only the sign is used.
    const float side = Vector3::Dot(trigger->transform()->position() - p, Vector3::Cross(Vector3::up(), t));
    EXPECT_EQ(side > 0, st.Side == content::TrackSide::Right) << st.Name;
  }
}

TEST_P(ShippedLevelTest, TreesStandClearOfEveryTrack) {
  TrackSamples track;
  for (Spline* s : AllSplines()) track.Add(*s, 1.0f);
  const std::vector<GameObject*> trees = world().FindGameObjectsWithTag("Tree");
  // Keeps the loop below from passing merely because no tree was found.
  EXPECT_FALSE(trees.empty());
  for (GameObject* tree : trees) {
    const Vector3 p = tree->transform()->position();
    // The distance is taken in the ground plane, so a tree high on a slope above the track gains
    // no clearance from its height.
    EXPECT_GE(track.Nearest(p), 6.0f) << "tree at " << p.x << ", " << p.z;
  }
}

TEST_P(ShippedLevelTest, GroundMeetsTheRailsAlongEveryTrack) {
  GameObject* ground = world().Find("Terrain");
  ASSERT_TRUE(ground);
  Terrain* terrain = ground->GetComponent<Terrain>();
  ASSERT_TRUE(terrain);
  const TrackExtrusion defaults;
  // The spline runs at the foot of the sleepers, so the ground is compared with a level one
  // sleeper and one rail higher, using the default track sizes.
  const float railTop = defaults.SleeperHeight + defaults.RailHeight;
  for (Spline* s : AllSplines())
    for (float d = 0.0f; d <= s->length(); d += 2.0f) {
      const Vector3 p = s->GetPointAtDistance(d);
      EXPECT_NEAR(terrain->SampleHeight(p), p.y + railTop, 0.5f) << s->splineName() << " at " << d;
    }
}

// From the first second of a drive the line runs through cuttings and over embankments among
// hills (or, on the flat lines, over a gentle swell): the height range of the ground the game
// builds within 180 units (300 m) of the first 600 units (1 km) of the main line.
TEST_P(ShippedLevelTest, GroundRisesAndFallsNearTheFirstKilometre) {
  if (GetParam().minRelief <= 0.0f) GTEST_SKIP() << "a test track, not a route";
  constexpr float kFirstKilometre = 600.0f, kNear = 180.0f, kStep = 5.0f, kMetresPerUnit = 6.0f / 3.6f;
  Spline* main = SplineNamed("MainSpline");
  ASSERT_TRUE(main);
  TrackSamples start;
  Vector3 lo{Mathf::Infinity, 0.0f, Mathf::Infinity}, hi{-Mathf::Infinity, 0.0f, -Mathf::Infinity};
  for (float d = 0.0f; d <= kFirstKilometre; d += kStep) {
    const Vector3 p = main->GetPointAtDistance(d);
    start.points.push_back(p);
    lo = {std::min(lo.x, p.x), 0.0f, std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), 0.0f, std::max(hi.z, p.z)};
  }
  // As the game dresses it: river beds and gorges are dug into the ground then.
  World& dressed = *Built(GetParam().scene, true).world;
  GameObject* ground = dressed.Find("Terrain");
  ASSERT_TRUE(ground && ground->GetComponent<Terrain>());
  Terrain* terrain = ground->GetComponent<Terrain>();
  float lowest = Mathf::Infinity, highest = -Mathf::Infinity;
  for (float x = lo.x - kNear; x <= hi.x + kNear; x += kStep)
    for (float z = lo.z - kNear; z <= hi.z + kNear; z += kStep) {
      const Vector3 p{x, 0.0f, z};
      if (start.Nearest(p) > kNear) continue;
      const float h = terrain->SampleHeight(p);
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
    }
  const float relief = (highest - lowest) * kMetresPerUnit;
  RecordProperty("ReliefMetres", std::to_string(relief));
  EXPECT_GE(relief, GetParam().minRelief) << "ground from " << lowest << " to " << highest << " units";
}

// ---------------------------------------------------------------------------------------------
// The landmark in the chase view and the vegetation.

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  for (char c : text + by)
    if (c != by) {
      part += c;
    } else if (!part.empty()) {
      out.push_back(part);
      part.clear();
    }
  return out;
}

// Marks the cells of a grid over the picture whose centres fall inside a triangle given in the
// camera's frame (x right, y up, z ahead), cut where it reaches behind the near plane.
class ViewGrid {
 public:
  static constexpr int kColumns = 160, kRows = 90;
  ViewGrid(float fieldOfView, float aspect, float far)
      : tanY_(std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad)), tanX_(tanY_ * aspect), far_(far) {}

  void Triangle(Vector3 a, Vector3 b, Vector3 c) {
    constexpr float kNear = 0.3f;
    // Sutherland-Hodgman against z = near and z = far, then a fan of the polygon left.
    std::vector<Vector3> kept = Clip(Clip({a, b, c}, kNear, 1.0f), far_, -1.0f);
    for (size_t i = 2; i < kept.size(); ++i) Fill(Screen(kept[0]), Screen(kept[i - 1]), Screen(kept[i]));
  }
  float Share() const {
    int on = 0;
    for (bool c : covered_) on += c;
    return static_cast<float>(on) / static_cast<float>(covered_.size());
  }

 private:
  // The part of the polygon on the side of z = plane that `keep` (1 beyond, -1 before) points to.
  static std::vector<Vector3> Clip(const std::vector<Vector3>& in, float plane, float keep) {
    std::vector<Vector3> out;
    for (size_t i = 0; i < in.size(); ++i) {
      const Vector3 p = in[i], q = in[(i + 1) % in.size()];
      const bool pIn = (p.z - plane) * keep >= 0.0f, qIn = (q.z - plane) * keep >= 0.0f;
      if (pIn) out.push_back(p);
      if (pIn != qIn) out.push_back(Vector3::LerpUnclamped(p, q, (plane - p.z) / (q.z - p.z)));
    }
    return out;
  }
  Vector2 Screen(Vector3 p) const {
    return {(p.x / (p.z * tanX_) * 0.5f + 0.5f) * kColumns, (p.y / (p.z * tanY_) * 0.5f + 0.5f) * kRows};
  }
  void Fill(Vector2 a, Vector2 b, Vector2 c) {
    auto edge = [](Vector2 p, Vector2 q, Vector2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const float area = edge(a, b, c);
    if (std::fabs(area) < 1e-9f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(kColumns - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(kRows - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const Vector2 p{x + 0.5f, y + 0.5f};
        const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
        if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f) covered_[static_cast<size_t>(y) * kColumns + x] = true;
      }
  }
  float tanY_, tanX_, far_;
  std::vector<bool> covered_ = std::vector<bool>(kColumns * kRows, false);
};

// The triangles of a landmark in the world: the meshes drawn under the group's object, or for a
// painted stretch of ground (paddies) its rectangle laid on the terrain.
std::vector<std::array<Vector3, 3>> LandmarkTriangles(World& world, const LevelData& level, const std::string& group) {
  std::vector<std::array<Vector3, 3>> out;
  if (GameObject* g = world.Find(group))
    for (MeshFilter* f : g->GetComponentsInChildren<MeshFilter>(true)) {
      if (!f->mesh) continue;
      const Matrix4x4& m = f->transform()->localToWorldMatrix();
      const Mesh& mesh = *f->mesh;
      for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        out.push_back({m.MultiplyPoint(mesh.vertices[mesh.triangles[i]]),
                       m.MultiplyPoint(mesh.vertices[mesh.triangles[i + 1]]),
                       m.MultiplyPoint(mesh.vertices[mesh.triangles[i + 2]])});
    }
  auto props = level.Features.find("props");
  GameObject* ground = world.Find("Terrain");
  if (props == level.Features.end() || !ground) return out;
  const Terrain* terrain = ground->GetComponent<Terrain>();
  for (const auto& p : props->second) {
    if (p.value("kind", "") != "ground" || p.value("name", "") != group) continue;
    const Vector2 lo{p["min"][0].get<float>(), p["min"][1].get<float>()},
        hi{p["max"][0].get<float>(), p["max"][1].get<float>()};
    constexpr int kCells = 16;
    auto at = [&](int i, int j) {
      const float x = lo.x + (hi.x - lo.x) * i / kCells, z = lo.y + (hi.y - lo.y) * j / kCells;
      return Vector3{x, terrain->SampleHeight({x, 0.0f, z}), z};
    };
    for (int i = 0; i < kCells; ++i)
      for (int j = 0; j < kCells; ++j) {
        out.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        out.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      }
  }
  return out;
}

// Where the engine is t seconds into a drive with the speed slider at 36, as the program's
// scripted laps drive (up to speed in about 27 s, 940 units along at 40 s).
float DriveDistance(float t) {
  constexpr float kTop = 36.0f, kRamp = 26.8f, kStart = 0.5f;
  const float s = std::max(0.0f, t - kStart);
  return s < kRamp ? 0.5f * kTop / kRamp * s * s : 0.5f * kTop * kRamp + kTop * (s - kRamp);
}

TEST_P(ShippedLevelTest, LandmarkFillsTheChaseViewInTheFirstMinute) {
  const LookCase& look = LookOf(GetParam().scene);
  if (!*look.landmark) GTEST_SKIP() << "a test track, not a route";
  // The chase camera put behind the engine at every 2 s of the drive, as it follows it; the
  // landmark's share of the picture is the share of a 160 x 90 grid of cells over it whose
  // centres its triangles cover within the far clip (nearer things are not taken to hide it).
  World& dressed = *Built(GetParam().scene, true).world;
  const auto chases = dressed.FindObjectsOfType<content::ChaseCamera>(true);
  ASSERT_FALSE(chases.empty());
  content::ChaseCamera* chase = chases.front();
  ASSERT_TRUE(chase->Target);
  Camera* camera = chase->GetComponent<Camera>();
  Spline* main = dressed.Find("MainSpline")->GetComponent<Spline>();
  std::vector<std::array<Vector3, 3>> triangles;
  for (const std::string& g : Split(look.landmark, '|')) {
    const auto more = LandmarkTriangles(dressed, data(), g);
    EXPECT_FALSE(more.empty()) << "no landmark group " << g;
    triangles.insert(triangles.end(), more.begin(), more.end());
  }
  // Seen at Medium, the level a first start picks on a software renderer: nothing is drawn beyond
  // its far clip.
  const float far = FarClipFor("Medium", GetParam().scene).value_or(camera->farClipPlane);
  float best = 0.0f, bestAt = 0.0f, atStart = 0.0f;
  for (float t = 0.0f; t <= 60.0f; t += 2.0f) {
    Vector3 p, heading;
    main->GetPointAndTangentAtDistance(main->NormalizeDistance(DriveDistance(t)), p, heading);
    chase->Target->transform()->SetPositionAndRotation(p, Quaternion::LookRotation(heading, Vector3::up()));
    chase->Snap();
    const Matrix4x4 view = chase->transform()->worldToLocalMatrix();
    ViewGrid grid(camera->fieldOfView, 16.0f / 9.0f, far);
    for (const auto& tri : triangles)
      grid.Triangle(view.MultiplyPoint(tri[0]), view.MultiplyPoint(tri[1]), view.MultiplyPoint(tri[2]));
    if (t == 0.0f) atStart = grid.Share();
    if (grid.Share() > best) {
      best = grid.Share();
      bestAt = t;
    }
  }
  std::printf("%s: the landmark covers %.1f %% of the chase view at the start, %.1f %% at %.0f s\n", GetParam().scene,
              atStart * 100.0f, best * 100.0f, bestAt);
  RecordProperty("LandmarkViewShare", std::to_string(best));
  RecordProperty("LandmarkViewShareAt", std::to_string(bestAt));
  EXPECT_GE(best, 0.02f) << "the landmark covers at most " << best * 100.0f << " % of the chase view (at " << bestAt
                         << " s)";
  // The line starts at its landmark; not yet: the subway (it starts in a tube, in the cab, its
  // first hall ahead) and the mountains (their peaks stand beyond the far clip at the start).
  if (look.startsAtLandmark) {
    EXPECT_GE(atStart, 0.02f) << "the line does not start at its landmark";
  }
}

TEST_P(ShippedLevelTest, VegetationGrowsInGroupsOfSeveralSpecies) {
  const LookCase& look = LookOf(GetParam().scene);
  if (!*look.vegetation) GTEST_SKIP() << "a test track, not a route";
  World& dressed = *Built(GetParam().scene, true).world;
  std::map<std::string, int> kinds;
  std::map<std::string, int> species;
  for (auto* g : dressed.FindObjectsOfType<content::VegetationGroup>(true)) {
    int grown = 0;
    for (size_t i = 0; i < g->Species.size(); ++i) {
      grown += g->Grown[i];
      if (g->Grown[i] > 0) ++species[g->Species[i]];
    }
    kinds[g->Kind] += grown;
    // A group is drawn by its cells, far looks and all (the verge has none: it is not seen far).
    if (g->Kind == "verge" || grown == 0) continue;
    bool far = false;
    for (MeshRenderer* r : g->GetComponentsInChildren<MeshRenderer>(true))
      far = far || (r->farMesh && r->farDistance > 0.0f);
    EXPECT_TRUE(far) << g->gameObject()->name << " has no far look";
  }
  for (const std::string& kind : Split(look.vegetation, ' ')) EXPECT_GT(kinds[kind], 0) << "no " << kind << " grows";
  int trees = 0;  // species other than the verge's
  for (const auto& [name, groups] : species) trees += name != "grass" && name != "flowers" && name != "dryGrass";
  EXPECT_GE(trees, 2) << "vegetation of too few species";
}

// ---------------------------------------------------------------------------------------------
// The lineside.

// Stretches of a line that are raised (viaducts, trestles) or covered (tunnels, halls, streets
// over it): nothing meets the line at grade there.
std::vector<std::pair<float, float>> OffGrade(const LevelData& level, const std::string& spline) {
  std::vector<std::pair<float, float>> out;
  for (const content::LevelTunnel& t : level.Tunnels)
    if (t.Spline == spline) out.emplace_back(t.From, t.To);
  if (auto props = level.Features.find("props"); props != level.Features.end())
    for (const auto& p : props->second)
      // The verge's tufts grow beside the line and leave it at grade.
      if (p.value("spline", "") == spline && p.contains("from") && p.value("kind", "") != "verge")
        out.emplace_back(p["from"].get<float>(), p["to"].get<float>());
  return out;
}

bool Within(float d, const std::vector<std::pair<float, float>>& spans, float margin) {
  for (const auto& [a, b] : spans)
    if (d >= a - margin && d <= b + margin) return true;
  return false;
}

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The lineside is made when the level is dressed.
class ShippedLinesideTest : public ShippedLevelTest {
 protected:
  void SetUp() override {
    ShippedLevelTest::SetUp();
    level_ = &Built(GetParam().scene, true);
  }
};

// The distances along `line` of the signals standing beside it.
std::vector<float> SignalsAlong(World& world, Spline& line) {
  std::vector<float> out;
  for (SignalWatch* s : world.FindObjectsOfType<SignalWatch>(true)) {
    const Vector3 p = s->transform()->position();
    float best = Mathf::Infinity, at = 0.0f;
    for (float d = 0.0f; d < line.length(); d += 1.0f)
      if (const float f = Flat(line.GetPointAtDistance(d), p); f < best) best = f, at = d;
    if (best < 4.0f) out.push_back(at);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A signal stands short of every platform and every set of points of the main line, no stretch
// of either line runs 900 units (1.5 km) without one, and each stands clear of the other tracks.
TEST_P(ShippedLinesideTest, SignalsGuardPlatformsJunctionsAndEveryStretch) {
  for (const char* name : {"MainSpline", "OppositeLine"}) {
    Spline* line = SplineNamed(name);
    if (!line) continue;
    const std::vector<float> at = SignalsAlong(world(), *line);
    ASSERT_FALSE(at.empty()) << name;
    for (size_t i = 0; i < at.size(); ++i) {
      const float next = i + 1 < at.size() ? at[i + 1] : at.front() + line->length();
      EXPECT_LE(next - at[i], 900.0f) << name << " runs without a signal after " << at[i];
    }
    if (line->splineName() != "MainSpline") continue;
    const auto signalShortOf = [&](float d) {
      for (float s : at)
        if (const float before = line->NormalizeDistance(d - s); before >= 0.0f && before <= 300.0f) return true;
      return false;
    };
    for (const content::LevelStation& st : data().Stations) {
      if (st.Spline != "MainSpline") continue;
      EXPECT_TRUE(signalShortOf(st.Distance - st.Length / 2)) << "no signal before " << st.Name;
    }
    for (const content::LevelJunction& j : data().Junctions)
      for (const content::LevelPointRef& p : j.Points) {
        if (p.Spline != "MainSpline") continue;
        EXPECT_TRUE(signalShortOf(line->FindControlPoint(p.Point)->distanceFromStart()))
            << "no signal before " << p.Point;
      }
  }
  TrackSamples tracks;
  for (Spline* s : AllSplines()) tracks.Add(*s, 1.0f);
  for (SignalWatch* s : world().FindObjectsOfType<SignalWatch>(true)) {
    const Vector3 p = s->transform()->position();
    for (size_t i = 0; i < tracks.points.size(); ++i)
      if (Flat(tracks.points[i], p) < 1.5f)
        ADD_FAILURE() << s->gameObject()->name << " stands on " << tracks.splines[i]->splineName();
  }
}

// Wherever a road meets a track at grade a level crossing stands; where the track is raised or
// covered the road passes under it; and the painted streets stop short of the line.
TEST_P(ShippedLinesideTest, CrossingsWhereRoadsMeetTheLine) {
  const std::vector<RailCrossing*> crossings = world().FindObjectsOfType<RailCrossing>(true);
  EXPECT_GE(static_cast<int>(crossings.size()), GetParam().minCrossings);
  const auto roads = data().Features.find("roads");
  for (Spline* track : AllSplines()) {
    const auto off = OffGrade(data(), track->splineName());
    for (float d = 0.0f; d <= track->length(); d += 1.0f) {
      const Vector3 p = track->GetPointAtDistance(d);
      if (Within(d, off, 10.0f)) continue;
      if (roads != data().Features.end())
        for (const auto& r : roads->second) {
          Spline* road = SplineNamed(r["name"].get<std::string>());
          ASSERT_TRUE(road) << r["name"];
          bool meets = false;
          for (float e = 0.0f; e <= road->length() && !meets; e += 0.5f)
            meets = Flat(road->GetPointAtDistance(e), p) < 0.3f;
          if (!meets) continue;
          bool guarded = false;
          for (RailCrossing* c : crossings) guarded = guarded || Flat(c->transform()->position(), p) < 3.0f;
          EXPECT_TRUE(guarded) << r["name"] << " meets " << track->splineName() << " at " << d << " without a crossing";
        }
      if (auto props = data().Features.find("props"); props != data().Features.end())
        for (const auto& g : props->second) {
          const auto layers = g.value("layers", nlohmann::json::array());
          if (g["kind"] != "ground" || layers.size() != 1 || (layers[0] != "Road" && layers[0] != "Asphalt")) continue;
          const bool inside = p.x > g["min"][0].get<float>() && p.x < g["max"][0].get<float>() &&
                              p.z > g["min"][1].get<float>() && p.z < g["max"][1].get<float>();
          EXPECT_FALSE(inside) << g["name"] << " runs across " << track->splineName() << " at " << d;
        }
    }
  }
  for (RailCrossing* c : crossings) {
    bool onGrade = false;
    for (Spline* track : AllSplines())
      for (float d = 0.0f; d <= track->length() && !onGrade; d += 1.0f)
        onGrade = Flat(track->GetPointAtDistance(d), c->transform()->position()) < 1.0f &&
                  !Within(d, OffGrade(data(), track->splineName()), 0.0f);
    EXPECT_TRUE(onGrade) << c->gameObject()->name << " stands on a raised or covered stretch";
  }
}

// Every 5 units of every track of an electric line (its loops and sidings too) a run of contact
// wire hangs over the track's centre, as a pantograph meets it; lines without wires carry none.
TEST_P(ShippedLinesideTest, ElectricLinesAreWiredAllRound) {
  const std::vector<ContactWire*> wires = world().FindObjectsOfType<ContactWire>(true);
  if (GetParam().wires == Wires::None) {
    EXPECT_TRUE(wires.empty());
    EXPECT_TRUE(world().FindObjectsOfType<ElectricalWirePositioner>(true).empty());
    return;
  }
  ASSERT_FALSE(wires.empty());
  if (GetParam().wires != Wires::AllRound) return;
  // Within a metre and a half of the middle: a straight run pulls off a curve by that much.
  constexpr float kOffCentre = 1.0f;
  for (Spline* line : AllSplines()) {
    int bare = 0;
    float firstBare = 0.0f;
    for (float d = 0.0f; d < line->length(); d += 5.0f) {
      const Vector3 p = line->GetPointAtDistance(d);
      bool under = false;
      for (const ContactWire* w : wires) under = under || w->HeightOver(p, kOffCentre).has_value();
      if (!under && bare++ == 0) firstBare = d;
    }
    EXPECT_EQ(bare, 0) << line->splineName() << " has no wire over it at " << firstBare << " and " << bare - 1
                       << " more places";
  }
}

const auto kSceneName = [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.scene); };
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::ValuesIn(kLevels), kSceneName);
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLinesideTest, ::testing::ValuesIn(kLevels), kSceneName);

}  // namespace
}  // namespace fp::testing
