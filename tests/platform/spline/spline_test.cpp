// The curve, its arc-length tables, point edits and connections.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "tests/platform/spline/track_fixture.h"

namespace fp {
namespace {

using testing::MakeCircle;
using testing::MakeStraight;
using testing::Near;
using testing::OnCircle;
using testing::WorldTest;

// Adds nothing to the world fixture but gives the plain tests and the parameterised ones below a
// common base.
class SplineTest : public WorldTest {};

struct CircleCase {
  float radius;
  int points;
  friend std::ostream& operator<<(std::ostream& os, const CircleCase& c) {
    return os << "radius " << c.radius << ", " << c.points << " points";
  }
};

class CircleLengthTest : public SplineTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleLengthTest, LengthIsWithinATenthOfAPercentOfTheCircumference) {
  const CircleCase c = GetParam();
  Spline* s = MakeCircle(world, "Loop", c.radius, c.points);
  const float circumference = 2.0f * Mathf::PI * c.radius;
  // With 12 points, adding up straight chords would fall about 1.1 percent short, so this
  // tolerance demands the length of the curve itself. At radius 100 it allows about 0.63 units.
  EXPECT_NEAR(s->length(), circumference, circumference * 0.001f);
  // The curve stays on the circle between the points too, not just in total.
  for (float d = 0.0f; d < s->length(); d += s->length() / 97.0f)
    EXPECT_NEAR(s->GetLocalPointAtDistance(d).magnitude(), c.radius, c.radius * 0.002f) << "at " << d;
}

// Radii from 1 to 800 show that accuracy holds in proportion to size, and 64 points check that
// many short segments do not add up to a larger error.
INSTANTIATE_TEST_SUITE_P(Circles, CircleLengthTest,
                         ::testing::Values(CircleCase{1.0f, 12}, CircleCase{100.0f, 12}, CircleCase{800.0f, 16},
                                           CircleCase{50.0f, 64}));

TEST_F(SplineTest, PassesThroughEveryControlPointAtItsDistance) {
  Spline* s = world.CreateGameObject("Wiggle")->AddComponent<Spline>();
  // The gaps run from 1 unit, between the last two, to about 47 before them, and the path turns
  // sharply, so distances that assumed even spacing would miss the points.
  const std::vector<Vector3> pts = {{0, 0, 0}, {5, 1, 20}, {-8, 0, 31}, {2, 3, 33}, {40, 0, 60}, {41, 0, 61}};
  for (size_t i = 0; i < pts.size(); ++i) s->AddControlPoint("C" + std::to_string(i), pts[i]);
  for (ControlPoint* p : s->controlPoints())
    EXPECT_TRUE(Near(s->GetLocalPointAtDistance(p->distanceFromStart()), p->localPosition(), 1e-3f)) << p->name;
  EXPECT_FLOAT_EQ(s->controlPoints().front()->distanceFromStart(), 0.0f);
  // An open spline has nothing after its last point, so that point's distance and the total length
  // must agree.
  EXPECT_FLOAT_EQ(s->controlPoints().back()->distanceFromStart(), s->length());
  EXPECT_TRUE(s->controlPoints().front()->isFirst());
  EXPECT_TRUE(s->controlPoints().back()->isLast());
  EXPECT_FALSE(s->controlPoints()[2]->isFirst() || s->controlPoints()[2]->isLast());
}

TEST_F(SplineTest, DistancesAreTrueArcLength) {
  // Walking the curve in tiny steps and adding up the chords gives back the distance the
  // tables claim, however uneven the control points are.
  Spline* s = world.CreateGameObject("Uneven")->AddComponent<Spline>();
  const std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 1}, {30, 0, 5}, {31, 0, 40}, {0, 5, 80}};
  for (size_t i = 0; i < pts.size(); ++i) s->AddControlPoint("C" + std::to_string(i), pts[i]);
  // Summed in double, because twenty thousand tiny additions to a float would gather rounding
  // error of their own.
  double walked = 0.0;
  Vector3 prev = s->GetLocalPointAtDistance(0.0f);
  // Chords cut corners and so fall short of the arc. With this many steps the shortfall is far
  // below the tolerance.
  constexpr int kSteps = 20000;
  for (int i = 1; i <= kSteps; ++i) {
    const float d = s->length() * i / kSteps;
    const Vector3 p = s->GetLocalPointAtDistance(d);
    walked += Vector3::Distance(prev, p);
    prev = p;
    // Checks twenty places along the way as well as the end, so an error in one segment cannot be
    // hidden by an opposite one later.
    if (i % 1000 == 0) {
      // The fixed part of the tolerance matters near the start, where a thousandth of the distance
      // is very little.
      EXPECT_NEAR(walked, d, 1e-3 * d + 1e-3) << "at " << d;
    }
  }
}

