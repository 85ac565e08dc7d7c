// The cameras the player moves by hand: the touch-free area, the orbit, the pinch zoom, the map
// camera's pan, twist and zoom, the swipes of the three-window cab and the editor's camera.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/free_cameras.h"
#include "platform/input/input_state.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/controls.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

// Moves cameras with simulated touches, keys and pointer positions, then checks the resulting
// position, angle, zoom or active window. The components compare input from one frame to the next,
// so tests put a finger down, run a frame, move it and run another; without the first frame there
// is no starting point to measure from. The fixed 1280 by 720 screen enters the expected numbers,
// both for the button columns and for pixel-to-unit sums. SwipeTest adds a cab with three window
// cameras to the same setup.
class FreeCamerasTest : public testing::WorldTest {
 protected:
  FreeCamerasTest() {
    input_ = world.AddSubsystem<InputSubsystem>();
    input_->state().MakeCurrent();
    Screen::width = 1280;
    Screen::height = 720;
  }
  InputState& input() { return input_->state(); }
  Camera* CameraObject(const char* name) { return Make(name)->AddComponent<Camera>(); }

  InputSubsystem* input_ = nullptr;
};

// Cases sit just either side of an edge. On a 1000 wide screen 145 is outside and 147 inside, so
// the left edge moves with the screen width and is not a fixed 220.
TEST_F(FreeCamerasTest, TouchFreeAreaKeepsTheEdgesForTheButtons) {
  struct Case {
    Vector2 p;
    int w, h;
    bool inside;
  };
  // 1280 wide: left edge at 0.1 * 1280 + 92 = 220, right at 1280 - 1260 / 12 = 1175; rows of
  // (720 - 20) / 6 = 116 at top and bottom.
  for (const Case c :
       {Case{{219, 360}, 1280, 720, false}, Case{{221, 360}, 1280, 720, true}, Case{{1176, 360}, 1280, 720, false},
        Case{{640, 115}, 1280, 720, false}, Case{{640, 605}, 1280, 720, false}, Case{{640, 116}, 1280, 720, true},
        Case{{145, 300}, 1000, 600, false}, Case{{147, 300}, 1000, 600, true}, Case{{85, 300}, 600, 400, true},
        Case{{82, 300}, 600, 400, false}})
    EXPECT_EQ(InTouchFreeArea(c.p, c.w, c.h), c.inside) << c.p.x << "," << c.p.y << " on " << c.w;
}

TEST_F(FreeCamerasTest, OrbitClampsItsDistanceAndCirclesTheTargetUnderAFinger) {
  GameObject* target = Make("Target");
  target->transform()->SetPosition({5, 0, 5});
  Camera* camera = CameraObject("Orbit");
  auto* orbit = camera->gameObject()->AddComponent<BetterMouseOrbit>();
  orbit->target = target;
  Frames(1);
  EXPECT_EQ(orbit->distance, 15.0f) << "the initial 30 clamps at once";
  const Vector3 offset = camera->transform()->position() - target->transform()->position();
  EXPECT_NEAR(offset.magnitude(), 15.0f, 1e-3f);

  const float yawBefore = orbit->x;
  input().TouchBegin(1, {640, 360});
  Frames(1);
  input().TouchMove(1, {650, 360});
  Frames(1);
  // Ten pixels give 10 × 250 × 15 × 0.01 = 375 degrees, more than a full turn, so x has to keep
  // counting without wrapping at 360.
  EXPECT_NEAR(orbit->x - yawBefore, 10.0f * 250.0f * 15.0f * 0.01f, 1e-2f);

  input().TouchEnd(1, {650, 360});
  // Lets the orbit see the first finger gone before the second lands, so any later change of x
  // could only come from finger 2.
  Frames(1);
  input().TouchBegin(2, {100, 360});  // in the button column: ignored
  Frames(1);
  const float yawAtEdge = orbit->x;
  // Still left of the edge at 220, so the whole drag stays in the button column.
  input().TouchMove(2, {140, 360});
  Frames(1);
  EXPECT_EQ(orbit->x, yawAtEdge);
}

