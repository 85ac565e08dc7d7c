// The track mesh: well-formed geometry, the gauge and rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tests/platform/spline/track_fixture.h"

namespace fp {
namespace {

using testing::MakeCircle;
using testing::MakeStraight;
using testing::Near;
using testing::WorldTest;

class ExtrusionTest : public WorldTest {};

// Every index in range, one normal and uv per vertex, and every triangle wound so that its
// face (clockwise seen from the front) points the way its normals say.
void ExpectWellFormed(const Mesh& m) {
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uv.size(), m.vertices.size());
  ASSERT_EQ(m.triangles.size() % 3, 0u);
  int upward = 0;
  for (size_t t = 0; t < m.triangles.size(); t += 3) {
    const uint32_t a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
    ASSERT_LT(std::max({a, b, c}), m.vertices.size());
    const Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    ASSERT_GT(face.magnitude(), 0.0f) << "degenerate triangle " << t / 3;
    ASSERT_GT(Vector3::Dot(face.normalized(), m.normals[a]), 0.9f) << "triangle " << t / 3 << " is wound backwards";
    if (m.normals[a].y > 0.9f) ++upward;
  }
  EXPECT_GT(upward, 0) << "rail and sleeper tops face up";
  const Vector3 lo = m.bounds.min() - Vector3::one() * 1e-3f, hi = m.bounds.max() + Vector3::one() * 1e-3f;
  for (const Vector3& v : m.vertices) {
    ASSERT_TRUE(Vector3::Min(v, lo) == lo && Vector3::Max(v, hi) == hi) << "vertex outside the bounds";
  }
}

TEST_F(ExtrusionTest, BuildsWellFormedTrackAlongACurve) {
  Spline* s = MakeCircle(world, "Loop", 40.0f, 8);
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  const Mesh& m = e->mesh();
  ExpectWellFormed(m);
  // The track stays on the line: no vertex further from it than half a sleeper.
  const float half = e->SleeperLength * 0.5f + 0.01f;
  EXPECT_NEAR(m.bounds.extents.x, 40.0f + half, 0.5f);
  EXPECT_NEAR(m.bounds.extents.z, 40.0f + half, 0.5f);
  EXPECT_NEAR(m.bounds.max().y, e->SleeperHeight + e->RailHeight, 1e-4f);
}

TEST_F(ExtrusionTest, RailsSitAtTheGaugeTimesTheSideScale) {
  Spline* s = MakeStraight(world, "Line", 3, 20.0f);  // along +z
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  for (float scale : {1.0f, 0.7f, 1.2f}) {
    e->SetSideScale(scale);
    EXPECT_FLOAT_EQ(e->SideScale(), scale);
    const Mesh& m = e->mesh();
    ExpectWellFormed(m);
    const float railTop = e->SleeperHeight + e->RailHeight;
    int railTopVertices = 0;
    for (const Vector3& v : m.vertices) {
      if (std::fabs(v.y - railTop) > 1e-4f) continue;
      ++railTopVertices;
      EXPECT_NEAR(std::fabs(v.x), e->Gauge * 0.5f * scale, e->RailWidth * 0.5f * scale + 1e-4f);
    }
    EXPECT_GT(railTopVertices, 0);
    EXPECT_NEAR(m.bounds.extents.x, e->SleeperLength * 0.5f * scale, 1e-4f);
  }
  // Sleepers every SleeperSpacing along the 40 units of track.
  const Mesh& m = e->mesh();
  int sleeperTops = 0;
  for (size_t t = 0; t < m.triangles.size(); t += 6)
    if (std::fabs(m.vertices[m.triangles[t]].y - e->SleeperHeight) < 1e-4f && m.normals[m.triangles[t]].y > 0.9f)
      ++sleeperTops;
  EXPECT_EQ(sleeperTops, static_cast<int>(40.0f / e->SleeperSpacing));
}

// One segment across the world, cut into hundreds of pieces: every piece lays only its own
// share, the pieces meet, and the straight keeps its rails to a handful of sections a piece.
TEST_F(ExtrusionTest, ASegmentAcrossTheWorldIsLaidInPiecesThatMeet) {
  Spline* s = world.CreateGameObject("Long")->AddComponent<Spline>();
  s->AddControlPoint("P0", {0, 0, -kWorldExtent});
  s->AddControlPoint("P1", {0, 0, kWorldExtent});
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  const Mesh& m = e->mesh();
  ExpectWellFormed(m);
  EXPECT_NEAR(m.bounds.min().z, -kWorldExtent, 1.0f);
  EXPECT_NEAR(m.bounds.max().z, kWorldExtent, 1.0f);
  // Rails of a straight: three faces of two rails per stretch, and most of the cuts a step apart
  // left out (far out, float rounding keeps a few more than near the origin).
  ASSERT_GT(e->chunks().size(), 100u);
  size_t railQuads = 0;
  for (const TrackExtrusion::Chunk& c : e->chunks()) railQuads += c.rails.triangles.size() / 6;
  const size_t everyStep = static_cast<size_t>(6 * 2 * kWorldExtent / e->RailStep);
  EXPECT_LT(railQuads, everyStep / 8) << "sections of the straight were left out";
}

TEST_F(ExtrusionTest, MovingAControlPointReshapesTheTrack) {
  Spline* s = MakeStraight(world, "Line", 3, 20.0f);
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  const uint64_t before = e->mesh().version;
  EXPECT_NEAR(e->mesh().bounds.max().z, 40.0f, 0.2f);
  s->SetControlPointPosition(2, {0, 0, 70});
  EXPECT_NEAR(e->mesh().bounds.max().z, 70.0f, 0.2f) << "the mesh follows at once";
  EXPECT_GT(e->mesh().version, before);

  s->SetControlPointPosition(2, {0, 0, 95});
  EXPECT_TRUE(e->stale());
  Frames(1);  // rebuilt before the frame is drawn, without anyone asking
  EXPECT_FALSE(e->stale());
  EXPECT_NEAR(e->mesh().bounds.max().z, 95.0f, 0.2f);
}

TEST_F(ExtrusionTest, WaitsForItsSpline) {
  GameObject* go = Make("Track");
  auto* e = go->AddComponent<TrackExtrusion>();
  EXPECT_TRUE(e->mesh().vertices.empty());
  EXPECT_EQ(Log::Count("TrackExtrusion on Track found null Spline"), 1u);
  Spline* s = go->AddComponent<Spline>();
  s->AddControlPoint("A", {0, 0, 0});
  EXPECT_TRUE(e->mesh().vertices.empty()) << "one point is no track yet";
  s->AddControlPoint("B", {0, 0, 10});
  ExpectWellFormed(e->mesh());
}

// Sections are left out of the rails only where the rail heads stay within the tolerance of the
// curve: a short straight line is laid as one stretch, a wide curve at fewer sections than the step
// gives, and on it every point of both true rail heads lies about that close to the laid ones.
TEST_F(ExtrusionTest, RailsKeepOnlyTheSectionsTheCurveNeeds) {
  Spline* line = MakeStraight(world, "Line", 2, 30.0f);
  auto* straight = line->gameObject()->AddComponent<TrackExtrusion>();
  size_t straightRails = 0;
  for (const TrackExtrusion::Chunk& c : straight->chunks()) straightRails += c.rails.triangles.size();
  EXPECT_EQ(straightRails, 36u) << "three faces of two rails, once";
  // A much longer straight is laid in stretches of a bounded number of steps.
  Spline* longLine = MakeStraight(world, "Long", 2, 1000.0f);
  auto* longer = longLine->gameObject()->AddComponent<TrackExtrusion>();
  size_t longRails = 0;
  for (const TrackExtrusion::Chunk& c : longer->chunks()) longRails += c.rails.triangles.size();
  EXPECT_GT(longRails, 36u * 10);
  EXPECT_LT(longRails, 36u * 1000 / 8);

  Spline* curve = MakeCircle(world, "Wide", 300.0f, 8);
  auto* e = curve->gameObject()->AddComponent<TrackExtrusion>();
  // The centre line of every rail top laid: each top face runs from one section to the next.
  std::vector<std::pair<Vector3, Vector3>> tops;
  for (const TrackExtrusion::Chunk& c : e->chunks()) {
    ExpectWellFormed(c.rails);
    for (size_t v = 0; v + 3 < c.rails.vertices.size(); v += 4)
      if (c.rails.normals[v].y > 0.99f)
        tops.push_back({(c.rails.vertices[v] + c.rails.vertices[v + 3]) * 0.5f,
                        (c.rails.vertices[v + 1] + c.rails.vertices[v + 2]) * 0.5f});
  }
  const float stretches = static_cast<float>(tops.size()) / 2.0f;
  EXPECT_LT(stretches, curve->length() / e->RailStep * 0.8f) << "a wide curve needs fewer sections than the step";
  // The laid tops by the angle round the circle's centre of their midpoints, a degree a bucket.
  auto bucketOf = [](Vector3 p) {
    return static_cast<int>(std::floor((std::atan2(p.x, p.z) * Mathf::Rad2Deg + 180.0f))) % 360;
  };
  std::vector<std::vector<std::pair<Vector3, Vector3>>> buckets(360);
  for (const auto& top : tops) buckets[static_cast<size_t>(bucketOf((top.first + top.second) * 0.5f))].push_back(top);
  const float railTop = e->SleeperHeight + e->RailHeight;
  float worst = 0.0f;
  for (float d = 0.0f; d < curve->length(); d += 0.25f) {
    Vector3 p, t;
    curve->GetLocalPointAndTangentAtDistance(d, p, t);
    const Vector3 right = Vector3::Cross(Vector3::up(), t).normalized();
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 head = p + right * (side * e->Gauge * 0.5f) + Vector3::up() * railTop;
      float nearest = 1e9f;
      for (int k = -2; k <= 2; ++k)
        for (const auto& [a, b] : buckets[static_cast<size_t>((bucketOf(head) + k + 360) % 360)]) {
          const Vector3 ab = b - a;
          const float f = std::clamp(Vector3::Dot(head - a, ab) / std::max(Vector3::Dot(ab, ab), 1e-12f), 0.0f, 1.0f);
          nearest = std::min(nearest, Vector3::Distance(head, a + ab * f));
        }
      worst = std::max(worst, nearest);
    }
  }
  // The sections are looked at where the step would put them, so between those the rails may
  // stray a little further than the tolerance itself.
  EXPECT_LE(worst, e->RailTolerance * 1.25f);
}