TEST_F(SplineTest, UnevenlySpacedPointsMakeNoCuspOrLoop) {
  // Two points close together between far ones: a uniform Catmull-Rom curve overshoots and
  // doubles back here; the centripetal one keeps moving forward along each chord.
  Spline* s = world.CreateGameObject("Kink")->AddComponent<Spline>();
  // The middle gap is about 1.4 units between neighbours of about 40, the uneven spacing that
  // provokes a loop.
  const std::vector<Vector3> pts = {{0, 0, 0}, {0, 0, 40}, {1, 0, 41}, {40, 0, 41}, {40, 0, 0}};
  for (size_t i = 0; i < pts.size(); ++i) s->AddControlPoint("C" + std::to_string(i), pts[i]);
  for (int seg = 0; seg < s->segmentCount(); ++seg) {
    const Vector3 chord = pts[static_cast<size_t>(seg) + 1] - pts[static_cast<size_t>(seg)];
    const float start = s->SegmentStartDistance(seg), len = s->SegmentLength(seg);
    for (int k = 0; k <= 50; ++k) {
      // The factor keeps the last sample inside the segment. A distance exactly on a control point
      // belongs to the segment it starts, so the tangent there could be judged against the wrong
      // chord.
      const Vector3 t = s->GetLocalTangentAtDistance(start + len * (k / 50.0f) * 0.999f);
      // A positive dot product means the curve heads less than 90 degrees away from its chord; a
      // cusp or a loop would have to turn back past that.
      EXPECT_GT(Vector3::Dot(t, chord), 0.0f) << "segment " << seg << " sample " << k;
    }
  }
}

// Two results are kept apart because they treat overruns differently on a closed spline: the
// relative value is clamped to 0..1 while the point lookup wraps.
struct RelativeCase {
  bool closed;
  float distanceFraction;  // of the length; outside 0..1 tests clamping and wrapping
  float expectRelative;    // DistanceToRelative
  float expectPointAt;     // fraction of the length where GetPointAtDistance lands
  friend std::ostream& operator<<(std::ostream& os, const RelativeCase& c) {
    return os << (c.closed ? "closed" : "open") << " at " << c.distanceFraction;
  }
};

class RelativeTest : public SplineTest, public ::testing::WithParamInterface<RelativeCase> {};

TEST_P(RelativeTest, DistanceAndRelativeRoundTrip) {
  const RelativeCase c = GetParam();
  Spline* s = MakeCircle(world, "Loop", 50.0f, 8, c.closed);
  const float d = c.distanceFraction * s->length();
  const float t = s->DistanceToRelative(d);
  EXPECT_NEAR(t, c.expectRelative, 1e-6f);
  // Converting back gives the clamped distance, not the one put in: on the open spline 1.4 lengths
  // come back as exactly one length.
  EXPECT_NEAR(s->RelativeToDistance(t), c.expectRelative * s->length(), 1e-3f);
  EXPECT_TRUE(Near(s->GetPointAtDistance(d), s->GetPointAtDistance(c.expectPointAt * s->length()), 1e-3f));
  // Outside this range clamping has lost the original distance. On a closed spline 1.25 lengths
  // give a relative value of 1, which is the seam, while the distance itself leads to the quarter
  // point.
  if (c.distanceFraction >= 0.0f && c.distanceFraction <= 1.0f) {
    EXPECT_TRUE(Near(s->GetPointAtRelative(t), s->GetPointAtDistance(d), 1e-3f));
  }
}

