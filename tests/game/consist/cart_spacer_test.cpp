// Car spacing: the gaps held over long running, the correction rule, gauge scaling, the crash
// flag and the hand-over to chained spacing.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "tests/game/consist/consist_fixture.h"

namespace fp::testing {
namespace {

// Adds a frame-by-frame gap check to the shared level. The check walks from the engine back
// through the cars, each car becoming the leader of the next, so a fault is caught in the frame
// where it appears and not only at the end of a run.
class CartSpacerTest : public ConsistTest {
 protected:
  // Runs for `seconds` and checks every frame that each vehicle sharing a spline with its leader
  // is within the limit of its place. Counts the frames a car spent on the siding.
  void RunCheckingGaps(double seconds, int& framesOnSiding) {
    // Default options are assumed, so this helper only suits tests that call Load() without
    // arguments. The first car's spacing is then 10 - 0 + 2 = 12, and each later one's is 10.
    const ConsistOptions o;
    const double end = world.clock().time + seconds;
    while (world.clock().time < end) {
      Frames(1);
      const SplineFollower* leader = scene.engine.get();
      float spacing = FirstSpacing(o);
      for (const auto& car : scene.cars) {
        const float e = GapError(*car, *leader, spacing);
        // While a junction separates a car from its leader, GapError gives NaN. NaN compares false
        // with everything, so without this test the assertion below would fail at each crossing.
        if (!std::isnan(e)) {
          // A failed ASSERT returns from this helper only; the calling test carries on with its
          // next step.
          ASSERT_LT(std::fabs(e), scene.spacer->Limit) << car->gameObject()->name << " at " << world.clock().time;
        }
        if (car->spline() == scene.siding) ++framesOnSiding;
        leader = car.get();
        spacing = o.distance;
      }
    }
  }
};

TEST_F(CartSpacerTest, ThreeCarsKeepTheirGapsAtTopSpeedBothWaysThroughASiding) {
  Load();
  scene.junction->Straight = false;  // every lap runs through the siding
  Drive(40.0f);
  int forwardOnSiding = 0;
  RunCheckingGaps(30.0, forwardOnSiding);
  Drive(-40.0f);
  int backwardOnSiding = 0;
  RunCheckingGaps(30.0, backwardOnSiding);

  // Guards against an empty pass: had no car entered the siding, the gap checks would have covered
  // the main line alone.
  EXPECT_GT(forwardOnSiding, 0);
  EXPECT_GT(backwardOnSiding, 0);
  // After the last lap the whole train is back on one line, nose to tail.
  Drive(40.0f);
  // Five seconds at 40 is 200 units of travel, which gives cars still on the siding time to rejoin
  // the engine's line.
  scene.junction->Straight = true;
  RunFor(5.0);
  for (const auto& car : scene.cars) EXPECT_EQ(car->spline(), scene.engine->spline());
  EXPECT_TRUE(scene.couple->IsFrontCoupled);
}

// The correction rule on a straight open line, where positions are exact.
struct CorrectionCase {
  const char* what;
  float carPosition;  // the leader stands at 12.5 with a spacing of 10: the car's place is 2.5
  bool carHasSpline;
  // Read only when carHasSpline is true; otherwise the car gets a null spline whatever this says.
  bool sameSpline;
  float expectedPosition;
};

// Names the case in test output.
void PrintTo(const CorrectionCase& c, std::ostream* os) { *os << c.what; }

class CartDistanceTest : public ConsistTest, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(CartDistanceTest, CorrectsFromTheLimitUpAndAlwaysTakesTheLeadersDirection) {
  const CorrectionCase& c = GetParam();
  Load();
  Spline* line = MakeStraight(world, "Line", 5, 10.0f);
  Spline* other = MakeStraight(world, "OtherLine", 5, 10.0f);
  GameObject* leaderObject = Make("Leader");
  auto* leader = leaderObject->AddComponent<SplineFollower>();
  leader->SetSpline(line);
  leader->SetPosition(12.5f);
  // Backward differs from the direction a follower starts with, so the check at the end can tell a
  // copied direction from an untouched one.
  leader->SetDirection(SplineDirection::Backward);
  auto* car = Make("Car")->AddComponent<SplineFollower>();
  car->SetSpline(c.carHasSpline ? (c.sameSpline ? line : other) : nullptr);
  car->SetPosition(c.carPosition);

  scene.spacer->CartDistance(car, leader, 10.0f);

