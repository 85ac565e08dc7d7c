// The shipped levels, built headless and measured: the track must be drivable as designed.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <map>
#include <memory>

#include "level_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/terrain/terrain.h"

namespace fp::testing {
namespace {

using content::LevelData;

// What each shipped level is meant to be.
struct LevelCase {
  // Serves as the file name without its ending, the key of the built world and the test's name
  // suffix. Keep it unique and made of letters, digits or underscores, as GoogleTest demands of
  // such names.
  const char* scene;
  float minLength, maxLength;  // of MainSpline
  bool hasTightCurve;          // one stretch is tighter than the level's minimum
  float maxGrade;              // rise over run along MainSpline
};

// Names the case in test output.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.scene; }

// A grade is a fraction: 0.02 lets the line rise or fall 0.4 units over the 20 units between two
// samples.
const LevelCase kLevels[] = {
    {"EnglishCountry", 3000.0f, 5000.0f, true, 0.02f},
    {"BendySandBox", 800.0f, 3000.0f, false, 0.001f},
    {"MountainTrail", 4800.0f, 6000.0f, false, 0.045f},
    {"FarmLand", 4800.0f, 6000.0f, false, 0.01f},
    {"IndianScene", 4800.0f, 6000.0f, false, 0.01f},
    {"Subway", 4800.0f, 6000.0f, false, 0.035f},
    {"Metro", 4800.0f, 6000.0f, false, 0.001f},
    {"City", 4800.0f, 6000.0f, false, 0.035f},
    {"AirportRun", 4800.0f, 6000.0f, false, 0.035f},
    {"Desert", 4800.0f, 6000.0f, false, 0.01f},
    {"CaliforniaCoast", 4800.0f, 6000.0f, false, 0.03f},
    {"Japan", 4800.0f, 6000.0f, false, 0.035f},
    {"KidsScene", 4800.0f, 6000.0f, false, 0.001f},
};

// One built world per level and test process; building the big level takes a moment.
struct BuiltLevel {
  // Null until the level is first asked for; Built uses this to tell whether there is work to do.
  std::unique_ptr<World> world;
  // Stays null when the file could not be loaded; the world is then left without a level.
  std::shared_ptr<const LevelData> data;
  std::vector<std::string> warnings;
};

// Builds a level on first request and hands out the same world afterwards. Tests of one level
// therefore share its objects, and a test that adds some must remove them again.
BuiltLevel& Built(const std::string& scene) {
  // Kept to the end of the process: the renderers' class-wide lists go before a static world would.
  static auto* built = new std::map<std::string, BuiltLevel>();
  BuiltLevel& b = (*built)[scene];
  if (!b.world) {
    Log::SetEcho(false);
    // The log is shared by all levels, so it is emptied here and read straight after the build.
    // What remains at line's end belongs to this level's loading and building alone.
    Log::Clear();
    b.data = ShippedLevelData(scene);
    b.world = std::make_unique<World>();
    b.world->AddSubsystem<PhysicsWorld>(*b.world);
    if (b.data) content::BuildLevel(*b.world, b.data);
    b.warnings = Log::Last(50, LogLevel::Warning);
  }
  // Needed on every call, not just after a build, because a test of another level may have made
  // its own world current in between.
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

TEST_P(ShippedLevelTest, BuildsWithoutWarnings) {
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(level_->warnings.empty()) << level_->warnings.front();
}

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
    // A closed spline is measured all the way round, so the outer points at its ends fall below 0
    // or past the length and count on wrapping. An open one keeps 15 units from each end: with a
    // length of 100 the middle point runs from 15 to 83.
    for (float d = s->closed() ? 0.0f : h; d <= s->length() - (s->closed() ? 0.0f : h); d += 4.0f) {
      const float r = CircleRadius(s->GetPointAtDistance(d - h), s->GetPointAtDistance(d), s->GetPointAtDistance(d + h));
      float allowed = data().MinCurveRadius;
      for (const content::LevelTightCurve& t : data().TightCurves) {
        if (t.Spline != s->splineName()) continue;
        const float from = s->FindControlPoint(t.FromPoint)->distanceFromStart();
        const float to = s->FindControlPoint(t.ToPoint)->distanceFromStart();
        // The lower limit applies as soon as any part of the 30-unit window touches the marked
        // stretch, since one tight end already shrinks the measured radius. A stretch from 100 to
        // 160 covers middle points from 85 to 175. Where stretches overlap, the smallest radius
        // counts.
        if (d + h >= from && d - h <= to) allowed = std::min(allowed, t.MinRadius);
      }
      EXPECT_GE(r, allowed) << s->splineName() << " at " << d;
      if (s->splineName() == "MainSpline") tightest = std::min(tightest, r);
    }
  }
  // Without this a level whose marked curve had been straightened would still pass, as the loop
  // above sets only a lower bound.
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

// Names each test after its scene instead of its index, so one level can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace fp::testing