TEST_F(ExtrusionTest, ChunksCutTheWholeTrackIntoStretches) {
  Spline* s = MakeCircle(world, "Loop", 80.0f, 8);
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  e->ChunkLength = 60.0f;
  const Mesh& whole = e->mesh();
  const std::vector<TrackExtrusion::Chunk>& chunks = e->chunks();
  ASSERT_EQ(chunks.size(), static_cast<size_t>(std::lround(s->length() / 60.0f)));
  size_t rails = 0, sleepers = 0;
  float along = 0.0f;
  for (const TrackExtrusion::Chunk& c : chunks) {
    EXPECT_NEAR(c.from, along, 1e-3f) << "the chunks run on from each other";
    along = c.to;
    ExpectWellFormed(c.rails);
    ExpectWellFormed(c.sleepers);
    ExpectWellFormed(c.farRails);
    EXPECT_LT(c.farRails.triangles.size(), c.rails.triangles.size()) << "far rails are cut coarser";
    // A stretch of a sixth of the circle fits in a box much smaller than the whole loop.
    EXPECT_LT(c.rails.bounds.extents.magnitude(), whole.bounds.extents.magnitude() * 0.5f);
    rails += c.rails.triangles.size();
    sleepers += c.sleepers.triangles.size();
  }
  EXPECT_NEAR(along, s->length(), 1e-3f);
  EXPECT_EQ(rails + sleepers, whole.triangles.size()) << "every triangle of the track is in one chunk";

  // A reshaped line reshapes the chunks with it.
  const uint64_t before = chunks.front().rails.version;
  s->SetControlPointPosition(0, s->controlPoints()[0]->position() + Vector3{0, 0, 30});
  EXPECT_GT(e->chunks().front().rails.version, before);
  size_t after = 0;
  for (const TrackExtrusion::Chunk& c : e->chunks()) after += c.rails.triangles.size() + c.sleepers.triangles.size();
  EXPECT_EQ(after, e->mesh().triangles.size());
}

