// The render model without drawing: primitives, settings, combining, skinning, particles and
// the frames the headless twin builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/render/render.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

using testing::Near;

// ---------------------------------------------------------------------------------------------
// Primitives: the renderer culls back faces, so a triangle wound the wrong way is a hole.

TEST(Primitives, EveryTriangleFacesTheWayItsNormalsPoint) {
  // One shape of each kind goes through the same checks, and SCOPED_TRACE names the shape in any
  // failure.
  const struct {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  } cases[] = {
      {"box", Primitives::Box({2, 3, 4})},
      {"plane", Primitives::Plane(4, 6, 3)},
      {"cylinder", Primitives::Cylinder(0.5f, 2, 12)},
      {"sphere", Primitives::Sphere(1, 8, 12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.uv.size(), m.vertices.size());
    // The loop reads three indices at a time, so a count that is not a multiple of three would run
    // past the end of the list.
    ASSERT_EQ(m.triangles.size() % 3, 0u);
    int degenerate = 0;
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
      const uint32_t a = m.triangles[t], b = m.triangles[t + 1], d = m.triangles[t + 2];
      // Asserted before the indices are used: an index past the vertices would make the lines
      // below read outside the arrays.
      ASSERT_LT(std::max({a, b, d}), m.vertices.size());
      const Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[d] - m.vertices[a]);
      // The cross product is twice the triangle's area long, so this catches areas below about
      // 5e-7. Such a sliver has no usable facing and would make the dot product meaningless; it is
      // counted instead, and the count must end at zero.
      if (face.sqrMagnitude() < 1e-12f) {
        ++degenerate;
        continue;
      }
      // On round shapes the three corner normals differ, so their sum stands for the side the
      // triangle should face. A positive dot product means the winding agrees with it.
      EXPECT_GT(Vector3::Dot(face, m.normals[a] + m.normals[b] + m.normals[d]), 0.0f) << "triangle " << t / 3;
    }
    EXPECT_EQ(degenerate, 0);
  }
}

TEST(Primitives, BoundsMatchTheAskedSize) {
  // Round shapes take a radius, so their bounds are twice as wide: a cylinder of 0.5 is 1 across
  // and a sphere of 1 is 2. Sixteen segments divide by four, so a ring with a corner on one axis
  // has one on the others too and reaches the full radius there.
  EXPECT_TRUE(Near(Primitives::Box({2, 3, 4})->bounds.size(), {2, 3, 4}));
  EXPECT_TRUE(Near(Primitives::Plane(4, 6)->bounds.size(), {4, 0, 6}));
  EXPECT_TRUE(Near(Primitives::Cylinder(0.5f, 2, 16)->bounds.size(), {1, 2, 1}, 1e-3f));
  EXPECT_TRUE(Near(Primitives::Sphere(1, 8, 16)->bounds.size(), {2, 2, 2}, 1e-3f));
}

// ---------------------------------------------------------------------------------------------
// Settings.

TEST(RenderSettings, LinearFogFactorBetweenStartAndEnd) {
  // The settings are static and outlive a test, so they are reset before use and again at the end.
  RenderSettings::Reset();
  RenderSettings::fogStartDistance = 10;
  RenderSettings::fogEndDistance = 30;
  EXPECT_EQ(RenderSettings::FogFactor(100), 0.0f) << "fog off covers nothing";
  RenderSettings::fog = true;
  // The factor is (distance - start) / (end - start), held between 0 and 1: at 20 it is (20 - 10)
  // / (30 - 10) = 0.5, at 500 it stays 1.
  const std::pair<float, float> cases[] = {{0, 0}, {10, 0}, {20, 0.5f}, {30, 1}, {500, 1}};
  for (auto [distance, factor] : cases) EXPECT_NEAR(RenderSettings::FogFactor(distance), factor, 1e-6f) << distance;
  RenderSettings::Reset();
}

TEST(RenderSettings, SkyGradientRunsFromHorizonToTopAndBottom) {
  const auto sky = SkyMaterial::MakeGradient(Color::blue(), Color::white(), Color::black());
  // The argument is the height of the view direction: 1 is straight up, 0 the horizon, -1 straight
  // down.
  EXPECT_EQ(sky->Evaluate(1), Color::blue());
  EXPECT_EQ(sky->Evaluate(0), Color::white());
  EXPECT_EQ(sky->Evaluate(-1), Color::black());
  // Blue has no red and white has full red, so a red strictly between 0 and 1 shows a blend
  // without fixing the shape of its curve.
  const Color mid = sky->Evaluate(0.5f);
  EXPECT_GT(mid.r, 0.0f);
  EXPECT_LT(mid.r, 1.0f);
  EXPECT_EQ(SkyMaterial::MakeSolid(Color::red())->Evaluate(0.7f), Color::red());
}