// The last two rows show the split: 1.25 lengths round a loop clamp to 1 but land at 0.25, and
// -0.25 clamps to 0 but lands at 0.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativeTest,
    ::testing::Values(RelativeCase{false, 0.0f, 0.0f, 0.0f}, RelativeCase{false, 0.3f, 0.3f, 0.3f},
                      RelativeCase{false, 1.0f, 1.0f, 1.0f}, RelativeCase{false, -0.2f, 0.0f, 0.0f},
                      RelativeCase{false, 1.4f, 1.0f, 1.0f}, RelativeCase{true, 0.75f, 0.75f, 0.75f},
                      RelativeCase{true, 1.25f, 1.0f, 0.25f}, RelativeCase{true, -0.25f, 0.0f, 0.75f}));

TEST_F(SplineTest, RelativePositionWrapsOnAClosedSpline) {
  Spline* s = MakeCircle(world, "Loop", 50.0f, 8);
  // The lookup accepts relative values past 1 on a loop and carries them round, although
  // DistanceToRelative itself never hands out more than 1 in the cases above.
  EXPECT_TRUE(Near(s->GetPointAtRelative(1.2f), s->GetPointAtRelative(0.2f), 1e-3f));
  EXPECT_TRUE(Near(s->GetPointAtRelative(1.0f), s->GetPointAtRelative(0.0f), 1e-3f));
}

TEST_F(SplineTest, WorldQueriesApplyTheSplineObjectsTransform) {
  Spline* s = MakeCircle(world, "Loop", 10.0f, 8);
  const float d = s->length() * 0.3f;
  // Taken before the object is moved, so the last check can show that local answers stay the same
  // afterwards.
  const Vector3 local = s->GetLocalPointAtDistance(d), localTangent = s->GetLocalTangentAtDistance(d);
  Transform* t = s->transform();
  t->SetPosition({100, 5, -20});
  // The quarter turn is needed for the tangent check: moving the object without turning it would
  // leave directions unchanged, and a missing transform would pass.
  t->SetRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(Near(s->GetPointAtDistance(d), t->TransformPoint(local), 1e-3f));
  EXPECT_TRUE(Near(s->GetTangentAtDistance(d), t->TransformDirection(localTangent), 1e-4f));
  EXPECT_TRUE(
      Near(s->controlPoints()[2]->position(), t->TransformPoint(s->controlPoints()[2]->localPosition()), 1e-3f));
  EXPECT_TRUE(Near(s->GetLocalPointAtDistance(d), local)) << "local answers do not move with the object";
}

TEST_F(SplineTest, SegmentLookupNamesThePointThatStartsTheSegment) {
  Spline* open = MakeStraight(world, "Line", 4, 10.0f);  // points at 0, 10, 20, 30
  struct Case {
    float d;
    int segment;
    const char* end;
  };
  // A point's distance belongs to the segment it starts, so 10 gives segment 1. The end at 30
  // starts no segment and stays in the last one, 2, while 45 and -5 are clamped to the nearest
  // end.
  for (const Case& c : {Case{0.0f, 0, "P1"}, Case{9.9f, 0, "P1"}, Case{10.0f, 1, "P2"}, Case{29.0f, 2, "P3"},
                        Case{30.0f, 2, "P3"}, Case{45.0f, 2, "P3"}, Case{-5.0f, 0, "P1"}}) {
    EXPECT_EQ(open->SegmentIndexAtDistance(c.d), c.segment) << c.d;
    EXPECT_EQ(open->SegmentEndPoint(c.d)->name, c.end) << c.d;
  }
  Spline* loop = MakeCircle(world, "Loop", 10.0f, 4);
  // Four points on a loop make four segments, so just past the last point lies segment 3, which
  // has no control point after it in the list.
  const float last = loop->controlPoints()[3]->distanceFromStart();
  EXPECT_EQ(loop->SegmentIndexAtDistance(last + 0.1f), 3);
  EXPECT_EQ(loop->SegmentEndPoint(last + 0.1f)->name, "P0") << "the closing segment ends at the first point";
  // On a loop an overrun comes round to the first segment, where the open line above stays in its
  // last.
  EXPECT_EQ(loop->SegmentIndexAtDistance(loop->length() + 0.1f), 0) << "wraps";
}

