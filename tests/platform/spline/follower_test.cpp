// Followers: movement, notifications, ends, seams, teleports and junctions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/spline/track_fixture.h"

namespace fp {
namespace {

using testing::LoopAndSiding;
using testing::MakeCircle;
using testing::MakeStraight;
using testing::Near;
using testing::WorldTest;

// Speeds in these tests are given as units a frame and divided by this step, so a follower set to
// 5 units a frame lands 5 units further after Frames(1, kFrame).
constexpr float kFrame = 1.0f / 60.0f;
// Zero would mean the start under the signed convention of TeleportCase, so the end needs a tiny
// negative. Added to a length in the hundreds it is lost in float rounding, which leaves exactly
// the length.
constexpr float kEnd = -1e-9f;  // as an offset back from the end: the end itself

class FollowerTest : public WorldTest {
 protected:
  // A follower on its own object, seated on s at position, moving `perFrame` units a frame.
  SplineFollower* Follow(Spline* s, float position, float perFrame, SplineDirection dir = SplineDirection::Forward) {
    // The follower is seated on its spline before its position is given, so position is a distance
    // along s.
    auto* f = Make("Car")->AddComponent<SplineFollower>();
    f->SetSpline(s);
    f->SetPosition(position);
    // Turns units a frame into units a second: 5 a frame becomes 300 a second, which one step of
    // 1/60 turns back into 5.
    f->SetSpeed(perFrame / kFrame);
    f->SetDirection(dir);
    return f;
  }
  // Records every control point the follower reaches, as "<spline>/<point>@<position>".
  void Record(SplineFollower* f) {
    // The position is read inside the callback, so it shows where the follower stood when the
    // point was raised and not where the move finished. Both lists grow together, so equal indices
    // describe the same notice.
    f->ControlPointReached.Add([this](SplineFollower& who, ControlPoint& p) {
      reached.push_back(p.spline()->splineName() + "/" + p.name);
      reachedAt.push_back(who.position());
    });
  }
  std::vector<std::string> reached;
  std::vector<float> reachedAt;
};

TEST_F(FollowerTest, MovesBySpeedTimesFrameTimeAndSitsOnTheCurve) {
  Spline* s = MakeCircle(world, "Loop", 50.0f, 8);
  // Moving the spline's object off the origin makes local and world points differ, so a follower
  // placed by local coordinates would fail the checks below.
  s->transform()->SetPosition({10, 2, 0});
  auto* f = Follow(s, 5.0f, 0.0f);
  // The sign is dropped rather than read as a direction: the follower still travels towards higher
  // positions. Reversing is the job of SetDirection.
  f->SetSpeed(-12.0f);
  EXPECT_FLOAT_EQ(f->speed(), 12.0f) << "speed is a magnitude";
  // Thirty frames of 1/60 make half a second, so 12 units a second carry it 6 units, from 5 to 11,
  // well short of the seam of a loop about 314 long.
  Frames(30, kFrame);
  EXPECT_NEAR(f->position(), 5.0f + 12.0f * 0.5f, 1e-3f);
  EXPECT_TRUE(Near(f->transform()->position(), s->GetPointAtDistance(f->position()), 1e-3f));
  EXPECT_TRUE(Near(f->transform()->forward(), s->GetTangentAtDistance(f->position()), 1e-3f));
}

TEST_F(FollowerTest, FacesAlongTheTrackWithoutRollOnClimbingCurves) {
  Spline* s = Make("Climb")->AddComponent<Spline>();
  // Twelve points 40 degrees apart turn through 440 degrees, more than a full circle, while
  // climbing 33 units, so the loop below meets every compass heading combined with a slope.
  for (int i = 0; i < 12; ++i)
    s->AddControlPoint("C" + std::to_string(i), testing::OnCircle(30.0f, 40.0f * i) + Vector3{0, 3.0f * i, 0});
  auto* f = Follow(s, 0.0f, 0.0f);
  for (float d = 0.0f; d < s->length(); d += 7.3f) {
    f->SetPosition(d);
    const Vector3 tangent = s->GetTangentAtDistance(d);
    EXPECT_LT(Quaternion::Angle(f->transform()->rotation(), Quaternion::LookRotation(tangent)), 0.1f) << d;
    EXPECT_TRUE(Near(f->transform()->forward(), tangent, 1e-3f)) << d;
    // A right vector with no height means the object is level from side to side. Matching the
    // tangent alone would not show this, as an object can roll freely about its forward axis.
    EXPECT_NEAR(f->transform()->right().y, 0.0f, 1e-4f) << "no roll at " << d;
  }
  // Heading straight back along -z, where the yaw has no half-angle cosine.
  Spline* back = MakeStraight(world, "Back", 2, -10.0f);
  f->SetSpline(back);
  f->SetPosition(5.0f);
  EXPECT_TRUE(Near(f->transform()->forward(), {0, 0, -1}, 1e-4f));
  // Tipping over backwards would also face -z but leave the object upside down, so the up vector
  // is checked along with the forward one.
  EXPECT_TRUE(Near(f->transform()->up(), {0, 1, 0}, 1e-4f));
}

TEST_F(FollowerTest, FacesAlongIncreasingPositionWhenReversing) {
  Spline* s = MakeStraight(world, "Line", 3, 50.0f);
  // The line runs along +z, so travelling backward takes the position from 60 down to 55 while the
  // object must still face +z.
  auto* f = Follow(s, 60.0f, 1.0f, SplineDirection::Backward);
  Frames(5, kFrame);
  EXPECT_NEAR(f->position(), 55.0f, 1e-3f);
  EXPECT_TRUE(Near(f->transform()->forward(), {0, 0, 1}, 1e-4f)) << "a reversing train does not turn round";
}

TEST_F(FollowerTest, RadiusOffsetShiftsAlongTheObjectsRight) {
  Spline* s = MakeStraight(world, "Line", 3, 50.0f);
  auto* f = Follow(s, 10.0f, 0.0f);
  f->RadiusOffset = 1.5f;
  // At zero speed the frame applies the offset without moving the follower along the line. Facing
  // +z, the object's right is +x, hence 1.5 in x and still 10 in z.
  Frames(1, kFrame);
  EXPECT_TRUE(Near(f->transform()->position(), {1.5f, 0, 10}, 1e-4f));
}

TEST_F(FollowerTest, ADisabledFollowerIsNotMovedAndLeavesItsObjectAlone) {
  Spline* s = MakeStraight(world, "Line", 3, 50.0f);
  auto* f = Follow(s, 10.0f, 1.0f);
  Frames(1, kFrame);
  // One frame has taken the position from 10 to 11. Were the follower still moving while disabled,
  // the ten frames below would carry it on to 21.
  f->SetEnabled(false);
  f->transform()->SetPosition({7, 7, 7});  // physics has the car now
  Frames(10, kFrame);
  EXPECT_NEAR(f->position(), 11.0f, 1e-4f);
  EXPECT_TRUE(Near(f->transform()->position(), {7, 7, 7}));
  // No frame runs between this call and the check, so enabling must itself put the object back at
  // the stored position, 11.
  f->SetEnabled(true);
  EXPECT_TRUE(Near(f->transform()->position(), {0, 0, 11}, 1e-3f)) << "re-enabling puts it back on the track";
}

TEST_F(FollowerTest, RaisesEveryPointPassedInOrderFromInsideTheMove) {
  Spline* s = MakeStraight(world, "Line", 8, 10.0f);  // points every 10
  // One move from 5 to 42 crosses the points at 10, 20, 30 and 40, so a single frame has to raise
  // four notices instead of just the last.
  auto* f = Follow(s, 5.0f, 37.0f);
  Record(f);
  Frames(1, kFrame);
  EXPECT_EQ(reached, (std::vector<std::string>{"Line/P1", "Line/P2", "Line/P3", "Line/P4"}));
  // Vector equality compares floats exactly, so the position must equal each point's distance at
  // the time of its notice, not merely come close to it.
  EXPECT_EQ(reachedAt, (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f})) << "raised as the position reaches each point";
  EXPECT_NEAR(f->position(), 42.0f, 1e-4f);