TEST(QualitySettings, LevelsAreClampedAndGetBetterUpwards) {
  // The bad levels below are logged on purpose. Echo is off meanwhile, and Log::Count still finds
  // the messages.
  Log::SetEcho(false);
  // Levels run from 0 to 4, so 7 ends at 4 and -1 at 0; a bad level is brought into range, not
  // refused.
  QualitySettings::SetQualityLevel(7);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  QualitySettings::SetQualityLevel(-1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_GE(Log::Count("QualitySettings.SetQualityLevel got -1"), 1u);
  const auto& levels = QualitySettings::Levels();
  EXPECT_EQ(levels[0].shadows, ShadowQuality::Disable);
  EXPECT_NE(levels[2].shadows, ShadowQuality::Disable) << "shadows start at level 2";
  // Neighbours may be equal; what must not happen is a higher level that gives less than the one
  // below it.
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].drawDistanceScale, levels[i - 1].drawDistanceScale);
    EXPECT_GE(levels[i].antiAliasing, levels[i - 1].antiAliasing);
    EXPECT_GE(levels[i].maxParticles, levels[i - 1].maxParticles);
  }
  EXPECT_EQ(QualitySettings::names()[4], "Very High");
  // The level is static as well, so it is put back to 3, the level the scene tests start from.
  QualitySettings::SetQualityLevel(3);
  Log::SetEcho(true);
}

TEST(Texture2D, PixelsAreRangeCheckedAndApplyBumpsTheVersion) {
  Log::SetEcho(false);
  Texture2D t(4, 2);
  // A new texture is opaque white until something is written to it; (3, 1) is the last pixel of a
  // 4 by 2 texture.
  EXPECT_EQ(t.GetPixel(3, 1), Color32(255, 255, 255, 255));
  t.SetPixel(1, 1, Color32(10, 20, 30, 40));
  t.SetPixel(9, 9, Color32(1, 1, 1, 1));  // ignored
  EXPECT_EQ(t.GetPixel(1, 1), Color32(10, 20, 30, 40));
  // Pixels are stored row by row, at y * width + x, so (1, 1) is element 5.
  EXPECT_EQ(t.pixels()[1 * 4 + 1], Color32(10, 20, 30, 40)) << "row 1 from the bottom";
  // Reading outside the texture gives transparent black, not the nearest edge pixel.
  EXPECT_EQ(t.GetPixel(-1, 0), Color32(0, 0, 0, 0));
  // Taken after the SetPixel calls, so the rise that is checked comes from Apply itself.
  const uint64_t v = t.version();
  t.Apply();
  EXPECT_GT(t.version(), v);
  // A 4 by 2 texture needs 8 pixels; a list of 3 is reported.
  t.SetPixels(std::vector<Color32>(3));
  EXPECT_EQ(Log::Count("Texture2D.SetPixels got 3 pixels"), 1u);
  Log::SetEcho(true);
}

// ---------------------------------------------------------------------------------------------
// Scenes.

class RenderModelTest : public testing::WorldTest {
 protected:
  // Screen, quality and render settings are static, so each test's fixture sets them anew and no
  // scene depends on the test before it. The viewport numbers further down rest on 640 by 360.
  RenderModelTest() {
    Screen::width = 640;
    Screen::height = 360;
    QualitySettings::SetQualityLevel(3);
    RenderSettings::Reset();
    render = world.AddSubsystem<RenderSystem>();
  }
  // The position is set before LookAt, which turns the camera from where it stands. Each camera
  // made here is tagged MainCamera, so a test with a second one has to retag it.
  Camera* MakeCamera(Vector3 position, Vector3 target) {
    GameObject* g = Make("Camera");
    g->SetTag("MainCamera");
    g->transform()->SetPosition(position);
    g->transform()->LookAt(target);
    return g->AddComponent<Camera>();
  }
  // The position is in world space even when there is a parent, because it is set after the object
  // has been parented. A null material is allowed and gives a renderer that draws nothing.
  MeshRenderer* MakeBox(const std::string& name, Vector3 position, std::shared_ptr<Material> material,
                        Transform* parent = nullptr) {
    GameObject* g = Make(name, parent);
    g->transform()->SetPosition(position);
    g->AddComponent<MeshFilter>()->mesh = box;
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }
  // The boxes of a test share this unit cube and these materials, so tests can tell by pointer
  // which mesh or material was drawn.
  std::shared_ptr<Mesh> box = Primitives::Box();
  std::shared_ptr<Material> red = std::make_shared<Material>(Color::red());
  std::shared_ptr<Material> green = std::make_shared<Material>(Color::green());
  RenderSystem* render = nullptr;
};