TEST_F(SplineTest, ControlPointNamesAreUniqueWithinASpline) {
  Spline* s = MakeStraight(world, "Line", 3, 10.0f);
  // The refused point must leave no trace: the call returns null, the count stays at three and the
  // existing P1 keeps its place.
  EXPECT_EQ(s->AddControlPoint("P1", {0, 0, 50}), nullptr);
  EXPECT_EQ(s->controlPointCount(), 3);
  EXPECT_EQ(Log::Count("already has a control point named P1"), 1u);
  EXPECT_EQ(s->FindControlPoint("P2"), s->controlPoints()[2]);
  EXPECT_EQ(s->FindControlPoint("nope"), nullptr);
}

// A long line loads in one pass over its points: adding them one by one must not rebuild the
// whole line each time (a hundred thousand points took minutes that way).
TEST_F(SplineTest, AHundredThousandPointsBuildIntoOneTrueLine) {
  constexpr int kPoints = 100000;
  Spline* line = MakeStraight(world, "Long", kPoints, 2.0f);
  // The line has 99,999 gaps of 2 units, 199,998 in all. Near that size neighbouring floats are
  // 1/64 apart, so the tolerance is half a unit rather than the thousandths used elsewhere.
  EXPECT_NEAR(line->length(), 2.0f * (kPoints - 1), 0.5f);
  EXPECT_EQ(line->FindControlPoint("P99999"), line->controlPoints().back());
  EXPECT_NEAR(line->FindControlPoint("P50000")->distanceFromStart(), 100000.0f, 0.5f);
  // Segments are 2 units long and 123457 / 2 is 61728.5, the middle of segment 61728, so small
  // errors in the distances cannot tip it into a neighbour.
  EXPECT_EQ(line->SegmentIndexAtDistance(123457.0f), 61728);
  // An edit after the load shows in the distances at once.
  line->AddControlPoint("End", {0.0f, 0.0f, 2.0f * kPoints + 8.0f});
  // The new point stands at 200,008, ten units past the old end. The length is asked for straight
  // after the edit with no explicit rebuild, so the query must already take the point into
  // account.
  EXPECT_NEAR(line->length(), 2.0f * kPoints + 8.0f, 0.5f);
}

TEST_F(SplineTest, InitialisedOnceThereIsASegment) {
  Spline* s = Make("Track")->AddComponent<Spline>();
  EXPECT_FALSE(s->initialized());
  s->AddControlPoint("A", {0, 0, 0});
  EXPECT_FALSE(s->initialized());
  // With one point there is no segment and no length, so a query at any distance has to answer
  // without looking up a segment.
  EXPECT_TRUE(Near(s->GetPointAtDistance(3.0f), {0, 0, 0})) << "a lone point answers with itself";
  s->AddControlPoint("B", {0, 0, 10});
  // The second point makes the first segment, which is what turns the spline from merely holding
  // points into an initialised one.
  EXPECT_TRUE(s->initialized());
  EXPECT_NEAR(s->length(), 10.0f, 1e-4f);
}

// Moving a point must leave the tables exactly as a spline built from scratch with the moved
// point would have them: the incremental rebuild may not miss a segment the point shapes.
struct MoveCase {
  bool closed;
  int index;
  friend std::ostream& operator<<(std::ostream& os, const MoveCase& c) {
    return os << (c.closed ? "closed" : "open") << ", point " << c.index;
  }
};

class MovePointTest : public SplineTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovePointTest, MatchesASplineBuiltFromScratch) {
  const MoveCase c = GetParam();
  std::vector<Vector3> pts;
  // Radii cycle through 40, 47 and 54, so the shape is irregular and a segment left with old data
  // shows up as a difference.
  for (int i = 0; i < 10; ++i) pts.push_back(OnCircle(40.0f + 7.0f * (i % 3), 36.0f * i));
  Spline* edited = Make("Edited")->AddComponent<Spline>();
  // Closed before the points go in, and the fresh spline below is built in the same order, so the
  // two differ in the move alone.
  edited->SetClosed(c.closed);
  for (size_t i = 0; i < pts.size(); ++i) edited->AddControlPoint("C" + std::to_string(i), pts[i]);
  const uint64_t before = edited->version();
  int changes = 0;
  // Subscribed after the points are in place, so the counter sees the move and not the building.
  edited->Changed.Add([&](Spline&) { ++changes; });