TEST_F(FreeCamerasTest, OrbitPitchStaysInsideItsLimits) {
  GameObject* target = Make("Target");
  auto* orbit = CameraObject("Orbit")->gameObject()->AddComponent<BetterMouseOrbit>();
  orbit->target = target;
  input().TouchBegin(1, {640, 300});
  Frames(1);
  input().TouchMove(1, {640, 200});  // a long drag down pitches up past the limit
  Frames(1);
  EXPECT_EQ(orbit->y, 80.0f);
}

TEST_F(FreeCamerasTest, PinchingTogetherWidensFourDegreesAFrameUpToNinety) {
  Camera* camera = CameraObject("Pinch");
  camera->fieldOfView = 80.0f;
  auto* pinch = camera->gameObject()->AddComponent<CameraZoomPinch>();
  pinch->selectedCamera = camera;
  input().TouchBegin(1, {400, 360});
  input().TouchBegin(2, {900, 360});
  // Records the starting distance of 500 pixels between the fingers; the rounds below are measured
  // from it.
  Frames(1);
  float left = 400, right = 900;
  // Each round brings the fingers 20 pixels closer and adds 4 degrees. The third would reach 92
  // and is held at 90, where the fourth stays.
  const float expected[] = {84.0f, 88.0f, 90.0f, 90.0f};
  for (float fov : expected) {
    left += 10;
    right -= 10;
    input().TouchMove(1, {left, 360});
    input().TouchMove(2, {right, 360});
    Frames(1);
    EXPECT_EQ(camera->fieldOfView, fov);
  }
  // The fingers part by 80 pixels, four times an earlier round, and the view still changes by only
  // 4 degrees: the step does not depend on the distance moved.
  input().TouchMove(1, {left - 40, 360});
  input().TouchMove(2, {right + 40, 360});
  Frames(1);
  EXPECT_EQ(camera->fieldOfView, 86.0f) << "spreading narrows it again";
}

TEST_F(FreeCamerasTest, MapCameraTwoFingersStillChangeNothingAndATwistTurnsTheView) {
  Camera* camera = CameraObject("Map");
  camera->orthographic = true;
  camera->orthographicSize = 40.0f;
  auto* map = camera->gameObject()->AddComponent<TouchCamera>();
  map->camera = camera;
  // Both fingers stay opposite each other around this point, so their midpoint never moves and no
  // pan mixes into the twist or the zoom.
  const Vector2 centre{640, 360};
  input().TouchBegin(1, centre + Vector2{-100, 0});
  input().TouchBegin(2, centre + Vector2{100, 0});
  Frames(1);
  // Extra idle frames would add up any drift from fingers that are down but still.
  Frames(3);
  EXPECT_TRUE(testing::Near(camera->transform()->position(), {0, 0, 0}, 1e-3f));
  EXPECT_EQ(camera->orthographicSize, 40.0f);

  const float a = 10.0f * Mathf::Deg2Rad;
  input().TouchMove(1, centre + Vector2{-100 * std::cos(a), -100 * std::sin(a)});
  input().TouchMove(2, centre + Vector2{100 * std::cos(a), 100 * std::sin(a)});
  Frames(1);
  // Euler angles read from 0 to 360, so a turn of -10 appears as 350. Taking off 360 and the sign
  // accepts a 10 degree turn in either direction.
  EXPECT_NEAR(std::abs(camera->transform()->localEulerAngles().z -
                       (camera->transform()->localEulerAngles().z > 180 ? 360.0f : 0.0f)),
              10.0f, 1e-2f);
  EXPECT_NEAR(camera->orthographicSize, 40.0f, 1e-3f) << "the fingers kept their distance";

  // Same angle as before, so only the distance changes, from 200 to 400 pixels, and the size
  // becomes 40 × 200 / 400 = 20.
  input().TouchMove(1, centre + Vector2{-200 * std::cos(a), -200 * std::sin(a)});
  input().TouchMove(2, centre + Vector2{200 * std::cos(a), 200 * std::sin(a)});
  Frames(1);
  EXPECT_NEAR(camera->orthographicSize, 20.0f, 1e-3f) << "twice the distance, half the size";
}