TEST_F(RenderModelTest, OnlyEnabledRenderersInViewAreDrawn) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  MakeBox("seen", {0, 0, 0}, red);
  MakeBox("behind", {0, 0, -20}, red);
  MakeBox("far", {0, 0, 5000}, red);
  MakeBox("disabled", {1, 0, 0}, red)->SetEnabled(false);
  MakeBox("inactive", {-1, 0, 0}, red)->gameObject()->SetActive(false);
  MakeBox("no material", {0, 1, 0}, nullptr);
  Frames(1);
  ASSERT_EQ(render->lastFrame().cameras.size(), 1u);
  EXPECT_EQ(render->stats().opaqueItems, 1);
  // Culled counts the boxes behind the camera and past the far clip. The disabled, the inactive
  // and the one without a material are left out of both numbers.
  EXPECT_EQ(render->stats().culled, 2);
}

TEST_F(RenderModelTest, DrawDistanceShrinksWithTheQualityLevel) {
  // Looking along +z from the origin, the camera meets the box between 69.5 and 70.5: inside a
  // range of 100, outside the 60 that level 0 leaves.
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  cam->farClipPlane = 100;
  MakeBox("at 70", {0, 0, 70}, red);
  QualitySettings::SetQualityLevel(3);
  Frames(1);
  EXPECT_EQ(render->stats().opaqueItems, 1);
  QualitySettings::SetQualityLevel(0);  // 60 % of the far clip
  Frames(1);
  EXPECT_EQ(render->stats().opaqueItems, 0);
  QualitySettings::SetQualityLevel(3);
}

TEST_F(RenderModelTest, FarRenderersDrawTheirFarLookOrNothing) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  auto sphere = Primitives::Sphere(0.5f, 8, 12);
  // Each box switches 50 units out; "near" is closer than that, the others beyond it.
  const struct {
    const char* name;
    float z;
    bool farLook;
    const Mesh* expected;  // nullptr: not drawn
  } cases[] = {
      {"near", 20, true, box.get()},
      {"far with a far look", 200, true, sphere.get()},
      {"far without one", 200, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshRenderer* r = MakeBox(c.name, {0, 0, c.z}, red);
    // The camera stands at z = -10, so the boxes are about 30 and 210 units away, one on each side
    // of this limit.
    r->farDistance = 50;
    if (c.farLook) {
      r->farMesh = sphere;
      r->farMaterials = {green};
    }
    Frames(1);
    const CameraFrame& cam = render->lastFrame().cameras.at(0);
    if (!c.expected) {
      EXPECT_TRUE(cam.opaque.empty());
    } else {
      ASSERT_EQ(cam.opaque.size(), 1u);
      EXPECT_EQ(cam.opaque[0].mesh.get(), c.expected);
      EXPECT_EQ(cam.opaque[0].material, c.expected == box.get() ? red.get() : green.get());
      // The count follows the mesh that was really drawn, so the far look is counted with its own
      // triangles.
      EXPECT_EQ(render->stats().triangles, static_cast<int>(c.expected->triangles.size() / 3));
    }
    // Takes this case's box out of the scene; otherwise the next frame would hold two and the
    // single-item check would fail.
    r->gameObject()->SetActive(false);
  }
}

TEST_F(RenderModelTest, CountsTheTrianglesAndDrawCallsOfTheFrame) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  MakeBox("a", {0, 0, 0}, red);
  MakeBox("b", {2, 0, 0}, green);
  Frames(1);
  // A box has 6 faces of 2 triangles, so two boxes make 24; the sky is not part of this count.
  EXPECT_EQ(render->stats().triangles, 24);
  // Two boxes and the sky (the default camera clears to the sky, which the level sets).
  EXPECT_GE(render->stats().drawCalls, 2);
  EXPECT_LE(render->stats().drawCalls, 3);
}

