// Chained spacing of yard cars: each car sits one car length from its neighbour on the engine's
// side, and stands while nothing couples the yard to the engine.
#include <gtest/gtest.h>

#include "game/consist/flexible_car_spacer.h"
#include "tests/game/consist/consist_fixture.h"

namespace fp::testing {
namespace {

class FlexibleCarSpacerTest : public ConsistTest {
 protected:
  FlexibleCarSpacer* YardCar(const std::string& name, Spline* spline, float position, float width) {
    GameObject* car = Make(name);
    car->SetTag("ShuntingCar");
    auto* walker = car->AddComponent<SplineFollower>();
    walker->SetSpline(spline);
    walker->SetPosition(position);
    auto* spacer = car->AddComponent<FlexibleCarSpacer>();
    spacer->MyWalker = walker;
    spacer->isNewFlexibleCar = true;
    spacer->MyWidth = width;
    return spacer;
  }
};

TEST_F(FlexibleCarSpacerTest, ACarFollowsItsFrontNeighbourOneCarLengthBehind) {
  Load();
  Drive(0.0f);
  Spline* yard = MakeStraight(world, "Yard", 5, 50.0f);
  scene.engine->SetSpline(yard);
  scene.engine->SetPosition(150.0f);  // ahead of both cars
  FlexibleCarSpacer* lead = YardCar("Lead", yard, 100.0f, 15.0f);
  FlexibleCarSpacer* tail = YardCar("Tail", yard, 80.0f, 12.0f);
  tail->FrontCoupledTo = lead;
  lead->BackCoupledTo = tail;
  lead->ShuntingCar = true;  // moved by the engine, not by chained spacing
  lead->MyWalker->SetSpeed(4.0f);

  scene.couple->IsShuntingFrontCoupled = false;
  RunFor(0.1);
  EXPECT_FLOAT_EQ(tail->MyWalker->speed(), 0.0f) << "a yard car stands while nothing is coupled to the engine";

  scene.couple->IsShuntingFrontCoupled = true;
  RunFor(0.5);
  EXPECT_TRUE(tail->trainInFront);
  EXPECT_TRUE(tail->FrontCoupled);
  EXPECT_FLOAT_EQ(tail->MyWalker->speed(), 4.0f);
  // The neighbour's length sets the gap.
  EXPECT_NEAR(tail->MyWalker->position(), lead->MyWalker->position() - 15.0f, 0.5f + 4.0f * 0.02f);
}

TEST_F(FlexibleCarSpacerTest, NoCorrectionWhileTheRearNeighbourPlusALengthRunsPastItsSplineEnd) {
  Load();
  Drive(0.0f);
  Spline* spur = MakeStraight(world, "Spur", 3, 20.0f);  // 40 long, open
  scene.engine->SetSpline(spur);
  scene.engine->SetPosition(0.0f);  // the engine is behind: the cars follow their rear links
  FlexibleCarSpacer* rear = YardCar("Rear", spur, 30.0f, 12.0f);
  FlexibleCarSpacer* front = YardCar("Front", spur, 36.0f, 12.0f);
  front->BackCoupledTo = rear;
  rear->ShuntingCar = true;
  scene.couple->IsShuntingBackCoupled = true;
  scene.couple->IsShuntingFrontCoupled = true;
  RunFor(0.1);
  EXPECT_TRUE(front->BackCoupled);
  EXPECT_FLOAT_EQ(front->MyWalker->position(), 36.0f) << "30 + 12 runs past the end at 40";

  rear->MyWalker->SetPosition(20.0f);
  RunFor(0.1);
  EXPECT_NEAR(front->MyWalker->position(), 32.0f, 1e-3f);
}

}  // namespace
}  // namespace fp::testing