  EXPECT_FLOAT_EQ(car->position(), c.expectedPosition) << c.what;
  // A car on another spline still takes the direction although its position is left alone. Only
  // the car without a spline keeps Forward.
  EXPECT_EQ(car->direction(), c.carHasSpline ? SplineDirection::Backward : SplineDirection::Forward) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CartDistanceTest,
    ::testing::Values(CorrectionCase{"an error of exactly the limit is corrected", 2.7f, true, true, 2.5f},
                      CorrectionCase{"an error just under the limit is left", 2.69f, true, true, 2.69f},
                      CorrectionCase{"a car behind its place is pulled up", 0.5f, true, true, 2.5f},
                      CorrectionCase{"a car too far ahead is put back", 7.5f, true, true, 2.5f},
                      CorrectionCase{"a car on another spline is not moved", 7.5f, true, false, 7.5f},
                      CorrectionCase{"a car without a spline is left alone", 7.5f, false, false, 7.5f}));

TEST_F(CartSpacerTest, TheGapIsMeasuredTheShortWayRoundTheSeam) {
  Load();
  Drive(0.0f);
  const float length = scene.main->length();
  SplineFollower& first = *scene.cars[0];
  scene.engine->SetPosition(3.0f);
  // The place is 3 - 12 = -9, which wraps to length - 9. The plain difference would be length +
  // 0.1; taken round the loop it is 0.1, below the limit, so the car must stay where it is.
  first.SetPosition(length - 9.0f + 0.1f);  // 0.1 off its place behind the seam
  int reached = 0;
  first.ControlPointReached.Add([&](SplineFollower&, ControlPoint&) { ++reached; });
  scene.spacer->CartDistance(&first, scene.engine.get(), 12.0f);
  EXPECT_NEAR(first.position(), length - 8.9f, 1e-3f);
  EXPECT_EQ(reached, 0) << "a car a few units off must not be sent round the whole loop";
}

struct GaugeCase {
  float trackWidth;
  float defaultTrackWidth;
  float factor;
};

// Names the case in test output.
void PrintTo(const GaugeCase& c, std::ostream* os) {
  *os << "track width " << c.trackWidth << " on " << c.defaultTrackWidth;
}

class GaugeTest : public ConsistTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeTest, CarsTakeTheEnginesGaugeWithinBounds) {
  const GaugeCase& c = GetParam();
  ConsistOptions o;
  o.trackWidth = c.trackWidth;
  Load(o);
  CartSpacer& spacer = *scene.spacer;
  // The x scale of 3 differs from OriginalX on purpose. A factor of 0.7 must give 2 * 0.7 = 1.4,
  // not 3 * 0.7 = 2.1, so repeated scaling cannot build up.
  for (const auto& car : scene.cars) car->transform()->SetLocalScale({3.0f, 2.0f, 5.0f});
  spacer.OriginalX = 2.0f;
  spacer.DefaultTrackWidth = c.defaultTrackWidth;
  // Scaling runs when the spacer is enabled, so it is switched off and on again to pick up the
  // values just set.
  spacer.SetEnabled(false);
  spacer.SetEnabled(true);
  EXPECT_FLOAT_EQ(spacer.NewCarXPercentage, c.factor);
  for (const auto& car : scene.cars) {
    EXPECT_FLOAT_EQ(car->transform()->localScale().x, 2.0f * c.factor);
    EXPECT_FLOAT_EQ(car->transform()->localScale().y, 2.0f);
  }
}

// The factor is track width over default width, held within bounds: 0.5 is raised to 0.7, 1.5 is
// cut to 1.2 and 0.9 passes through. A default width of zero gives 1 instead of a division.
INSTANTIATE_TEST_SUITE_P(Cases, GaugeTest,
                         ::testing::Values(GaugeCase{0.5f, 1.0f, 0.7f}, GaugeCase{1.5f, 1.0f, 1.2f},
                                           GaugeCase{0.9f, 1.0f, 0.9f}, GaugeCase{1.5f, 0.0f, 1.0f}));

TEST_F(CartSpacerTest, OriginalWidthIsReadFromTheFirstCarWhenNotSet) {
  World other;  // built by hand so that Awake sees the car as the scene made it
  // The batch holds Awake back until EndBatch, by which time Carts has its entry to read the width
  // from.
  other.BeginBatch();
  auto* car = other.CreateGameObject("Car")->AddComponent<SplineFollower>();
  car->transform()->SetLocalScale({1.6f, 1.0f, 1.0f});
  auto* spacer = other.CreateGameObject("Set")->AddComponent<CartSpacer>();
  spacer->Carts.emplace_back(car);
  other.EndBatch();
  EXPECT_FLOAT_EQ(spacer->OriginalX, 1.6f);
  // Makes the fixture's world current again before the local one is destroyed at the end of the
  // test.
  world.MakeCurrent();
}

TEST_F(CartSpacerTest, NoPathButFlexibleCouplingEnablesCarsDuringACrash) {
  Load();
  Drive(0.0f);
  for (const auto& car : scene.cars) car->SetEnabled(false);
  TrainController::Crashed = true;
  // Neither this call nor re-enabling the spacer may wake the cars while Crashed is set. Flexible
  // coupling lifts that, and the next frame enables them.
  scene.spacer->EnableAllCars();
  scene.spacer->SetEnabled(false);
  scene.spacer->SetEnabled(true);  // gauge scaling
  for (const auto& car : scene.cars) EXPECT_FALSE(car->enabled());

  scene.couple->IsFlexibleCoupled = true;
  Frames(1);
  for (const auto& car : scene.cars) EXPECT_TRUE(car->enabled());
}

TEST_F(CartSpacerTest, HandsOverToChainedSpacingInTheEleventhFrame) {
  Load();
  scene.spacer->FlexibleCarsEnabled = true;
  Frames(10);
  EXPECT_TRUE(scene.spacer->enabled());
  // Load() has already run one frame, yet the count is 10: frames before FlexibleCarsEnabled was
  // set do not add to it.
  EXPECT_EQ(scene.spacer->Frames, 10);
  Frames(1);
  EXPECT_FALSE(scene.spacer->enabled());
  Frames(3);
  EXPECT_FALSE(scene.spacer->enabled());
}

TEST_F(CartSpacerTest, TenderIsSpacedFirstAndTheCarsBehindIt) {
  Load();
  Drive(0.0f);
  GameObject* tenderObject = Make("Tender");
  auto* tender = tenderObject->AddComponent<SplineFollower>();
  tender->SetSpline(scene.main);
  tender->SetPosition(250.0f);
  scene.train->TenderController = tender;
  scene.train->Tenders[0] = tenderObject;  // shown
  scene.spacer->SpaceCars();
  // With the engine standing at 300, the tender goes from 250 to 291.2. The first car then lands
  // 7.9 behind it at 283.3, and the second at 273.3.
  EXPECT_NEAR(tender->position(), scene.engine->position() - 8.8f, 1e-3f);
  // Engine 9 has the default tender gap of 4.1.
  EXPECT_NEAR(scene.cars[0]->position(), tender->position() - (10.0f + 2.0f - 4.1f), 1e-3f);
  EXPECT_NEAR(scene.cars[1]->position(), scene.cars[0]->position() - 10.0f, 1e-3f);
}

TEST_F(CartSpacerTest, TenderGapTableHasItsRowsAndDefault) {
  Load();
  struct Row {
    int engine;
    float gap;
  };
  // All rows are read with a distance of 10, so a gap that varied with the argument would show
  // only in the row for 23, which is written that way.
  for (const Row& r : {Row{17, 8.4f}, Row{23, 10.0f - 0.35f}, Row{30, 2.0f}, Row{34, 5.9f}, Row{9, 4.1f}}) {
    scene.train->SelectedEngine = r.engine;
    EXPECT_FLOAT_EQ(scene.spacer->GetCustomDistance(10.0f), r.gap) << r.engine;
  }
}

TEST_F(CartSpacerTest, AnOppositeTrainsCarsAlwaysMoveAndAreSpaced) {
  Load();
  scene.train->IsOppositeTrain = true;
  scene.couple->IsFrontCoupled = false;  // the player's state means nothing to it
  scene.couple->IsBackCoupled = false;
  // Three units is far beyond the limit, so the single frame below has to put this car back.
  scene.cars[1]->SetPosition(scene.cars[1]->position() + 3.0f);
  Drive(10.0f);
  Frames(1);
  for (const auto& car : scene.cars) {
    EXPECT_TRUE(car->enabled());
    EXPECT_FLOAT_EQ(car->speed(), 10.0f);
  }
  EXPECT_LT(std::fabs(GapError(*scene.cars[1], *scene.cars[0], 10.0f)), 0.2f);
}

}  // namespace
}  // namespace fp::testing