TEST_F(RenderModelTest, OnRequestOnlyBuildsNoFramesUntilOneIsAskedFor) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  MakeBox("a", {0, 0, 0}, red);
  // With this set, frames go by without a render frame being built unless a request waits for one.
  render->buildOnlyForRequests = true;
  Log::SetEcho(false);
  Frames(3);
  EXPECT_EQ(render->stats().framesBuilt, 0u);
  EXPECT_TRUE(render->lastFrame().cameras.empty());
  // Headless, the screenshot itself still fails (and says so); the frame it needed is built.
  bool answered = false, written = true;
  // Both flags start opposite to what is expected, so a callback that never ran could not pass the
  // checks.
  render->RequestScreenshot("unused.png", [&](bool ok, const std::string&) { answered = true, written = ok; });
  Frames(1);
  Log::SetEcho(true);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(written);
  // Exactly one: the three frames before the request added nothing.
  EXPECT_EQ(render->stats().framesBuilt, 1u);
  EXPECT_EQ(render->stats().opaqueItems, 1);
}

TEST_F(RenderModelTest, OpaqueItemsAreGroupedByMaterial) {
  MakeCamera({0, 5, -30}, {0, 0, 0});
  // Colours alternate in the order of creation, five of each, so drawing in that order would
  // change material at each box.
  for (int i = 0; i < 10; ++i) MakeBox("b" + std::to_string(i), {static_cast<float>(i - 5), 0, 0}, i % 2 ? red : green);
  Frames(1);
  const CameraFrame& c = render->lastFrame().cameras.at(0);
  ASSERT_EQ(c.opaque.size(), 10u);
  // The first material set counts as a change too, so two materials give 2.
  EXPECT_EQ(c.materialChanges, 2) << "alternating materials must not switch ten times";
}

TEST_F(RenderModelTest, TransparentItemsComeAfterAndFarToNear) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  // The Transparent kind sends these boxes to a list of their own, apart from the opaque ones.
  auto glass = std::make_shared<Material>(Color(1, 1, 1, 0.5f), ShaderKind::Transparent);
  MakeBox("near", {0, 0, 0}, glass);
  MakeBox("far", {0, 0, 20}, glass);
  MakeBox("solid", {0, 0, 10}, red);
  Frames(1);
  const CameraFrame& c = render->lastFrame().cameras.at(0);
  ASSERT_EQ(c.opaque.size(), 1u);
  ASSERT_EQ(c.transparent.size(), 2u);
  // Blending needs what lies behind to be drawn already, so the box at z = 20 comes before the one
  // at z = 0.
  EXPECT_GT(c.transparent[0].distance, c.transparent[1].distance);
}

TEST_F(RenderModelTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  Camera* main = MakeCamera({0, 0, -10}, {0, 0, 0});
  Camera* mirror = MakeCamera({0, 0, 10}, {0, 0, 0});
  mirror->gameObject()->SetTag("Untagged");
  mirror->depth = 1;
  // The rectangle is in fractions of the screen: x is 0.75 * 640 = 480, y is 0.75 * 360 = 270, and
  // the size is 160 by 90.
  mirror->rect = {0.75f, 0.75f, 0.25f, 0.25f};
  main->depth = 0;
  Frames(1);
  const auto& cams = render->lastFrame().cameras;
  ASSERT_EQ(cams.size(), 2u);
  EXPECT_EQ(cams[0].width, 640);
  EXPECT_EQ(cams[1].x, 480);
  EXPECT_EQ(cams[1].y, 270);
  EXPECT_EQ(cams[1].width, 160);
  EXPECT_EQ(cams[1].height, 90);
  // Now below the main camera's 0, so the small viewport moves to the front of the list.
  mirror->depth = -1;
  Frames(1);
  EXPECT_EQ(render->lastFrame().cameras[0].width, 160);
}