  // The list is changed along with the spline, because the fresh one is built from it and must
  // have the moved point from the start.
  pts[static_cast<size_t>(c.index)] += Vector3{6, 2, -9};
  edited->SetControlPointPosition(c.index, pts[static_cast<size_t>(c.index)]);
  // Several segments are rebuilt for one moved point, but listeners hear of a single change.
  EXPECT_EQ(changes, 1);
  EXPECT_GT(edited->version(), before);

  Spline* fresh = Make("Fresh")->AddComponent<Spline>();
  fresh->SetClosed(c.closed);
  for (size_t i = 0; i < pts.size(); ++i) fresh->AddControlPoint("C" + std::to_string(i), pts[i]);
  ASSERT_EQ(edited->segmentCount(), fresh->segmentCount());
  EXPECT_NEAR(edited->length(), fresh->length(), 1e-3f);
  for (int i = 0; i < fresh->controlPointCount(); ++i)
    EXPECT_NEAR(edited->controlPoints()[i]->distanceFromStart(), fresh->controlPoints()[i]->distanceFromStart(), 1e-3f);
  // Steps of 3.1 sample the insides of the segments too. Matching distances at the control points
  // would not prove that the curve between them was rebuilt.
  for (float d = 0.0f; d < fresh->length(); d += 3.1f)
    EXPECT_TRUE(Near(edited->GetPointAtDistance(d), fresh->GetPointAtDistance(d), 1e-3f)) << d;
}

// A Catmull-Rom segment depends on the points at its ends and one beyond each, so a moved point
// shapes up to four segments. On the closed spline of ten, point 0 shapes segments 8, 9, 0 and 1,
// across the seam; the open cases try both ends, their neighbours and the middle.
INSTANTIATE_TEST_SUITE_P(Points, MovePointTest,
                         ::testing::Values(MoveCase{false, 0}, MoveCase{false, 1}, MoveCase{false, 5},
                                           MoveCase{false, 8}, MoveCase{false, 9}, MoveCase{true, 0}, MoveCase{true, 1},
                                           MoveCase{true, 9}));

TEST_F(SplineTest, ClosingASplineAddsTheSegmentBackToTheStart) {
  Spline* s = MakeCircle(world, "Loop", 10.0f, 4, false);
  EXPECT_EQ(s->segmentCount(), 3);
  const float open = s->length();
  s->SetClosed(true);
  EXPECT_EQ(s->segmentCount(), 4);
  // The points are a quarter circle apart, so even the straight chord of the new segment is about
  // 14 units, well over the 10 asked for.
  EXPECT_GT(s->length(), open + 10.0f);
  // Being last goes by the place in the list: P3 keeps it although a segment now leads on from it
  // to P0.
  EXPECT_TRUE(s->controlPoints()[3]->isLast());
}

// --- connections ---

TEST_F(SplineTest, ConnectionKnowsWhichSplinesBeginAndEndThere) {
  // The siding begins at main P1 and ends at main P3. Both main points lie inside their spline, so
  // the first and last points found below can come from the siding alone.
  testing::LoopAndSiding track(world);
  ASSERT_NE(track.begins, nullptr);
  EXPECT_EQ(track.main->controlPoints()[1]->connection(), track.begins);
  EXPECT_EQ(track.siding->controlPoints().front()->connection(), track.begins);
  EXPECT_TRUE(track.begins->HasFirstPoint());
  EXPECT_FALSE(track.begins->HasLastPoint());
  EXPECT_TRUE(track.ends->HasLastPoint());
  EXPECT_FALSE(track.ends->HasFirstPoint());
  // Finds a connection's point by spline, which is how one can get from a point on the main line
  // to its partner on the siding.
  EXPECT_EQ(track.ends->PointOn(track.siding), track.siding->controlPoints().back());
  EXPECT_EQ(track.main->controlPoints()[0]->connection(), nullptr);
}

