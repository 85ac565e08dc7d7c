// The cameras that place themselves by the train: the ground camera's place ahead and its wait,
// the station camera's choice of station, and the pacer's markers.
#include <gtest/gtest.h>

#include <cmath>

#include "game/consist/cart_spacer.h"
#include "game/ui/trackside_cameras.h"
#include "tests/game/train/train_fixture.h"

namespace fp {
namespace {

// Checks the cameras that place themselves by the train, on a fixture that loads the small train
// level and can add a ground camera tied to its engine. A test either calls the placement directly
// with a chosen fraction of the track, or steps frames and reads the camera's transform back. The
// expected places are worked out from the same spline and walker the train uses. ground_ stays
// null until LoadWithGroundCamera has run.
class TracksideTest : public testing::TrainTest {
 protected:
  // Engine is taken from scene.train, so the level is loaded first. Tests that need no ground
  // camera call Load alone.
  void LoadWithGroundCamera() {
    Load();
    ground_ = Make("GroundCamera")->AddComponent<GroundCamera>();
    ground_->Engine = scene.train;
  }
  SplineFollower& Walker() { return *Train().SplineWalkerNew; }
  Spline& Main() { return *scene.mainSpline; }

  GroundCamera* ground_ = nullptr;
};

TEST_F(TracksideTest, GroundCameraStandsAheadAndWrapsRoundTheLoop) {
  LoadWithGroundCamera();
  struct Case {
    float tf;
    SplineDirection direction;
    float expected;
  };
  // The lead is 0.005 of the loop in the direction of travel. Forward from 0.998 gives 1.003,
  // which wraps to 0.003; backward from 0.002 gives -0.003, which wraps to 0.997; 0.5 needs no
  // wrap.
  for (const Case c : {Case{0.998f, SplineDirection::Forward, 0.003f}, Case{0.002f, SplineDirection::Backward, 0.997f},
                       Case{0.5f, SplineDirection::Forward, 0.505f}}) {
    Walker().SetDirection(c.direction);
    // Each pass ends with this flag true, so it is cleared before the next move is asked for a new
    // place.
    ground_->GroundCameraPositionDone = false;
    ground_->GroundCameraMove(c.tf);
    EXPECT_NEAR(ground_->CameraTF, c.expected, 1e-5f) << c.tf;
    // Across the line from its point there, as far as the offset reaches sideways (10, 10), and
    // 5 above it: never on the rails, whichever way the line runs.
    const float along = Main().RelativeToDistance(ground_->CameraTF);
    // The spline's point is local to its object. Adding the object's position is enough to reach
    // world space only while that object is neither turned nor scaled.
    const Vector3 off =
        ground_->transform()->position() - (Main().GetLocalPointAtDistance(along) + Main().transform()->position());
    const Vector3 tangent = Main().GetLocalTangentAtDistance(along);
    EXPECT_NEAR(off.y, 5.0f, 1e-3f) << c.tf;
    // The sideways reach is the length of (10, 10), sqrt(100 + 100), about 14.14, whatever
    // direction the track runs in.
    EXPECT_NEAR(Vector3(off.x, 0, off.z).magnitude(), std::sqrt(200.0f), 1e-3f) << c.tf;
    // A zero dot product with the level part of the tangent means the camera stands square to the
    // track and not along it.
    EXPECT_NEAR(Vector3::Dot(Vector3(off.x, 0, off.z), Vector3(tangent.x, 0, tangent.z).normalized()), 0.0f, 1e-3f)
        << c.tf;
    // Two places lie square to the track, one on each side; the sign tells which was taken. Zero
    // is allowed for track that runs along the offset itself.
    EXPECT_GE(Vector3::Dot(off, {10, 0, 10}), 0.0f) << "on the side the offset leans to";
    EXPECT_TRUE(ground_->GroundCameraPositionDone);
  }
}

TEST_F(TracksideTest, GroundCameraStandsCloseInTheCityAndTheSubway) {
  EXPECT_TRUE(testing::Near(GroundCamera::OffsetFor("City"), {-3, 3, -3}));
  EXPECT_TRUE(testing::Near(GroundCamera::OffsetFor("Subway"), {-3, 3, -3}));
  // This is the same (10, 5, 10) that the loop test above measures as 5 up and 14.14 across.
  EXPECT_TRUE(testing::Near(GroundCamera::OffsetFor("FarmLand"), {10, 5, 10}));
}

TEST_F(TracksideTest, GroundCameraWaitsFourteenSecondsWhileTheTrainRunsPast) {
  LoadWithGroundCamera();
  // From a standstill, twenty calls of GoFaster in all reach speed 10, half a unit each.
  Train().CurrentSpeed = 0.0f;
  Train().GoFaster();
  for (int i = 0; i < 19; ++i) Train().GoFaster();  // speed 10
  // The first frame places the camera, and the wait is measured from here: 13.5 s falls short of
  // the fourteen, 14.5 s is past them.
  Frames(1);
  const Vector3 first = ground_->transform()->position();
  RunFor(13.5);
  EXPECT_TRUE(testing::Near(ground_->transform()->position(), first)) << "still waiting";
  RunFor(1.0);
  EXPECT_FALSE(testing::Near(ground_->transform()->position(), first, 1.0f)) << "jumped ahead again";
}

TEST_F(TracksideTest, SwitchingTheGroundViewAwayDoesNotPinTheCamera) {
  LoadWithGroundCamera();
  Frames(1);
  ASSERT_TRUE(ground_->GroundCameraPositionDone);
  ground_->gameObject()->SetActive(false);
  // Twenty seconds is longer than the whole wait, and it passes while the camera's object is
  // inactive. The single frame after switching back must still place it anew.
  RunFor(20.0);
  ground_->gameObject()->SetActive(true);
  Frames(1);
  const float tf = Main().DistanceToRelative(Walker().position());
  // The sum is not wrapped, so this holds only while the train is not within one lead of the
  // loop's end.
  EXPECT_NEAR(ground_->CameraTF, tf + kGroundCameraLead, 1e-3f) << "placed anew ahead of the train";
}

TEST_F(TracksideTest, StationCameraTakesTheNearestStationAndLeavesAnAimedCameraAlone) {
  Load();
  GameObject* near = Make("Near");
  near->transform()->SetPosition(Train().transform()->position() + Vector3{20, 6, 0});
  GameObject* far = Make("Far");
  far->transform()->SetPosition(Train().transform()->position() + Vector3{300, 6, 0});
  GameObject* go = Make("StationCamera1");
  auto* station = go->AddComponent<StationCamera>();
  station->Train = Train().gameObject();
  // The far station is listed first, so a camera that simply took the first entry would fail.
  station->StationTriggers = {far, near};
  Frames(1);
  EXPECT_TRUE(testing::Near(go->transform()->position(), near->transform()->position()));

  // Same x as the nearest point: the camera neither moves nor turns.
  const Quaternion before = Quaternion::Euler(0, 33, 0);
  // The 5 units along z and the 33 degree turn are both values that a fresh placement would
  // overwrite.
  go->transform()->SetPositionAndRotation(near->transform()->position() + Vector3{0, 0, 5}, before);
  Frames(1);
  EXPECT_TRUE(testing::Near(go->transform()->position(), near->transform()->position() + Vector3{0, 0, 5}));
  EXPECT_NEAR(go->transform()->rotation().eulerAngles().y, 33.0f, 1e-3f);
}

TEST_F(TracksideTest, PacerMarkersSitOnTheEngineWithoutCarsAndOnTheEndsWithThem) {
  Load();
  GameObject* go = Make("CameraPacer");
  auto* pacer = go->AddComponent<CameraPacer>();
  pacer->MyTrainController = scene.train;
  pacer->Carts = {Make("Head", go->transform()), Make("Tail", go->transform())};
  // With no MyCarSpacer set, both markers fall back to the engine's position.
  Frames(1);
  const Vector3 engine = Train().transform()->position();
  EXPECT_TRUE(testing::Near(pacer->Carts[0]->transform()->position(), engine));
  EXPECT_TRUE(testing::Near(pacer->Carts[1]->transform()->position(), engine));

  GameObject* carsObject = Make("Cars");
  auto* spacer = carsObject->AddComponent<CartSpacer>();
  GameObject* first = Make("First");
  first->transform()->SetPosition({1, 2, 3});
  GameObject* last = Make("Last");
  last->transform()->SetPosition({7, 8, 9});
  spacer->Carts = {first->AddComponent<SplineFollower>(), last->AddComponent<SplineFollower>()};
  pacer->MyCarSpacer = spacer;
  // Place is called directly instead of running a frame, so no other component can move the two
  // cars between setting their positions and reading the markers.
  pacer->Place();
  EXPECT_TRUE(testing::Near(pacer->Carts[0]->transform()->position(), {1, 2, 3}));
  EXPECT_TRUE(testing::Near(pacer->Carts[1]->transform()->position(), {7, 8, 9}));
}

}  // namespace
}  // namespace fp
