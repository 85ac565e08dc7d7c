// Camera maths, headless: rays through pixels, projections back to pixels, the main camera.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

using testing::Near;

class CameraTest : public testing::WorldTest {
 protected:
  CameraTest() {
    // Pixel positions depend on the screen size, and the numbers in the tests assume this one:
    // (640, 360) is the centre.
    Screen::width = 1280;
    Screen::height = 720;
  }
  // The default tag makes the camera a candidate for Camera::main(); pass another tag to keep it
  // out.
  Camera* MakeCamera(Vector3 position, Vector3 euler, const char* tag = "MainCamera") {
    GameObject* g = Make("Camera");
    g->SetTag(tag);
    g->transform()->SetPosition(position);
    g->transform()->SetEulerAngles(euler);
    return g->AddComponent<Camera>();
  }
};

// Angles are in degrees. The viewport is given in fractions of the screen as x, y, width and
// height.
struct RayCase {
  const char* name;
  Vector3 position;
  Vector3 euler;
  bool orthographic;
  Rect viewport;
};

TEST_F(CameraTest, RayThroughTheCentreOfTheViewportPointsAlongForward) {
  const RayCase cases[] = {
      {"level", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
      {"turned and raised", {5, 10, -3}, {30, 120, 0}, false, {0, 0, 1, 1}},
      {"rolled", {1, 2, 3}, {-15, -40, 25}, false, {0, 0, 1, 1}},
      {"orthographic", {0, 50, 0}, {90, 0, 0}, true, {0, 0, 1, 1}},
      {"in the right half of the screen", {2, 1, 0}, {0, 45, 0}, false, {0.5f, 0, 0.5f, 1}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* cam = MakeCamera(c.position, c.euler);
    cam->orthographic = c.orthographic;
    cam->rect = c.viewport;
    const Rect pr = cam->pixelRect();
    // The centre is that of the camera's own viewport, not of the screen. For the right half it is
    // pixel (960, 360), where a ray that ignored the viewport would point to the side.
    const Ray ray = cam->ScreenPointToRay(pr.center());
    const Vector3 forward = cam->transform()->forward();
    EXPECT_TRUE(Near(ray.direction, forward, 1e-4f));
    // The ray starts on the near plane, straight ahead of the camera.
    EXPECT_TRUE(Near(ray.origin, c.position + forward * cam->nearClipPlane, 1e-3f));
    world.DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, CornerRaysSpanTheFieldOfView) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 60.0f;
  // Top edge in the middle: half the vertical field of view above forward, and up, not down.
  const Ray top = cam->ScreenPointToRay({640, 720});
  // Pixel y counts upwards from the bottom, so 720 is the top edge. The field of view is vertical:
  // half of 60 degrees gives 30.
  EXPECT_NEAR(Vector3::Angle(top.direction, Vector3::forward()), 30.0f, 1e-3f);
  EXPECT_GT(top.direction.y, 0.0f);
  // Right edge: x positive in the left-handed frame (right is +X).
  const Ray right = cam->ScreenPointToRay({1280, 360});
  EXPECT_GT(right.direction.x, 0.0f);
  // Pixel y 360 is half the height, so the ray must not tilt up or down.
  EXPECT_NEAR(right.direction.y, 0.0f, 1e-6f);
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenPointToRay) {
  Camera* cam = MakeCamera({3, 4, -10}, {10, 20, 5});
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    cam->orthographic = ortho;
    // The centre alone would not reveal a wrong scale or a flipped axis, so pixels near two
    // opposite corners are tried too.
    for (Vector2 px : {Vector2{100, 50}, Vector2{640, 360}, Vector2{1200, 700}}) {
      const Ray ray = cam->ScreenPointToRay(px);
      const Vector3 p = ray.GetPoint(25.0f);
      const Vector3 s = cam->WorldToScreenPoint(p);
      EXPECT_NEAR(s.x, px.x, 0.05f);
      EXPECT_NEAR(s.y, px.y, 0.05f);
      EXPECT_GT(s.z, 0.0f);
      // The z from WorldToScreenPoint is the depth that ScreenToWorldPoint needs, so its result
      // can be passed straight back.
      EXPECT_TRUE(Near(cam->ScreenToWorldPoint(s), p, 2e-3f));
    }
  }
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);
  // The depth is a distance along forward in world units, not a clip value: a point 7 units ahead
  // gives 7.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 7}).z, 7.0f, 1e-5f);
}

TEST_F(CameraTest, ProjectionPutsNearAndFarAtTheEndsOfClipDepth) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 200.0f;
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    const Matrix4x4 p = cam->projectionMatrix();
    // The points lie on the near and far planes set above, with +Z pointing ahead of the camera.
    // Dividing by w matters for the perspective case, where w varies with depth.
    const Vector4 n = p * Vector4{0, 0, 0.5f, 1}, f = p * Vector4{0, 0, 200.0f, 1};
    EXPECT_NEAR(n.z / n.w, -1.0f, 1e-4f);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-4f);
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  // Made first but without the tag, so picking simply the oldest camera would fail.
  Camera* other = MakeCamera({0, 0, 0}, {}, "Untagged");
  Camera* first = MakeCamera({0, 0, 0}, {});
  Camera* second = MakeCamera({0, 0, 0}, {});
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  // An inactive object rules its camera out just as a disabled component does.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)other;
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), first);
  // The second camera's object is still inactive, so destroying the first leaves no candidate and
  // main() returns null.
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AllCamerasComeInDepthOrderThenCreationOrder) {
  Camera* a = MakeCamera({}, {});
  Camera* b = MakeCamera({}, {});
  Camera* c = MakeCamera({}, {});
  a->depth = 2;
  b->depth = -1;
  c->depth = 2;
  // The lowest depth, -1, comes first. The cameras a and c tie at 2, and a was created earlier.
  const std::vector<Camera*> expected{b, a, c};
  EXPECT_EQ(Camera::allCameras(), expected);
}

}  // namespace
}  // namespace fp