TEST_F(SplineTest, ConnectingAConnectedPointMergesTheJunctions) {
  Spline* a = MakeStraight(world, "A", 3, 10.0f);
  Spline* b = MakeStraight(world, "B", 3, 10.0f);
  Spline* c = MakeStraight(world, "C", 3, 10.0f);
  ConnectControlPoints({a->controlPoints()[2], b->controlPoints()[0]});
  // The point on B is already joined to A, so linking C to it must bring A in as well, although A
  // is not named in this call. The result holds three points, not two.
  Connection* merged = ConnectControlPoints({c->controlPoints()[0], b->controlPoints()[0]});
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->controlPoints().size(), 3u);
  EXPECT_EQ(a->controlPoints()[2]->connection(), merged);
  // One point cannot make a junction, so the call returns null and must leave the point
  // unconnected.
  EXPECT_EQ(ConnectControlPoints({a->controlPoints()[0]}), nullptr);
  EXPECT_EQ(a->controlPoints()[0]->connection(), nullptr);
}

TEST_F(SplineTest, ADestroyedSplineLeavesItsJunctions) {
  Spline* a = MakeStraight(world, "A", 3, 10.0f);
  Spline* b = MakeStraight(world, "B", 3, 10.0f);
  Spline* c = MakeStraight(world, "C", 3, 10.0f);
  Connection* j = ConnectControlPoints({a->controlPoints()[2], b->controlPoints()[0], c->controlPoints()[0]});
  // Two of the three points remain, which is still a junction, so A's point must keep the same
  // connection object rather than get a new one.
  world.DestroyImmediate(b->gameObject());
  ASSERT_EQ(a->controlPoints()[2]->connection(), j);
  EXPECT_EQ(j->controlPoints().size(), 2u);
  world.DestroyImmediate(c->gameObject());
  // Asked through A's point and not through j, since the junction that j pointed to has been given
  // up by now.
  EXPECT_EQ(a->controlPoints()[2]->connection(), nullptr) << "a junction of one point dissolves";
}

TEST_F(SplineTest, MovingAJunctionPointDragsTheOtherSplinesAlong) {
  testing::LoopAndSiding track(world);
  // Shifting the siding's object after joining makes the same world place have different local
  // coordinates on the two splines. Copying the local position across would put the siding's end 3
  // units off in z.
  track.siding->transform()->SetPosition({0, 0, 3});  // the siding object sits elsewhere
  ControlPoint* mainP3 = track.main->controlPoints()[3];
  const Vector3 target = mainP3->position() + Vector3{4, 1, 0};
  track.main->SetControlPointWorldPosition(*mainP3, target);
  EXPECT_TRUE(Near(mainP3->position(), target, 1e-3f));
  EXPECT_TRUE(Near(track.siding->controlPoints().back()->position(), target, 1e-3f));
  // Checks the curve as well as the point: the siding's own tables must be rebuilt when it is
  // moved through the junction, or its end would still answer with the old place.
  EXPECT_TRUE(Near(track.siding->GetPointAtDistance(track.siding->length()), target, 1e-3f));
}

TEST_F(SplineTest, SplinesAreComparedByName) {
  Spline* a = MakeStraight(world, "MainSpline", 2, 10.0f);
  // A separate object of twice the length but with the same name, so comparing by pointer or by
  // shape would tell the two apart where the name does not.
  Spline* b = MakeStraight(world, "MainSpline", 2, 20.0f);
  Spline* c = MakeStraight(world, "Siding", 2, 10.0f);
  EXPECT_EQ(a->splineName(), "MainSpline");
  EXPECT_TRUE(SameSpline(a, b));
  EXPECT_FALSE(SameSpline(a, c));
  // A missing spline compares as different and needs no check by the caller before asking.
  EXPECT_FALSE(SameSpline(a, nullptr));
}

}  // namespace
}  // namespace fp