TEST_F(RenderModelTest, ShadowsNeedAShadowedSunAndQualityTwoOrMore) {
  MakeCamera({0, 5, -10}, {0, 0, 0});
  MakeBox("caster", {0, 0, 0}, red);
  GameObject* sunObject = Make("Sun");
  sunObject->transform()->SetEulerAngles({50, 30, 0});
  Light* sun = sunObject->AddComponent<Light>();
  sun->type = LightType::Directional;
  // The last two cases fail for one reason each: level 1 has no shadows however soft the light
  // asks for them, and at level 4 the light itself asks for none.
  const struct {
    int level;
    LightShadows shadows;
    bool expected;
  } cases[] = {{3, LightShadows::Soft, true},
               {2, LightShadows::Hard, true},
               {1, LightShadows::Soft, false},
               {4, LightShadows::None, false}};
  for (const auto& c : cases) {
    QualitySettings::SetQualityLevel(c.level);
    sun->shadows = c.shadows;
    Frames(1);
    EXPECT_EQ(render->lastFrame().shadow.enabled, c.expected) << "level " << c.level;
    EXPECT_EQ(render->stats().shadowCasters, c.expected ? 1 : 0);
    // The sun still lights the scene when its shadows are off.
    EXPECT_TRUE(render->lastFrame().cameras.at(0).hasSun);
  }
  QualitySettings::SetQualityLevel(3);
}

// The light from below is a share of the ambient light; in fog the sky's horizon is the fog's
// colour, so that the far ground meets the sky; the ground's grain is drawn at High and above.
TEST_F(RenderModelTest, GroundLightHazeAtTheHorizonAndTheGroundsGrainByLevel) {
  MakeCamera({0, 5, -10}, {0, 0, 0});
  MakeBox("seen", {0, 0, 0}, red);
  RenderSettings::ambientLight = {0.4f, 0.5f, 0.6f, 1};
  RenderSettings::skybox = SkyMaterial::MakeGradient({0.2f, 0.4f, 0.9f}, {0.8f, 0.85f, 0.9f}, {0.3f, 0.3f, 0.3f});
  RenderSettings::fogColor = {0.6f, 0.6f, 0.62f, 1};
  Frames(1);
  // This refers into the last frame, so the checks on it come before the next Frames call builds
  // another.
  const CameraFrame& clear = render->lastFrame().cameras.at(0);
  EXPECT_FLOAT_EQ(clear.ambientGround.g, 0.5f * RenderSettings::kGroundAmbientShare);
  EXPECT_LT(clear.ambientGround.g, clear.ambient.g);
  EXPECT_EQ(clear.horizonColor, RenderSettings::skybox->horizonColor) << "no fog: the sky's own horizon";
  RenderSettings::fog = true;
  Frames(1);
  EXPECT_EQ(render->lastFrame().cameras.at(0).horizonColor, RenderSettings::fogColor);
  // Walks through each level, so the grain must be off at 0 to 2 as well as on from 3.
  for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
    QualitySettings::SetQualityLevel(level);
    Frames(1);
    EXPECT_EQ(render->lastFrame().groundDetail, level >= 3) << "level " << level;
  }
  QualitySettings::SetQualityLevel(3);
}

TEST_F(RenderModelTest, OnlySurfacesTheShadowMapCoversReceiveShadows) {
  MakeCamera({0, 5, -10}, {0, 0, 0});
  MakeBox("near", {0, 0, 0}, red);
  MakeBox("far", {0, 0, 400}, red);  // in view, well past Medium's shadow distance
  GameObject* sunObject = Make("Sun");
  sunObject->transform()->SetEulerAngles({50, 30, 0});
  Light* sun = sunObject->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->shadows = LightShadows::Hard;
  QualitySettings::SetQualityLevel(2);
  Frames(1);
  const CameraFrame& c = render->lastFrame().cameras.at(0);
  // This flag is for the camera as a whole; which surfaces receive shadows is decided item by item
  // below.
  ASSERT_TRUE(c.shadows);
  ASSERT_EQ(c.opaque.size(), 2u);
  // The boxes are about 11 and 410 units away, so 100 merely separates the two and is not the
  // shadow distance itself.
  for (const DrawItem& it : c.opaque) EXPECT_EQ(it.receiveShadows, it.distance < 100.0f) << it.distance;
  QualitySettings::SetQualityLevel(3);
}