// A long line reshaped by dragging one point: only the chunks holding the segments the point
// shapes are laid again, and what comes out is exactly what a fresh build of the new shape gives.
TEST_F(ExtrusionTest, AMovedPointRebuildsOnlyTheChunksAroundItAndMatchesAFreshBuild) {
  struct Case {
    const char* name;
    bool closed;
    int point;  // the point moved
  };
  for (const Case& c : {Case{"middle of an open line", false, 20}, Case{"first point of an open line", false, 0},
                        Case{"seam of a closed loop", true, 0}, Case{"last point of a closed loop", true, 39}}) {
    SCOPED_TRACE(c.name);
    Spline* s = MakeCircle(world, std::string("Line") + c.name, 300.0f, 40, c.closed);
    auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
    e->ChunkLength = 60.0f;
    const std::vector<TrackExtrusion::Chunk>& chunks = e->chunks();
    const size_t count = chunks.size();
    ASSERT_GT(count, 20u);
    std::vector<uint64_t> before;
    for (const TrackExtrusion::Chunk& k : chunks) before.push_back(k.rails.version);

    ControlPoint& p = *s->controlPoints()[static_cast<size_t>(c.point)];
    s->SetControlPointWorldPosition(p, p.position() + Vector3{12, 0, -7});
    ASSERT_EQ(e->chunks().size(), count) << "the same chunks, laid again in part";
    EXPECT_GE(e->lastRebuiltChunks(), 1);
    EXPECT_LE(e->lastRebuiltChunks(), 5) << "a point shapes four segments";
    int rebuilt = 0;
    for (size_t i = 0; i < count; ++i) rebuilt += e->chunks()[i].rails.version != before[i] ? 1 : 0;
    EXPECT_EQ(rebuilt, e->lastRebuiltChunks());

    // Every chunk laid again over the same pieces gives the very same track.
    const Mesh partial = e->mesh();
    std::vector<TrackExtrusion::Chunk> partialChunks = e->chunks();
    e->RebuildSegments(0, s->segmentCount());
    EXPECT_EQ(static_cast<size_t>(e->lastRebuiltChunks()), count);
    const Mesh& a = partial;
    const Mesh& b = e->mesh();
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    ASSERT_EQ(a.triangles, b.triangles);
    for (size_t i = 0; i < a.vertices.size(); ++i) {
      ASSERT_LT((a.vertices[i] - b.vertices[i]).magnitude(), 2e-3f)
          << "vertex " << i;  // float noise of distances far along
      ASSERT_LT((a.uv[i] - b.uv[i]).magnitude(), 1e-3f) << "uv " << i;
    }
    for (size_t i = 0; i < count; ++i) {
      EXPECT_FLOAT_EQ(partialChunks[i].from, e->chunks()[i].from);
      EXPECT_FLOAT_EQ(partialChunks[i].to, e->chunks()[i].to);
    }
    // The track follows the new shape through the moved point.
    const Vector3 moved = s->transform()->InverseTransformPoint(p.position());
    float nearest = 1e9f;
    for (const Vector3& v : a.vertices) nearest = std::min(nearest, (v - moved).magnitude());
    EXPECT_LT(nearest, e->Gauge + e->SleeperHeight + e->RailHeight);
    ExpectWellFormed(a);
  }
}

// A new point renumbers the segments after it: the whole track is laid out again.
TEST_F(ExtrusionTest, AnAddedPointRebuildsTheWholeTrack) {
  Spline* s = MakeStraight(world, "Line", 30, 20.0f);
  auto* e = s->gameObject()->AddComponent<TrackExtrusion>();
  e->ChunkLength = 60.0f;
  const size_t count = e->chunks().size();
  s->AddControlPoint("Extra", {0, 0, 620});
  EXPECT_EQ(static_cast<size_t>(e->lastRebuiltChunks()), e->chunks().size());
  EXPECT_GT(e->chunks().size(), count - 1);
  EXPECT_NEAR(e->mesh().bounds.max().z, 620.0f, 0.2f);
  // An explicit range rebuilds just that range.
  e->RebuildSegments(3, 1);
  EXPECT_EQ(e->lastRebuiltChunks(), 1);
}

}  // namespace
}  // namespace fp