TEST_F(FreeCamerasTest, MapCameraPansWithOneFinger) {
  Camera* camera = CameraObject("Map");
  camera->orthographic = true;
  camera->orthographicSize = 36.0f;
  auto* map = camera->gameObject()->AddComponent<TouchCamera>();
  map->camera = camera;
  input().TouchBegin(1, {640, 360});
  Frames(1);
  // The finger goes left and the camera right, which keeps the map under the finger.
  input().TouchMove(1, {540, 360});
  Frames(1);
  // 100 pixels x size 36 / 720 pixels x 2 = 10 units against the finger.
  EXPECT_TRUE(testing::Near(camera->transform()->position(), {10, 0, 0}, 1e-3f));
}

TEST_F(FreeCamerasTest, DragToLookYawsWithTheFingerAndPitchesAgainstIt) {
  GameObject* go = Make("CabCamera");
  go->AddComponent<TouchLook>();
  input().TouchBegin(1, {640, 360});
  Frames(1);
  input().TouchMove(1, {650, 370});
  Frames(1);
  Vector3 e = go->transform()->localEulerAngles();
  // Angles are folded into -180 to 180 first: the expected pitch of about -16.7 would otherwise
  // read as 343.3.
  const float yaw = e.y > 180 ? e.y - 360 : e.y, pitch = e.x > 180 ? e.x - 360 : e.x;
  EXPECT_NEAR(yaw, 10.0f * 100.0f / 60.0f, 1e-2f);
  EXPECT_NEAR(pitch, -10.0f * 100.0f / 60.0f, 1e-2f);
  // The touch began in the free area, but the move is dropped because of where the finger is now.
  input().TouchMove(1, {100, 380});  // into the button column: ignored
  Frames(1);
  EXPECT_TRUE(testing::Near(go->transform()->localEulerAngles(), e, 1e-3f));
}

TEST_F(FreeCamerasTest, ATouchListToggleFlipsWhenReleasedOrWhenADragEnds) {
  GameObject* go = Make("ListEntry");
  auto* toggle = go->AddComponent<ui::Toggle>();
  auto* flip = go->AddComponent<UIClickWhenDragged>();
  // Gives the component a frame to find the Toggle on its own object, which the next line depends
  // on.
  Frames(1);
  ASSERT_EQ(flip->myToggle.get(), toggle);
  flip->OnPointerUp();
  EXPECT_TRUE(toggle->isOn);
  // Each event flips the toggle once, so the second brings it back to off.
  flip->OnEndDrag();
  EXPECT_FALSE(toggle->isOn);
}

class SwipeTest : public FreeCamerasTest {
 protected:
  SwipeTest() {
    cab = Make("Cab");
    swipes = cab->AddComponent<SwipeHandler>();
    // The pairs point at the handler's own camera handles, so the loop fills them in while
    // creating the cameras. Only Front starts on.
    for (auto [camera, name] :
         {std::pair{&swipes->CameraLeft, "Left"}, {&swipes->CameraFront, "Front"}, {&swipes->CameraRight, "Right"}}) {
      GameObject* go = Make(name);
      go->AddComponent<Camera>();
      go->SetActive(std::string(name) == "Front");
      *camera = go;
    }
  }
  std::string On() {
    for (auto* c : {&swipes->CameraLeft, &swipes->CameraFront, &swipes->CameraRight})
      if ((*c)->activeSelf()) return (*c)->name;
    return "";
  }
  // Begin, move and end each get a frame of their own, so the handler meets them as separate
  // steps.
  void Swipe(int finger, Vector2 from, Vector2 to) {
    input().TouchBegin(finger, from);
    Frames(1);
    input().TouchMove(finger, to);
    Frames(1);
    input().TouchEnd(finger, to);
    Frames(1);
  }
  GameObject* cab = nullptr;
  SwipeHandler* swipes = nullptr;
};