// A stand-in shape takes the mesh's place in the shadow map only; the camera draws the mesh.
TEST_F(RenderModelTest, ShadowShapesStandInForTheMeshInTheShadowMapOnly) {
  MakeCamera({0, 5, -10}, {0, 0, 0});
  auto sphere = Primitives::Sphere(0.5f, 8, 12);
  MeshRenderer* caster = MakeBox("caster", {0, 0, 0}, red);
  caster->shadowMesh = sphere;
  GameObject* sunObject = Make("Sun");
  sunObject->transform()->SetEulerAngles({50, 30, 0});
  Light* sun = sunObject->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->shadows = LightShadows::Hard;
  Frames(1);
  ASSERT_EQ(render->lastFrame().shadow.casters.size(), 1u);
  EXPECT_EQ(render->lastFrame().shadow.casters[0].mesh.get(), sphere.get());
  ASSERT_EQ(render->lastFrame().cameras.at(0).opaque.size(), 1u);
  EXPECT_EQ(render->lastFrame().cameras.at(0).opaque[0].mesh.get(), box.get());
  caster->castShadows = false;
  Frames(1);
  EXPECT_TRUE(render->lastFrame().shadow.casters.empty());
}

// The ground hides the sky below it only from a camera above it, inside its rectangle, that
// draws the ground's layer; a camera that sees the sky behind the ground must draw it.
TEST_F(RenderModelTest, GroundCoversTheSkyOnlyFromAbove) {
  Camera* cam = MakeCamera({0, 5, 0}, {0, 4, 10});
  cam->farClipPlane = 1000;
  GroundCover g;
  g.minX = -100, g.maxX = 100, g.minZ = -100, g.maxZ = 100;
  g.minHeight = -2;
  g.layer = 3;
  g.heightAt = [](float x, float) { return x > 50 ? 20.0f : 0.0f; };  // a cliff east of x = 50
  RenderSettings::groundCover = g;
  // Each later case breaks one condition of the first. At 0.5 above the ground the camera is too
  // close to count as above it; at x = 60 the cliff's top of 20 is over its head; the last mask
  // clears bit 3, the ground's layer.
  const struct {
    const char* name;
    Vector3 at;
    uint32_t mask;
    bool known;
  } cases[] = {
      {"above the ground", {0, 5, 0}, 0xffffffffu, true},
      {"at the ground", {0, 0.5f, 0}, 0xffffffffu, false},
      {"inside the cliff", {60, 5, 0}, 0xffffffffu, false},
      {"off the ground's edge", {150, 5, 0}, 0xffffffffu, false},
      {"not drawing the ground's layer", {0, 5, 0}, ~(1u << 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cam->transform()->SetPosition(c.at);
    cam->cullingMask = c.mask;
    Frames(1);
    const CameraFrame& f = render->lastFrame().cameras.at(0);
    EXPECT_EQ(f.groundKnown, c.known);
    if (c.known) {
      // The height reported is the ground's lowest point, minHeight, not the 0 directly below the
      // camera.
      EXPECT_FLOAT_EQ(f.groundHeight, -2.0f);
      EXPECT_FLOAT_EQ(f.groundMaxX, 100.0f);
      // Only as far as the ground is drawn: the draw distance, with a margin.
      EXPECT_GT(f.groundReach, 900.0f);
      EXPECT_LT(f.groundReach, 1000.0f * QualitySettings::current().drawDistanceScale);
    }
  }
  // Mask and position go back to those of the first case, so the missing cover alone explains why
  // the ground is unknown. It also keeps this static setting from reaching later tests.
  RenderSettings::groundCover.reset();
  cam->cullingMask = 0xffffffffu;
  cam->transform()->SetPosition({0, 5, 0});
  Frames(1);
  EXPECT_FALSE(render->lastFrame().cameras.at(0).groundKnown);
}

TEST_F(RenderModelTest, NearestLocalLightsAreKept) {
  MakeCamera({0, 0, -10}, {0, 0, 0});
  for (int i = 0; i < 6; ++i) {
    GameObject* g = Make("Lamp" + std::to_string(i));
    // The lamps stand at z = 0, 10 and so on to 50, in front of a camera at -10, so their distance
    // grows with their number.
    g->transform()->SetPosition({0, 0, static_cast<float>(i * 10)});
    g->AddComponent<Light>()->range = 5;
  }
  Frames(1);
  const auto& lights = render->lastFrame().cameras.at(0).localLights;
  ASSERT_EQ(lights.size(), static_cast<size_t>(kMaxLocalLights));
  EXPECT_FLOAT_EQ(lights.front().position.z, 0.0f);
  // The list is sorted nearest first: lamps 0 to 3 stay, and the two at 40 and 50 are dropped.
  EXPECT_FLOAT_EQ(lights.back().position.z, 30.0f);
}

TEST_F(RenderModelTest, CombineChildrenMergesByMaterialAndDisablesTheSources) {
  MakeCamera({0, 5, -20}, {0, 0, 0});
  GameObject* root = Make("Fence");
  root->transform()->SetPosition({10, 0, 0});
  for (int i = 0; i < 6; ++i)
    MakeBox("post" + std::to_string(i), {10.0f + i * 2.0f, 0, 0}, i < 4 ? red : green, root->transform());
  // Returns how many renderers were merged. The root had no mesh of its own; the combined filter
  // and renderer are added to it.
  EXPECT_EQ(CombineChildren(root), 6);
  const MeshFilter* f = root->GetComponent<MeshFilter>();
  ASSERT_TRUE(f && f->mesh);
  EXPECT_EQ(f->mesh->subMeshCount(), 2);
  EXPECT_EQ(f->mesh->vertices.size(), 6 * box->vertices.size());
  // Submesh 0 holds the four red posts and matches materials[0]; the two lists must keep the same
  // order.
  EXPECT_EQ(f->mesh->GetSubMesh(0).indexCount, 4 * box->triangles.size());
  // Vertices are in the root's space: the first post sits at the root's origin.
  EXPECT_NEAR(f->mesh->bounds.min().x, -0.5f, 1e-4f);
  // The last post is at x = 20 in the world, 10 from the root, and half a box further out makes
  // 10.5.
  EXPECT_NEAR(f->mesh->bounds.max().x, 10.5f, 1e-4f);
  const MeshRenderer* r = root->GetComponent<MeshRenderer>();
  ASSERT_EQ(r->materials.size(), 2u);
  EXPECT_EQ(r->materials[0], red);
  Frames(1);
  // Had the sources stayed enabled, the frame would hold eight items.
  EXPECT_EQ(render->stats().opaqueItems, 2) << "six boxes, two draws";
}

TEST_F(RenderModelTest, SkinnedMeshFollowsItsBones) {
  GameObject* g = Make("Arm");
  auto* skin = g->AddComponent<SkinnedMeshRenderer>();
  skin->SetSharedMaterial(red);
  auto mesh = Primitives::Box();
  // Every vertex above the middle follows bone 1, the rest bone 0.
  mesh->boneWeights.resize(mesh->vertices.size());
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    mesh->boneWeights[i].boneIndex[0] = mesh->vertices[i].y > 0 ? 1 : 0;
    mesh->boneWeights[i].weight[0] = 1;
  }
  // Identity bind poses mean that the bones stood at the mesh's origin when it was bound, so a
  // bone's later offset moves its vertices by just that much.
  mesh->bindposes = {Matrix4x4::identity(), Matrix4x4::identity()};
  skin->sharedMesh = mesh;
  GameObject* b0 = Make("Root", g->transform());
  GameObject* b1 = Make("Tip", g->transform());
  // The order counts: boneIndex 1 in the weights means the second entry here.
  skin->SetBones({b0->transform(), b1->transform()});
  b1->transform()->SetLocalPosition({0, 2, 0});
  const Mesh& baked = skin->BakeMesh();
  // The top vertices move from 0.5 to 2.5 with the tip, while the bottom ones stay with the root
  // bone at -0.5.
  EXPECT_NEAR(baked.bounds.max().y, 2.5f, 1e-4f);
  EXPECT_NEAR(baked.bounds.min().y, -0.5f, 1e-4f);
  // A bone whose object is gone leaves its vertices in the bind pose.
  world.DestroyImmediate(b1);
  EXPECT_NEAR(skin->BakeMesh().bounds.max().y, 0.5f, 1e-4f);
}

TEST_F(RenderModelTest, ParticlesAreSimulatedHeadless) {
  GameObject* g = Make("Chimney");
  auto* smoke = g->AddComponent<ParticleEmitter>();
  smoke->ApplyPreset(ParticlePreset::Smoke);
  smoke->emissionRate = 20;
  smoke->startLifetime = 1.0f;
  // Without variation each particle lives exactly one second, so the counts below can be worked
  // out.
  smoke->lifetimeVariation = 0;
  MakeCamera({0, 0, -10}, {0, 0, 0});
  RunFor(0.5);
  // Half a second at 20 per second gives 10, and none is old enough to die; the 1 allows for how
  // the time falls into frames.
  EXPECT_NEAR(smoke->particleCount(), 10, 1);
  EXPECT_EQ(render->stats().particles, smoke->particleCount()) << "the frame carries the emitter";
  // Smoke rises.
  float meanY = 0;
  for (const Particle& p : smoke->particles()) meanY += p.position.y;
  EXPECT_GT(meanY / static_cast<float>(smoke->particleCount()), 0.0f);
  smoke->Stop();
  // Longer than the one-second lifetime, so even a particle born just before Stop has expired.
  RunFor(1.1);
  EXPECT_EQ(smoke->particleCount(), 0) << "a stopped emitter's particles finish their lives";
  // Emit works on a stopped emitter, and without waiting for a frame.
  smoke->Emit(5);
  EXPECT_EQ(smoke->particleCount(), 5);
  smoke->maxParticles = 3;
  // The five live particles are cleared first, so the 3 left from the 10 asked for shows the cap
  // on new ones.
  smoke->Clear();
  smoke->Emit(10);
  EXPECT_EQ(smoke->particleCount(), 3);
}

TEST_F(RenderModelTest, DecalsAndOutlinesReachOnlyTheirObjects) {
  MakeCamera({0, 2, -10}, {0, 0, 0});
  MeshRenderer* car = MakeBox("Car", {0, 0, 0}, red);
  MakeBox("Bogie", {0, -1, 0}, red, car->transform());
  MakeBox("Other", {3, 0, 0}, red);
  GameObject* projector = Make("Graffiti");
  projector->transform()->SetPosition({0, 0, -1});
  auto* decal = projector->AddComponent<Decal>();
  decal->material = std::make_shared<Material>(Color::white());
  decal->AddReceiver(car->gameObject());
  // Added twice on purpose: a receiver must not be drawn twice in the decal.
  decal->AddReceiver(car->gameObject());
  car->gameObject()->AddComponent<Outline>()->includeChildren = false;
  Frames(1);
  const CameraFrame& c = render->lastFrame().cameras.at(0);
  ASSERT_EQ(c.decals.size(), 1u);
  EXPECT_EQ(c.decals[0].receivers.size(), 2u) << "the car and its bogie, once each";
  ASSERT_EQ(c.outlines.size(), 1u);
  // With includeChildren off the outline holds the car without its bogie, whereas the decal
  // reaches both.
  EXPECT_EQ(c.outlines[0].items.size(), 1u);
  // Relative to the projector at z = -1 this point is (0.2, 0.3, -0.2), inside the decal's box;
  // the world's origin is a full unit in front of the projector and falls outside.
  EXPECT_TRUE(decal->Contains({0.2f, 0.3f, -1.2f}));
  EXPECT_FALSE(decal->Contains({0, 0, 0}));
  // The UV is the offset from the projector plus 0.5, which puts the decal's centre at (0.5, 0.5):
  // 0.25 becomes 0.75 and -0.25 becomes 0.25.
  EXPECT_TRUE(Near(decal->ProjectedUV({0.25f, -0.25f, -1}), {0.75f, 0.25f, 0}));
}

TEST_F(RenderModelTest, HeadlessScreenshotsFailWithAReason) {
  bool called = false, ok = true;
  std::string message;
  // The callback writes to locals by reference, so they must live until the frame that answers it.
  render->RequestScreenshot("/tmp/never.png", [&](bool o, const std::string& m) {
    called = true;
    ok = o;
    message = m;
  });
  // A capture is refused at once through the return value, while the screenshot's failure arrives
  // through its callback.
  EXPECT_FALSE(render->RequestCapture([](const FrameImage&) {}));
  Frames(1);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  EXPECT_NE(message.find("headless"), std::string::npos);
  // A failed request must leave the queue too, or it would stay pending.
  EXPECT_EQ(render->pendingRequests(), 0);
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}

TEST_F(RenderModelTest, MaterialCopiesAreTheRenderersOwn) {
  MeshRenderer* a = MakeBox("a", {}, red);
  MeshRenderer* b = MakeBox("b", {}, red);
  // The first call to material() gives the renderer a copy of its own, so the new colour reaches
  // neither the shared red nor the other box.
  a->material()->color = Color::blue();
  EXPECT_EQ(red->color, Color::red());
  EXPECT_EQ(b->sharedMaterial(), red);
  // From then on sharedMaterial() returns that copy as well, with an id of its own.
  EXPECT_EQ(a->material(), a->sharedMaterial()) << "only the first call copies";
  EXPECT_NE(a->sharedMaterial()->id(), red->id());
}

}  // namespace
}  // namespace fp