  reached.clear();
  f->SetDirection(SplineDirection::Backward);
  // The same 37 units back, from 42 to 5, cross the four points in the opposite order. P0 at
  // distance 0 stays out of reach.
  Frames(1, kFrame);
  EXPECT_EQ(reached, (std::vector<std::string>{"Line/P4", "Line/P3", "Line/P2", "Line/P1"})) << "a point passed "
                                                                                                "again is raised again";
}

TEST_F(FollowerTest, APointReachedExactlyIsRaisedOnce) {
  Spline* s = MakeStraight(world, "Line", 4, 10.0f);
  auto* f = Follow(s, 5.0f, 5.0f);
  Record(f);
  Frames(1, kFrame);  // lands on P1
  // This frame starts on P1 and moves off it. A test for passed points that included the starting
  // position would raise P1 a second time here.
  Frames(1, kFrame);
  EXPECT_EQ(reached, (std::vector<std::string>{"Line/P1"}));
}

TEST_F(FollowerTest, StopsAtTheEndOfAnOpenSplineKeepingItsSpeed) {
  Spline* s = MakeStraight(world, "Line", 3, 10.0f);
  auto* f = Follow(s, 18.0f, 5.0f);
  Record(f);
  // The line is 20 long, so the first frame would reach 23 and is cut off at 20. The other two
  // frames push against the end and must neither move it nor raise P2 again.
  Frames(3, kFrame);
  EXPECT_FLOAT_EQ(f->position(), 20.0f);
  EXPECT_FLOAT_EQ(f->speed(), 5.0f / kFrame);
  EXPECT_EQ(reached, (std::vector<std::string>{"Line/P2"})) << "the end is reached once, not every frame";

  f->SetDirection(SplineDirection::Backward);
  // Keeping the speed at the end is what lets a change of direction alone set it going again. Six
  // frames cover up to 30 units, more than the 20 back to the start.
  Frames(6, kFrame);
  EXPECT_FLOAT_EQ(f->position(), 0.0f);
  EXPECT_EQ(reached.back(), "Line/P0");
}

TEST_F(FollowerTest, WrapsRoundTheSeamOfAClosedSplineRaisingTheFirstPoint) {
  Spline* s = MakeCircle(world, "Loop", 50.0f, 8);
  const float len = s->length();
  auto* f = Follow(s, len - 4.0f, 10.0f);
  Record(f);
  // From len - 4, ten units overrun the seam by 6, so the follower ends at 6 having passed P0, the
  // point that both ends and starts the loop.
  Frames(1, kFrame);
  EXPECT_NEAR(f->position(), 6.0f, 1e-3f);
  EXPECT_EQ(reached, (std::vector<std::string>{"Loop/P0"}));

  reached.clear();
  f->SetDirection(SplineDirection::Backward);
  Frames(1, kFrame);
  EXPECT_NEAR(f->position(), len - 4.0f, 1e-3f);
  EXPECT_EQ(reached, (std::vector<std::string>{"Loop/P0"}));
  // From len - 4 this goes back to len - 14. Points lie about 39 apart on this loop, so P7 is not
  // reached and P0, already passed, must not be raised again.
  Frames(1, kFrame);
  EXPECT_EQ(reached.size(), 1u);
}

struct TeleportCase {
  const char* what;
  bool closed;
  // Offsets from the end let the table be written without knowing the length, which the test
  // learns once the spline is built.
  float start;  // as an offset: >= 0 from the start, < 0 back from the end
  float distance;
  SplineDirection dir;
  float expect;  // same convention as start
  std::vector<std::string> points;
  // GoogleTest prints a parameter through this operator, so a failing case is shown by its
  // description.
  friend std::ostream& operator<<(std::ostream& os, const TeleportCase& c) { return os << c.what; }
};

class TeleportTest : public FollowerTest, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(TeleportTest, EndsAtOldPositionPlusOrMinusTheDistance) {
  const TeleportCase& c = GetParam();
  Spline* s = MakeCircle(world, "Loop", 50.0f, 8, c.closed);
  const float len = s->length();
  // Resolves the signed convention: -3 on a loop of length len becomes len - 3, and 7 stays 7.
  auto at = [len](float v) { return v < 0.0f ? len + v : v; };
  auto* f = Follow(s, at(c.start), 0.0f);
  Record(f);
  // The speed is zero and no frame is run, so the position, the notices and the object's place
  // must all be settled by the time this call returns.
  f->TeleportBy(c.distance, c.dir);
  EXPECT_NEAR(f->position(), at(c.expect), 1e-3f) << c.what;
  EXPECT_EQ(reached, c.points) << c.what;
  EXPECT_TRUE(Near(f->transform()->position(), s->GetPointAtDistance(f->position()), 1e-3f)) << c.what;
}

// The first row starts at len - 3 and goes 10 forward, so it passes P0 and ends at 7. Starting on
// the seam and going backward raises nothing, since P0 is left rather than reached. The open cases
// stop at the end point and raise it, P7 being the last of eight.
INSTANTIATE_TEST_SUITE_P(
    Cases, TeleportTest,
    ::testing::Values(
        TeleportCase{"forward across the seam", true, -3.0f, 10.0f, SplineDirection::Forward, 7.0f, {"Loop/P0"}},
        TeleportCase{"backward across the seam", true, 2.0f, 5.0f, SplineDirection::Backward, -3.0f, {"Loop/P0"}},
        TeleportCase{"backward from the seam", true, 0.0f, 5.0f, SplineDirection::Backward, -5.0f, {}},
        TeleportCase{"forward within a segment", true, 1.0f, 2.0f, SplineDirection::Forward, 3.0f, {}},
        TeleportCase{"clamped at the open end", false, -3.0f, 10.0f, SplineDirection::Forward, kEnd, {"Loop/P7"}},
        TeleportCase{"clamped at the open start", false, 2.0f, 10.0f, SplineDirection::Backward, 0.0f, {"Loop/P0"}},
        TeleportCase{"zero distance", true, 4.0f, 0.0f, SplineDirection::Forward, 4.0f, {}}));

TEST_F(FollowerTest, TeleportWorksOnADisabledFollower) {
  Spline* s = MakeStraight(world, "Line", 3, 50.0f);
  auto* f = Follow(s, 30.0f, 0.0f);
  // Disabling stops movement by frames, as tested above, but an explicit teleport must still
  // change the position, here from 30 to 18.
  f->SetEnabled(false);
  f->TeleportBy(12.0f, SplineDirection::Backward);
  EXPECT_NEAR(f->position(), 18.0f, 1e-4f);
}

TEST_F(FollowerTest, AListenerThatReseatsTheFollowerEndsTheMove) {
  Spline* s = MakeStraight(world, "Line", 8, 10.0f);
  auto* f = Follow(s, 5.0f, 37.0f);
  Record(f);
  // Added after the recorder. At P2 there are 22 units of the move left; if they were still spent
  // from the new position 1, P1 and P2 would be raised again and the follower would end at 23.
  f->ControlPointReached.Add([](SplineFollower& who, ControlPoint& p) {
    if (p.name == "P2") who.SetPosition(1.0f);
  });
  Frames(1, kFrame);
  EXPECT_EQ(reached, (std::vector<std::string>{"Line/P1", "Line/P2"}));
  EXPECT_FLOAT_EQ(f->position(), 1.0f);
}

TEST_F(FollowerTest, AFollowerWithoutASplineWarnsOnceAndStays) {
  auto* f = Make("Lost")->AddComponent<SplineFollower>();
  f->SetSpeed(10.0f);
  // Five frames each find no spline, yet the log may hold the message just once, so the follower
  // has to remember that it has warned.
  Frames(5, kFrame);
  EXPECT_FLOAT_EQ(f->position(), 0.0f);
  EXPECT_EQ(Log::Count("SplineFollower on Lost found null spline"), 1u);
}

// --- junctions: the main line and a siding that begins at main P1 and ends at main P3 ---

struct JunctionCase {
  const char* what;
  bool startOnSiding;
  int point;  // the point on the starting spline the follower runs over
  SplineDirection dir;
  // Set by the listener at the junction, not before the move, so the follower must read it after
  // raising the notice.
  ConnectionBehaviour behaviour;
  bool endOnSiding;
  // Direction is relative to each spline's own order of points, so it is checked separately from
  // the heading in the world.
  SplineDirection endDir;
  int landPoint;  // the point on the end spline it passed, 3 units before it ends
  friend std::ostream& operator<<(std::ostream& os, const JunctionCase& c) { return os << c.what; }
};

class JunctionTest : public FollowerTest, public ::testing::WithParamInterface<JunctionCase> {};

TEST_P(JunctionTest, TakesTheBranchTheListenerChoseWhenItReachesThePoint) {
  const JunctionCase& c = GetParam();
  LoopAndSiding track(world);
  Spline* from = c.startOnSiding ? track.siding : track.main;
  Spline* to = c.endOnSiding ? track.siding : track.main;
  // Turns a direction into a sign for distances: going backward, positions shrink along the way.
  const float sign = c.dir == SplineDirection::Forward ? 1.0f : -1.0f;
  const float endSign = c.endDir == SplineDirection::Forward ? 1.0f : -1.0f;
  // Seats the follower 2 units short of the point as seen in its direction of travel. The move is
  // 5 units, so 3 remain to be spent beyond the junction.
  auto* f = Follow(from, from->controlPoints()[c.point]->distanceFromStart() - 2.0f * sign, 5.0f, c.dir);
  // Rejection is on by default and could refuse a branch by its angle; switching it off leaves the
  // choice to the behaviour alone.
  f->RejectDivergentSplines = false;
  // The listener decides only when the junction is reached: the follower starts out staying.
  f->ControlPointReached.Add([&c](SplineFollower& who, ControlPoint& p) {
    if (p.connection()) who.SetConnectionBehaviour(c.behaviour);
  });
  Record(f);
  // The object faces increasing position even when it reverses, so the sign turns its facing into
  // the direction it travels.
  const Vector3 headingBefore = f->transform()->forward() * sign;
  Frames(1, kFrame);

  ASSERT_EQ(f->spline(), to) << c.what;
  EXPECT_EQ(f->direction(), c.endDir) << c.what;
  // The remaining 3 units count from the joined point on the end spline. Backward onto the
  // siding's last point, for example, ends at the siding's length minus 3.
  EXPECT_NEAR(f->position(), to->controlPoints()[c.landPoint]->distanceFromStart() + 3.0f * endSign, 1e-2f) << c.what;
  // A junction has a point on each spline, but passing it counts once, under the name of the point
  // on the spline the follower arrived by.
  ASSERT_EQ(reached.size(), 1u) << c.what;
  EXPECT_EQ(reached[0], from->splineName() + "/" + from->controlPoints()[c.point]->name) << c.what;
  // The vehicle carries on the way it was going and keeps facing along it.
  EXPECT_LT(Vector3::Angle(headingBefore, f->transform()->forward() * endSign), 40.0f) << c.what;
  EXPECT_TRUE(Near(f->transform()->position(), to->GetPointAtDistance(f->position()), 1e-3f)) << c.what;
}

constexpr auto kFwd = SplineDirection::Forward;
constexpr auto kBack = SplineDirection::Backward;
constexpr auto kMove = ConnectionBehaviour::MoveToConnectedSpline;
constexpr auto kStay = ConnectionBehaviour::StayOnSpline;

// Points 0 and 4 are the siding's two ends, and main points 1 and 3 are where they join. The
// staying rows run over the same junctions and must land 3 units further on the main line.
INSTANTIATE_TEST_SUITE_P(
    BothWays, JunctionTest,
    ::testing::Values(
        JunctionCase{"forward on main where the siding begins: onto it forward", false, 1, kFwd, kMove, true, kFwd, 0},
        JunctionCase{"forward on main where the siding begins, staying", false, 1, kFwd, kStay, false, kFwd, 1},
        JunctionCase{"backward on the siding at its start: onto main backward", true, 0, kBack, kMove, false, kBack, 1},
        JunctionCase{"forward on the siding at its end: onto main forward", true, 4, kFwd, kMove, false, kFwd, 3},
        JunctionCase{"backward on main where the siding ends: onto it backward", false, 3, kBack, kMove, true, kBack,
                     4},
        JunctionCase{"backward on main where the siding ends, staying", false, 3, kBack, kStay, false, kBack, 3}));

TEST_F(FollowerTest, StayingAtTheEndOfASidingStopsThere) {
  LoopAndSiding track(world);
  // The behaviour is left at its default, staying. The siding's end is joined to main P3, but the
  // follower must treat it as a plain end and stop, dropping the 3 units left over.
  auto* f = Follow(track.siding, track.siding->length() - 2.0f, 5.0f);
  Frames(1, kFrame);
  EXPECT_EQ(f->spline(), track.siding);
  EXPECT_FLOAT_EQ(f->position(), track.siding->length());
}

TEST_F(FollowerTest, ASplineRunningTheOtherWayIsEnteredBackwardKeepingTheHeading) {
  LoopAndSiding track(world, /*sidingReversed=*/true);  // the siding ends at main P1
  ControlPoint* p1 = track.main->controlPoints()[1];
  auto* f = Follow(track.main, p1->distanceFromStart() - 2.0f, 5.0f);
  f->RejectDivergentSplines = false;
  f->SetConnectionBehaviour(kMove);
  const Vector3 before = f->transform()->forward();
  // Two units reach P1 and three are left. The siding is entered at its far end, so they count
  // down from its length and the direction flips to backward.
  Frames(1, kFrame);
  ASSERT_EQ(f->spline(), track.siding);
  EXPECT_EQ(f->direction(), kBack);
  EXPECT_NEAR(f->position(), track.siding->length() - 3.0f, 1e-2f);
  // A facing of -1 points the object against increasing position. Together with the backward
  // direction this keeps it facing the way it travels.
  EXPECT_FLOAT_EQ(f->facing(), -1.0f);
  EXPECT_LT(Vector3::Angle(before, f->transform()->forward()), 40.0f) << "no about-turn at the junction";
}

TEST_F(FollowerTest, RejectingDivergentSplinesRefusesASharpTurn) {
  // A spur leaves main P2 heading straight out from the centre: a right-angle turn.
  LoopAndSiding track(world);
  Spline* spur = Make("Spur")->AddComponent<Spline>();
  // The main line circles its own centre, so a point's local position is also the outward
  // direction there. Scaling it by 1.5 gives a spur at right angles to the track.
  const Vector3 at = track.main->controlPoints()[2]->localPosition();
  spur->AddControlPoint("A", at);
  spur->AddControlPoint("B", at * 1.5f);
  ConnectControlPoints({track.main->controlPoints()[2], spur->controlPoints()[0]});
  auto* f = Follow(track.main, track.main->controlPoints()[2]->distanceFromStart() - 2.0f, 5.0f);
  f->SetConnectionBehaviour(kMove);
  // The first half relies on rejection being on by default; if that changed, the test should stop
  // here rather than fail confusingly later.
  ASSERT_TRUE(f->RejectDivergentSplines);
  Frames(1, kFrame);
  EXPECT_EQ(f->spline(), track.main) << "too sharp to take";

  f->RejectDivergentSplines = false;
  // The refused turn left the follower 3 units past P2 on the main line. Seating it 2 units short
  // again repeats the same approach, with the flag as the one difference.
  f->SetPosition(track.main->controlPoints()[2]->distanceFromStart() - 2.0f);
  Frames(1, kFrame);
  EXPECT_EQ(f->spline(), spur);
}

TEST_F(FollowerTest, ATeleportOverAJunctionTakesTheSameBranch) {
  LoopAndSiding track(world);
  auto* f = Follow(track.main, track.main->controlPoints()[1]->distanceFromStart() - 2.0f, 0.0f);
  f->RejectDivergentSplines = false;
  f->ControlPointReached.Add([](SplineFollower& who, ControlPoint& p) {
    if (p.connection()) who.SetConnectionBehaviour(ConnectionBehaviour::MoveToConnectedSpline);
  });
  // Two of the six units reach P1, where the listener picks the branch, and the other four are
  // spent on the siding.
  f->TeleportBy(6.0f, kFwd);
  EXPECT_EQ(f->spline(), track.siding);
  EXPECT_NEAR(f->position(), 4.0f, 1e-2f);
}

TEST_F(FollowerTest, ARoundTripOverBothJunctionsComesBackToTheMainLine) {
  // Forward from main P0 with the diverging way chosen: round the siding and back onto the main
  // line past P3, passing the siding's inner points on the way, in several frames.
  LoopAndSiding track(world);
  auto* f = Follow(track.main, 1.0f, 2.0f);
  f->RejectDivergentSplines = false;
  f->SetConnectionBehaviour(kMove);
  Record(f);
  const float trip = track.main->controlPoints()[1]->distanceFromStart() + track.siding->length() + 5.0f;
  // The time is distance over speed. Starting from 1, the trip ends about 6 units past P3, and the
  // follower must cross both junctions with the same behaviour still set.
  RunFor(trip / (2.0f / kFrame), kFrame);
  EXPECT_EQ(f->spline(), track.main);
  // Neither S0 nor main P3 appears: each junction is reported by the point on the spline being
  // left, P1 on the way in and S4 on the way out.
  EXPECT_EQ(reached, (std::vector<std::string>{"MainSpline/P1", "Siding/S1", "Siding/S2", "Siding/S3", "Siding/S4"}));
  EXPECT_GT(f->position(), track.main->controlPoints()[3]->distanceFromStart());
}

}  // namespace
}  // namespace fp