TEST_F(SwipeTest, SwipesAndArrowsMoveBetweenTheWindows) {
  Swipe(1, {600, 360}, {700, 360});
  EXPECT_EQ(On(), "Left") << "a swipe to the right looks left";
  // The windows lie in the order Left, Front, Right, and a swipe to the left moves one place along
  // it, so two of them lead from Left to Right.
  Swipe(1, {700, 360}, {600, 360});
  EXPECT_EQ(On(), "Front");
  Swipe(1, {700, 360}, {600, 360});
  EXPECT_EQ(On(), "Right");
  // 10 pixels across and 120 up: mostly vertical, so it must not count as a sideways swipe.
  Swipe(1, {600, 300}, {610, 420});
  EXPECT_EQ(On(), "Right") << "an upward swipe does nothing";
  input().KeyDown(KeyCode::LeftArrow);
  Frames(1);
  input().KeyUp(KeyCode::LeftArrow);
  EXPECT_EQ(On(), "Front");
}

TEST_F(SwipeTest, AShortSwipeKeepsBeingTrackedUntilItGrows) {
  input().TouchBegin(1, {600, 360});
  Frames(1);
  input().TouchMove(1, {615, 360});
  Frames(1);
  // 15 pixels are too few to change the window, so the finger stays tracked.
  EXPECT_EQ(swipes->SwipeID, 1);
  EXPECT_EQ(On(), "Front");
  // Only 10 pixels since the last frame but 25 from where the finger landed: the length counts
  // from the start. Once the swipe is used, SwipeID returns to -1, meaning no finger is tracked.
  input().TouchMove(1, {625, 360});
  Frames(1);
  EXPECT_EQ(swipes->SwipeID, -1);
  EXPECT_EQ(On(), "Left");
}

TEST_F(SwipeTest, EveryVisitStartsAtTheFrontWindow) {
  Swipe(1, {600, 360}, {700, 360});
  ASSERT_EQ(On(), "Left");
  cab->SetActive(false);
  // Left is still on at this point, and On() looks at Left first, so the test passes only if
  // reactivating the cab switches Left off.
  swipes->CameraFront->SetActive(true);
  cab->SetActive(true);
  EXPECT_EQ(On(), "Front");
}

TEST_F(FreeCamerasTest, EditorCameraKeepsItsHeightAndItsBounds) {
  GameObject* go = Make("EditorCamera");
  go->transform()->SetPosition({0, 100, 0});
  auto* follow = go->AddComponent<FollowCamera>();
  GameObject* target = Make("Dragged");
  // Far beyond the bound, so twenty seconds of following would carry the camera past 520 if
  // nothing held it.
  target->transform()->SetPosition({2000, 0, 0});
  follow->target = target;
  input().PointerMove({640, 360});
  RunFor(20.0);
  EXPECT_LE(go->transform()->position().x, 520.0f);
  EXPECT_GE(go->transform()->position().y, 80.0f);
  follow->TrackModifier = true;
  RunFor(5.0);
  EXPECT_GE(go->transform()->position().y, 119.0f);

  follow->target = {};
  go->transform()->SetPosition({0, 90, 0});
  // Both the object and its stored goal are set to 90, with no target left, so the climb has to
  // come from the camera's own height rule and not from an old goal.
  follow->targetPos = {0, 90, 0};
  RunFor(10.0);
  EXPECT_GE(go->transform()->position().y, 119.0f) << "it climbs back to its height";
}

}  // namespace
}  // namespace fp
