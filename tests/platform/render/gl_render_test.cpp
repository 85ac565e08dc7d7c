// The OpenGL backend in a hidden window (the suite runs under Xvfb): a small scene with meshes,
// lights, fog, a sky and two cameras is drawn and read back.
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <fstream>

#include "platform/render/gl_renderer.h"
#include "platform/render/render_scale.h"
#include "platform/render/render.h"
#include "platform/render/sdl_window.h"
#include "platform/render/surface_textures.h"
#include "tests/support/headless_world.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#ifndef FOOTPLATE_RENDER_SHOTS
#define FOOTPLATE_RENDER_SHOTS "."
#endif

namespace fp {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// Mean absolute difference per channel, 0..255.
double Difference(const FrameImage& a, const FrameImage& b) {
  if (a.pixels.size() != b.pixels.size() || a.empty()) return 255.0;
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    sum += std::abs(a.pixels[i].r - b.pixels[i].r) + std::abs(a.pixels[i].g - b.pixels[i].g) +
           std::abs(a.pixels[i].b - b.pixels[i].b);
  return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

int ColourDistance(Color32 a, Color c) {
  const Color32 b(c);
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// SDL and Mesa unload the GL and X libraries when the window closes, and the leak checker can then
// no longer name the driver's own end-of-process allocations to filter them. Pinning those
// libraries keeps their names (see lsan_mesa.supp).
void PinDriverLibraries() {
  for (const char* lib :
       {"libGL.so.1", "libGLX_mesa.so.0", "libX11.so.6", "libxcb.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

// The window is a base so that it outlives the world: the renderer frees its GL objects when the
// world goes, and needs the window's context for that.
struct WindowHolder {
  std::unique_ptr<SdlWindow> window_;
};

class GlRenderTest : public WindowHolder, public testing::WorldTest {
 protected:
  void SetUp() override {
    PinDriverLibraries();
    WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    window_ = SdlWindow::Create(o, &error);
    if (!window_) GTEST_SKIP() << "no display for the GL tests: " << error;
    auto backend = CreateGlRenderer(*window_, &error);
    ASSERT_TRUE(backend) << error;
    render = world.AddSubsystem<RenderSystem>(std::move(backend), window_.get());
    QualitySettings::SetQualityLevel(3);
    // Full scale, as for every program run that makes pictures: Auto would follow the machine's speed.
    RenderScaleSettings::Set({false, 1.0f, false});
    RenderSettings::Reset();
    BuildScene();
  }
  void TearDown() override {
    // Renderers and GL objects go before the context does.
    for (GameObject* g : world.AllObjects())
      if (!g->transform()->parent()) world.DestroyImmediate(g);
    RenderSettings::Reset();
  }

  MeshRenderer* Shape(const std::string& name, std::shared_ptr<Mesh> mesh, Vector3 position, Color color,
                      Vector3 scale = Vector3::one()) {
    GameObject* g = Make(name);
    g->transform()->SetPosition(position);
    g->transform()->SetLocalScale(scale);
    g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>(color));
    return r;
  }

  void BuildScene() {
    day = SkyMaterial::MakeGradient({0.20f, 0.40f, 0.85f}, {0.80f, 0.88f, 0.95f}, {0.30f, 0.28f, 0.25f});
    night = SkyMaterial::MakeGradient({0.01f, 0.01f, 0.05f}, {0.08f, 0.08f, 0.15f}, {0.02f, 0.02f, 0.02f});
    RenderSettings::skybox = day;
    RenderSettings::fogColor = {0.7f, 0.7f, 0.75f, 1};
    RenderSettings::fogStartDistance = 5;
    RenderSettings::fogEndDistance = 60;

    Shape("Ground", Primitives::Plane(200, 200, 4), {0, 0, 0}, {0.35f, 0.55f, 0.3f});
    nearBox = Shape("NearBox", Primitives::Box(), {-1.5f, 0.5f, 2}, {0.8f, 0.15f, 0.1f});
    Shape("Engine", Primitives::Cylinder(0.6f, 3, 20), {2, 0.6f, 6}, {0.1f, 0.2f, 0.8f}, {1, 1, 1})
        ->transform()
        ->SetEulerAngles({90, 0, 0});
    Shape("Ball", Primitives::Sphere(1, 12, 24), {0, 1, 10}, {0.9f, 0.8f, 0.1f});
    farBox = Shape("FarBox", Primitives::Box({4, 4, 4}), {-4, 2, 40}, {0.9f, 0.9f, 0.9f});

    GameObject* sun = Make("Sun");
    sun->SetTag("SunLight");
    sun->transform()->SetEulerAngles({45, -30, 0});
    Light* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->intensity = 1.0f;
    l->shadows = LightShadows::Soft;
    GameObject* lamp = Make("Lamp");
    lamp->transform()->SetPosition({0, 2, 4});
    Light* p = lamp->AddComponent<Light>();
    p->color = {1, 0.6f, 0.2f};
    p->intensity = 2;
    p->range = 6;

    GameObject* camObject = Make("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0, 2.5f, -6});
    camObject->transform()->LookAt({0, 1, 8});
    mainCam = camObject->AddComponent<Camera>();

    GameObject* mapObject = Make("Map Camera");
    mapObject->transform()->SetPosition({0, 40, 10});
    mapObject->transform()->SetEulerAngles({90, 0, 0});
    mapCam = mapObject->AddComponent<Camera>();
    mapCam->orthographic = true;
    mapCam->orthographicSize = 15;
    mapCam->depth = 1;
    mapCam->rect = {0.7f, 0.7f, 0.3f, 0.3f};
    mapCam->clearFlags = CameraClearFlags::SolidColor;
    mapCam->backgroundColor = Color(1, 0, 1);
  }

  // Runs a frame and returns what it drew.
  FrameImage Capture(const char* saveAs = nullptr) {
    FrameImage shot;
    EXPECT_TRUE(render->RequestCapture([&](const FrameImage& i) { shot = i; }));
    Frames(1);
    EXPECT_FALSE(shot.empty());
    if (saveAs) {
      std::string error;
      EXPECT_TRUE(WritePng(shot, std::filesystem::path(FOOTPLATE_RENDER_SHOTS) / saveAs, &error)) << error;
    }
    return shot;
  }
  // The picture pixel where a world point lands for the main camera.
  Color32 PixelOf(const FrameImage& img, Vector3 world) {
    const Vector3 s = mainCam->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < img.width && y < img.height);
    return img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
  }

  RenderSystem* render = nullptr;
  Camera* mainCam = nullptr;
  Camera* mapCam = nullptr;
  MeshRenderer* nearBox = nullptr;
  MeshRenderer* farBox = nullptr;
  std::shared_ptr<SkyMaterial> day, night;
};

TEST_F(GlRenderTest, SceneRendersLitShapesUnderASkyGradient) {
  const FrameImage img = Capture("scene.png");
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);
  std::set<uint32_t> colours;
  for (const Color32& c : img.pixels) colours.insert(static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b);
  EXPECT_GT(colours.size(), 200u) << "shading and the sky gradient give many colours";
  // Row 0 is the top: sky there, blue dominant; the bottom rows are ground, green dominant.
  const Color32 top = img.At(20, 0), bottom = img.At(20, kHeight - 1);
  EXPECT_GT(top.b, top.r);
  EXPECT_GT(bottom.g, bottom.b);
  // The near box is red and lit, not black.
  const Color32 box = PixelOf(img, nearBox->transform()->position() + Vector3{0, 0, -0.5f});
  EXPECT_GT(box.r, 60);
  EXPECT_GT(box.r, box.g * 2);
  // The map camera draws its own corner: where the main camera shows sky, it shows ground.
  const Color32 corner = img.At(kWidth - 2, 1);
  EXPECT_GT(corner.g, corner.b);
  mapCam->SetEnabled(false);
  const Color32 skyThere = Capture().At(kWidth - 2, 1);
  EXPECT_GT(skyThere.b, skyThere.g);
}

TEST_F(GlRenderTest, FogFadesDistantObjectsAndChangesThePicture) {
  const FrameImage clear = Capture("fog_off.png");
  RenderSettings::fog = true;
  const FrameImage foggy = Capture("fog_on.png");
  EXPECT_GT(Difference(clear, foggy), 2.0);
  // The far box (40 units away, past most of the fog range) turns close to the fog colour, the
  // near one barely changes.
  const Vector3 farFace = farBox->transform()->position() + Vector3{0, 0, -2};
  EXPECT_LT(ColourDistance(PixelOf(foggy, farFace), RenderSettings::fogColor),
            ColourDistance(PixelOf(clear, farFace), RenderSettings::fogColor));
  EXPECT_LT(ColourDistance(PixelOf(foggy, farFace), RenderSettings::fogColor), 60);
  const Vector3 nearFace = nearBox->transform()->position() + Vector3{0, 0, -0.5f};
  EXPECT_LT(ColourDistance(PixelOf(foggy, nearFace), Color(PixelOf(clear, nearFace))), 40);
}

TEST_F(GlRenderTest, SwitchingTheSkyChangesTheBackground) {
  const FrameImage dayShot = Capture();
  RenderSettings::skybox = night;
  const FrameImage nightShot = Capture("night.png");
  EXPECT_GT(Difference(dayShot, nightShot), 5.0);
  const Color32 top = nightShot.At(20, 0);
  EXPECT_LT(top.r + top.g + top.b, 80);
  RenderSettings::skybox = SkyMaterial::MakeSolid({0.5f, 0.1f, 0.1f});
  const FrameImage solid = Capture();
  EXPECT_LT(ColourDistance(solid.At(20, 0), {0.5f, 0.1f, 0.1f}), 6);
  EXPECT_LT(ColourDistance(solid.At(20, 40), {0.5f, 0.1f, 0.1f}), 6);
}

TEST_F(GlRenderTest, ScreenshotFileMatchesTheFrameTopRowFirst) {
  const std::filesystem::path path = std::filesystem::path(FOOTPLATE_RENDER_SHOTS) / "nested" / "shot.png";
  std::filesystem::remove_all(path.parent_path());
  FrameImage frame;
  bool ok = false;
  render->RequestScreenshot(path, [&](bool o, const std::string&) { ok = o; });
  render->RequestCapture([&](const FrameImage& i) { frame = i; });
  Frames(1);
  ASSERT_TRUE(ok);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(data);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  EXPECT_EQ(std::memcmp(data, frame.pixels.data(), frame.pixels.size() * 4), 0);
  stbi_image_free(data);
}

TEST_F(GlRenderTest, ChangedMeshesAreUploadedAgain) {
  const Vector3 face = nearBox->transform()->position() + Vector3{0, 0, -0.5f};
  const FrameImage before = Capture();
  // Shrink the box's mesh in place: the pixel where its face was now shows what was behind.
  auto mesh = nearBox->GetComponent<MeshFilter>()->mesh;
  for (Vector3& v : mesh->vertices) v *= 0.05f;
  mesh->RecalculateBounds();
  const FrameImage after = Capture();
  EXPECT_GT(ColourDistance(PixelOf(after, face), Color(PixelOf(before, face))), 40);
}

TEST_F(GlRenderTest, RuntimeTexturesShowOnTheirMaterial) {
  auto tex = std::make_shared<Texture2D>(2, 2);
  tex->Fill(Color32(0, 255, 0, 255));
  tex->filterMode = FilterMode::Point;
  tex->Apply();
  nearBox->material()->mainTexture = tex;
  nearBox->material()->color = Color::white();
  nearBox->material()->shader = ShaderKind::Unlit;
  const Vector3 face = nearBox->transform()->position() + Vector3{0, 0, -0.5f};
  EXPECT_LT(ColourDistance(PixelOf(Capture(), face), Color::green()), 10);
  tex->Fill(Color32(0, 0, 255, 255));
  tex->Apply();
  EXPECT_LT(ColourDistance(PixelOf(Capture(), face), Color::blue()), 10) << "Apply re-uploads";
}

TEST_F(GlRenderTest, DecalAndOutlineDrawOnTheirObjects) {
  const Vector3 centre = nearBox->transform()->position();
  const FrameImage plain = Capture();
  GameObject* projector = Make("Graffiti");
  projector->transform()->SetPosition(centre + Vector3{0, 0, -0.6f});
  projector->transform()->SetLocalScale({0.6f, 0.6f, 0.5f});
  auto* decal = projector->AddComponent<Decal>();
  auto tex = std::make_shared<Texture2D>(1, 1);
  tex->Fill(Color32(0, 0, 0, 255));
  decal->material = std::make_shared<Material>(Color::white(), ShaderKind::Unlit);
  decal->material->mainTexture = tex;
  decal->AddReceiver(nearBox->gameObject());
  auto* outline = nearBox->gameObject()->AddComponent<Outline>();
  outline->outlineColor = Color(0, 1, 1);
  outline->outlineWidth = 0.12f;
  const FrameImage marked = Capture("decal_outline.png");
  const Color32 mid = PixelOf(marked, centre + Vector3{0, 0, -0.5f});
  EXPECT_LT(mid.r + mid.g + mid.b, 40) << "the black picture covers the face's middle";
  // Just left of the box's left edge the outline's cyan shows where the ground was before.
  const Vector3 edge = centre + Vector3{-0.56f, 0, -0.5f};
  EXPECT_LT(ColourDistance(PixelOf(marked, edge), Color(0, 1, 1)), 30);
  EXPECT_GT(ColourDistance(PixelOf(plain, edge), Color(0, 1, 1)), 100);
}

TEST_F(GlRenderTest, OverlaysPaintAfterTheCameras) {
  struct Painter : OverlayPainter {
    int w = 0, h = 0;
    void Paint(int widthPx, int heightPx) override {
      w = widthPx;
      h = heightPx;
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 10, 10);
      glClearColor(1, 1, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    }
  } painter;
  render->AddOverlay(&painter);
  const FrameImage img = Capture();
  render->RemoveOverlay(&painter);
  EXPECT_EQ(painter.w, kWidth);
  EXPECT_EQ(painter.h, kHeight);
  EXPECT_LT(ColourDistance(img.At(2, kHeight - 3), Color(1, 1, 0)), 4) << "bottom left is yellow";
  EXPECT_GT(ColourDistance(Capture().At(2, kHeight - 3), Color(1, 1, 0)), 50) << "removed painters stop";
}

// The sky is left out only where the ground surely hides it: the picture stays the same, the
// band between the ground's far edge and the horizon included, where the sky still shows.
TEST_F(GlRenderTest, SkyHiddenByTheGroundIsLeftOutWithoutChangingThePicture) {
  RenderSettings::fog = true;
  RenderSettings::fogEndDistance = 400;
  const FrameImage whole = Capture();
  GroundCover ground;
  ground.minX = -100, ground.maxX = 100, ground.minZ = -100, ground.maxZ = 100;
  ground.heightAt = [](float, float) { return 0.0f; };
  RenderSettings::groundCover = ground;
  const FrameImage covered = Capture("ground_cover.png");
  ASSERT_TRUE(render->lastFrame().cameras.at(0).groundKnown);
  EXPECT_EQ(Difference(whole, covered), 0.0);
  // The same view from under the ground's lowest height sees no cover at all.
  mainCam->transform()->SetPosition({0, 0.5f, -6});
  RenderSettings::groundCover->minHeight = 1.0f;
  RenderSettings::groundCover->heightAt = [](float, float) { return 1.0f; };
  Frames(1);
  EXPECT_FALSE(render->lastFrame().cameras.at(0).groundKnown);
}

TEST_F(GlRenderTest, ParticlesDrawAsBillboards) {
  const FrameImage before = Capture();
  GameObject* g = Make("Steam");
  g->transform()->SetPosition({0, 1, 3});
  g->transform()->SetEulerAngles({-90, 0, 0});
  auto* steam = g->AddComponent<ParticleEmitter>();
  steam->ApplyPreset(ParticlePreset::Steam);
  steam->startColor = Color(1, 1, 1, 1);
  steam->emissionRate = 150;
  RunFor(0.8);
  const FrameImage after = Capture("steam.png");
  EXPECT_GT(Difference(before, after), 0.5);
  EXPECT_GT(render->stats().particles, 100);
}

// A frame nobody waits to read is drawn straight into the window; what the overlay pass finds
// there must be the picture a capture of the same frame gets.
TEST_F(GlRenderTest, FramesDrawnIntoTheWindowMatchCapturedFrames) {
  QualitySettings::SetQualityLevel(1);
  RenderSettings::fog = true;
  struct Reader : OverlayPainter {
    bool read = false;
    FrameImage image;
    void Paint(int widthPx, int heightPx) override {
      if (!read) return;
      read = false;
      std::vector<Color32> bottomUp(static_cast<size_t>(widthPx) * heightPx);
      glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
      image.width = widthPx;
      image.height = heightPx;
      image.pixels.resize(bottomUp.size());
      for (int y = 0; y < heightPx; ++y)
        for (int x = 0; x < widthPx; ++x) {
          Color32 c = bottomUp[static_cast<size_t>(heightPx - 1 - y) * widthPx + x];
          c.a = 255;
          image.pixels[static_cast<size_t>(y) * widthPx + x] = c;
        }
    }
  } reader;
  render->AddOverlay(&reader);
  Frames(1);  // shaders and uploads settle
  reader.read = true;
  Frames(1);
  const FrameImage drawn = reader.image;
  const FrameImage captured = Capture();
  render->RemoveOverlay(&reader);
  ASSERT_EQ(drawn.width, kWidth);
  ASSERT_EQ(drawn.height, kHeight);
  EXPECT_LT(Difference(drawn, captured), 0.5);
  EXPECT_GT(drawn.At(20, 0).b, drawn.At(20, 0).r) << "the sky is in the window's frame too";
}

// A lamp lights what lies within its range and nothing else: surfaces beyond every lamp's reach
// are drawn without the light loop, at the cheap levels per vertex, exactly as with no lamp at all.
TEST_F(GlRenderTest, LampsLightOnlyWhatTheyReach) {
  GameObject::Find("Sun")->GetComponent<Light>()->shadows = LightShadows::None;
  GameObject* lampObject = GameObject::Find("Lamp");
  ASSERT_TRUE(lampObject);
  for (int level : {0, 2, 3}) {
    SCOPED_TRACE(level);
    QualitySettings::SetQualityLevel(level);
    lampObject->SetActive(true);
    const FrameImage lamp = Capture();
    lampObject->SetActive(false);
    const FrameImage dark = Capture();
    const Vector3 nearTop = nearBox->transform()->position() + Vector3{0, 0.5f, 0};  // faces the lamp above
    const Color32 lit = PixelOf(lamp, nearTop), unlit = PixelOf(dark, nearTop);
    EXPECT_GT(lit.r + lit.g, unlit.r + unlit.g + 20) << "the box beside the lamp takes its light";
    const Vector3 farFace = farBox->transform()->position() + Vector3{0, 0, -2};
    EXPECT_EQ(ColourDistance(PixelOf(lamp, farFace), Color(PixelOf(dark, farFace))), 0)
        << "the far box is out of reach";
  }
  QualitySettings::SetQualityLevel(3);
}

// The levels below the best light per vertex: with the same sun and fog the picture stays that of
// the per-pixel level (edges aside, which that one smooths).
TEST_F(GlRenderTest, CheapLevelsLightAndFogLikeTheDetailedOnes) {
  GameObject::Find("Lamp")->SetActive(false);  // local lights take the per-pixel path anyway
  GameObject::Find("Sun")->GetComponent<Light>()->shadows = LightShadows::None;
  RenderSettings::fog = true;
  QualitySettings::SetQualityLevel(4);
  const FrameImage detailed = Capture();
  QualitySettings::SetQualityLevel(0);
  const FrameImage cheap = Capture("vertex_lit.png");
  EXPECT_LT(Difference(detailed, cheap), 3.0);
  const Color32 box = PixelOf(cheap, nearBox->transform()->position() + Vector3{0, 0, -0.5f});
  EXPECT_GT(box.r, 60);
  EXPECT_GT(box.r, box.g * 2);
  const Vector3 farFace = farBox->transform()->position() + Vector3{0, 0, -2};
  EXPECT_LT(ColourDistance(PixelOf(cheap, farFace), Color(PixelOf(detailed, farFace))), 30);
}

// Medium and High light per vertex but still take the sun's shadows per pixel, hard at Medium
// and soft at High.
TEST_F(GlRenderTest, VertexLitLevelsStillCastShadows) {
  GameObject::Find("Lamp")->SetActive(false);
  Light* sun = GameObject::Find("Sun")->GetComponent<Light>();
  const struct {
    int level;
    LightShadows shadows;
    const char* picture;
  } cases[] = {{2, LightShadows::Hard, "medium_shadows.png"}, {3, LightShadows::Soft, "high_shadows.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    QualitySettings::SetQualityLevel(c.level);
    sun->shadows = c.shadows;
    const FrameImage shadowed = Capture(c.picture);
    sun->shadows = LightShadows::None;
    const FrameImage plain = Capture();
    ASSERT_EQ(shadowed.pixels.size(), plain.pixels.size());
    // The shapes throw patches of shade on the ground, and shadows only ever take light away.
    int darker = 0, brighter = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
      const int a = shadowed.pixels[i].r + shadowed.pixels[i].g + shadowed.pixels[i].b;
      const int b = plain.pixels[i].r + plain.pixels[i].g + plain.pixels[i].b;
      darker += a < b - 30;
      brighter += a > b + 30;
    }
    EXPECT_GT(darker, 300);
    // High's edge smoothing may blend a few pixels along a shadow's edge with brighter ones.
    EXPECT_LE(brighter, c.level >= 3 ? 10 : 0);
  }
}

// High's soft shadows taken on the per-vertex light look like the best level's per-pixel ones.
TEST_F(GlRenderTest, SoftShadowsLookTheSameLitPerVertexOrPerPixel) {
  GameObject::Find("Lamp")->SetActive(false);
  GameObject::Find("Sun")->GetComponent<Light>()->shadows = LightShadows::Soft;
  QualitySettings::SetQualityLevel(4);
  const FrameImage perPixel = Capture();
  QualitySettings::SetQualityLevel(3);
  const FrameImage perVertex = Capture();
  EXPECT_LT(Difference(perPixel, perVertex), 3.0);
}

// ---------------------------------------------------------------------------------------------
// The scene at a reduced scale, brought up to the window.

// Brightness 0..255 of a pixel.
double Luma(Color32 c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// The part of img from column x0, row y0 (top row first), w by h.
FrameImage Crop(const FrameImage& img, int x0, int y0, int w, int h) {
  FrameImage out;
  out.width = w;
  out.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.pixels.push_back(img.At(x0 + x, y0 + y));
  return out;
}

// A bilinear stretch of img to w by h, pixel centres mapped onto pixel centres.
FrameImage Stretch(const FrameImage& img, int w, int h) {
  FrameImage out;
  out.width = w;
  out.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double sx = std::clamp((x + 0.5) * img.width / w - 0.5, 0.0, img.width - 1.0);
      const double sy = std::clamp((y + 0.5) * img.height / h - 0.5, 0.0, img.height - 1.0);
      const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
      const int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
      const double fx = sx - x0, fy = sy - y0;
      auto mix = [&](auto channel) {
        const double top = channel(img.At(x0, y0)) * (1 - fx) + channel(img.At(x1, y0)) * fx;
        const double bottom = channel(img.At(x0, y1)) * (1 - fx) + channel(img.At(x1, y1)) * fx;
        return static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
      };
      out.pixels.push_back(Color32(mix([](Color32 c) { return c.r; }), mix([](Color32 c) { return c.g; }),
                                   mix([](Color32 c) { return c.b; }), 255));
    }
  return out;
}

// How wide a bright line on black is, in pixels, measured down the columns x0..x1: each column's
// brightness summed over the column, over its peak (a line of full brightness one pixel wide
// gives 1; spread over three pixels at a third of it, 3). Columns the line misses are left out.
struct LineMeasure {
  double width = 0, amount = 0;
  int columns = 0;
};
LineMeasure MeasureLine(const FrameImage& img, int x0, int x1) {
  LineMeasure m;
  for (int x = x0; x <= x1; ++x) {
    double sum = 0, peak = 0;
    for (int y = 0; y < img.height; ++y) {
      const double v = Luma(img.At(x, y));
      sum += v;
      peak = std::max(peak, v);
    }
    if (peak < 40) continue;
    m.width += sum / peak;
    m.amount += sum;
    ++m.columns;
  }
  if (m.columns) m.width /= m.columns, m.amount /= m.columns;
  return m;
}

class RenderScaleTest : public GlRenderTest {
 protected:
  void SetUp() override {
    GlRenderTest::SetUp();
    if (IsSkipped()) return;
    saved_ = RenderScaleSettings::Get();
    for (GameObject* g : world.AllObjects())
      if (!g->transform()->parent()) world.DestroyImmediate(g);
    RenderSettings::Reset();
  }
  void TearDown() override {
    RenderScaleSettings::Set(saved_);
    GlRenderTest::TearDown();
  }
  static void UseScale(float scale) { RenderScaleSettings::Set({false, scale, true}); }
  Camera* MakeCamera(Vector3 position, Vector3 target, Color background) {
    GameObject* o = Make("Main Camera");
    o->SetTag("MainCamera");
    o->transform()->SetPosition(position);
    o->transform()->LookAt(target);
    Camera* c = o->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = background;
    return c;
  }
  MeshRenderer* Flat(const std::string& name, Vector3 position, Vector3 euler, Vector3 scale, Color color) {
    MeshRenderer* r = Shape(name, Primitives::Box(), position, color, scale);
    r->transform()->SetEulerAngles(euler);
    r->SetSharedMaterial(std::make_shared<Material>(color, ShaderKind::Unlit));
    return r;
  }
  // The frame at a reduced scale, and the same scene drawn at full scale into that reduced size
  // (the camera's rectangle shrunk, its view unchanged) and stretched bilinearly to the window.
  std::pair<FrameImage, FrameImage> ScaledAndStretched(Camera* camera, float scale, const char* name) {
    UseScale(scale);
    FrameImage scaled = Capture((std::string(name) + "-scaled.png").c_str());
    UseScale(1.0f);
    camera->rect = {0, 0, scale, scale};
    const FrameImage small = Capture();
    camera->rect = {0, 0, 1, 1};
    const int w = static_cast<int>(std::lround(kWidth * scale)), h = static_cast<int>(std::lround(kHeight * scale));
    FrameImage stretched = Stretch(Crop(small, 0, kHeight - h, w, h), kWidth, kHeight);
    std::string error;
    EXPECT_TRUE(WritePng(
        stretched, std::filesystem::path(FOOTPLATE_RENDER_SHOTS) / (std::string(name) + "-bilinear.png"), &error));
    return {std::move(scaled), std::move(stretched)};
  }

  RenderScaleSetting saved_;
};

// A line one pixel wide and a rail seen edge-on come out of the upscale narrower than a bilinear
// stretch of the same reduced frame makes them, and no fainter in all.
TEST_F(RenderScaleTest, ThinLinesComeOutSharperThanABilinearStretch) {
  QualitySettings::SetQualityLevel(2);  // no edge smoothing: the stairs are the upscale's to mend
  struct Case {
    const char* name;
    bool rail;
  };
  for (const Case c : {Case{"diagonal-line", false}, Case{"rail-edge-on", true}}) {
    SCOPED_TRACE(c.name);
    for (GameObject* g : world.AllObjects())
      if (!g->transform()->parent()) world.DestroyImmediate(g);
    Camera* camera = nullptr;
    if (c.rail) {
      // A rail seen from the side forty units away, slanting across the view: a pixel or two high.
      camera = MakeCamera({0, 1.6f, 0}, {0, 0.1f, 40}, Color::black());
      Flat("Rail", {0, 0.1f, 40}, {0, 70, 0}, {0.07f, 0.15f, 200}, {0.85f, 0.85f, 0.85f});
    } else {
      // Orthographic, 0.025 units a window pixel: the line is a pixel wide in the reduced frame,
      // at 30 degrees.
      camera = MakeCamera({0, 0, -10}, {0, 0, 0}, Color::black());
      camera->orthographic = true;
      camera->orthographicSize = 4.5f;
      Flat("Line", {0, 0, 0}, {0, 0, 30}, {30, 0.025f / 0.75f, 0.01f}, Color::white());
    }
    const auto [scaled, stretched] = ScaledAndStretched(camera, 0.75f, c.name);
    const LineMeasure sharp = MeasureLine(scaled, 40, kWidth - 40);
    const LineMeasure soft = MeasureLine(stretched, 40, kWidth - 40);
    ASSERT_GT(soft.columns, 100);
    EXPECT_GE(sharp.columns, soft.columns * 9 / 10) << "the line is still there along its length";
    // The stretch spreads the line over more rows; the upscale keeps it narrower by a clear margin.
    EXPECT_LT(sharp.width, soft.width * 0.93) << "upscaled " << sharp.width << " px against bilinear " << soft.width;
    EXPECT_GT(sharp.amount, soft.amount * 0.8) << "as bright in all";
  }
}

// A capture is a photograph: drawn at full scale unless a scale was chosen, whatever Auto or a
// default would draw the frames around it at.
TEST_F(RenderScaleTest, CapturesDrawAtFullScaleUnlessAScaleWasChosen) {
  MakeCamera({0, 2, -6}, {0, 1, 8}, {0.3f, 0.5f, 0.8f});
  Shape("Box", Primitives::Box(), {0, 0.5f, 3}, {0.8f, 0.15f, 0.1f});
  RenderScaleSettings::Set({false, 0.5f, false});
  Frames(1);
  EXPECT_FLOAT_EQ(render->renderScale(), 0.5f);
  Capture();
  EXPECT_FLOAT_EQ(render->renderScale(), 1.0f) << "the captured frame";
  Frames(1);
  EXPECT_FLOAT_EQ(render->renderScale(), 0.5f) << "and the next one as before";
  UseScale(0.5f);
  Capture();
  EXPECT_FLOAT_EQ(render->renderScale(), 0.5f) << "a chosen scale holds for captures too";
}

// The interface is painted at the window's own size after the upscale: its pixels, down to
// one-pixel stripes, are the same at any scale.
TEST_F(RenderScaleTest, OverlayPixelsAreTheSameAtFullAndReducedScale) {
  MakeCamera({0, 2, -6}, {0, 1, 8}, {0.3f, 0.5f, 0.8f});
  Shape("Ground", Primitives::Plane(200, 200, 4), {0, 0, 0}, {0.35f, 0.55f, 0.3f});
  Shape("Box", Primitives::Box(), {0, 0.5f, 3}, {0.8f, 0.15f, 0.1f});
  struct Stripes : OverlayPainter {
    void Paint(int, int) override {
      glEnable(GL_SCISSOR_TEST);
      for (int x = 0; x < 60; ++x) {
        glScissor(100 + x, 100, 1, 30);
        glClearColor(x % 2 ? 1.0f : 0.0f, x % 3 ? 0.5f : 1.0f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      glDisable(GL_SCISSOR_TEST);
    }
  } stripes;
  render->AddOverlay(&stripes);
  UseScale(1.0f);
  const FrameImage full = Capture();
  UseScale(0.75f);
  const FrameImage reduced = Capture("overlay-75.png");
  render->RemoveOverlay(&stripes);
  EXPECT_GT(Difference(full, reduced), 0.0) << "the scene itself was drawn at another scale";
  int differing = 0;
  for (int y = kHeight - 130; y < kHeight - 100; ++y)
    for (int x = 100; x < 160; ++x) differing += full.At(x, y) != reduced.At(x, y);
  EXPECT_EQ(differing, 0);
}

// Rails and wires running away from a camera that pans a little each frame: at a reduced scale,
// with the edge smoothing of the upper levels drawn at that scale before the upscale, their pixels
// change from frame to frame no more than at full scale.
TEST_F(RenderScaleTest, RailsFlickerNoMoreAtAReducedScaleOverAPan) {
  QualitySettings::SetQualityLevel(3);
  Camera* camera = MakeCamera({0, 2.2f, 0}, {0, 1.0f, 30}, {0.55f, 0.7f, 0.9f});
  Shape("Ground", Primitives::Plane(400, 400, 8), {0, 0, 100}, {0.25f, 0.22f, 0.2f});
  for (const float x : {-0.7f, 0.7f, 1.2f, 2.6f})
    Flat("Rail", {x, 0.08f, 100}, {0, 0, 0}, {0.07f, 0.15f, 200}, {0.9f, 0.9f, 0.88f});
  Flat("Wire", {0, 5.5f, 100}, {0, 0, 0}, {0.02f, 0.02f, 200}, Color::black());
  GameObject* sun = Make("Sun");
  sun->transform()->SetEulerAngles({50, 20, 0});
  sun->AddComponent<Light>()->type = LightType::Directional;
  auto pan = [&](float scale) {
    UseScale(scale);
    std::vector<FrameImage> frames;
    for (int i = 0; i < 10; ++i) {
      camera->transform()->SetPosition({0.013f * static_cast<float>(i), 2.2f, 0});
      camera->transform()->SetEulerAngles({4.0f, 0.11f * static_cast<float>(i), 0});
      frames.push_back(Capture());
    }
    return frames;
  };
  const std::vector<FrameImage> full = pan(1.0f), reduced = pan(0.75f);
  // Rail and wire pixels: far from the ground's and the sky's colours in any frame at either scale.
  std::vector<bool> railish(static_cast<size_t>(kWidth) * kHeight, false);
  for (const auto* run : {&full, &reduced})
    for (const FrameImage& f : *run)
      for (size_t i = 0; i < railish.size(); ++i) {
        const double l = Luma(f.pixels[i]);
        railish[i] = railish[i] || l > 150.0 || l < 20.0;
      }
  auto flicker = [&](const std::vector<FrameImage>& frames) {
    double sum = 0;
    size_t count = 0;
    for (size_t k = 1; k < frames.size(); ++k)
      for (size_t i = 0; i < railish.size(); ++i)
        if (railish[i]) sum += std::abs(Luma(frames[k].pixels[i]) - Luma(frames[k - 1].pixels[i])), ++count;
    return count ? sum / static_cast<double>(count) : 0.0;
  };
  const double atFull = flicker(full), atReduced = flicker(reduced);
  EXPECT_GT(atFull, 0.0) << "the camera panned";
  EXPECT_LE(atReduced, atFull) << "frame-to-frame change on rail pixels: " << atReduced << " at 75 %, " << atFull
                               << " at 100 %";
}

// Each of the game's surfaces reaches the screen with its pattern: a sheet of it seen square on
// from above at 80 pixels a metre varies within itself, at its real period where it has one.
class SurfaceOnScreenTest : public GlRenderTest {
 protected:
  static constexpr float kPixelsPerMetre = 80.0f;
  void SetUp() override {
    GlRenderTest::SetUp();
    if (IsSkipped()) return;
    for (GameObject* g : world.AllObjects())
      if (!g->transform()->parent() && g->name != "Sun") world.DestroyImmediate(g);
    GameObject* camObject = Make("Above");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0, 20, 0});
    camObject->transform()->SetEulerAngles({90, 0, 0});
    Camera* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 0.5f * kHeight / kPixelsPerMetre;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(1, 0, 1);
    sheet = Shape("Sheet", Primitives::Plane(20, 20, 1), {0.013f, 0, 0.029f}, Color::white());
  }
  // The middle of the picture's brightness, less each row's (or column's) mean, as SelfLikeness
  // of the pictures' test takes it: how alike it is to itself moved by a lag along x or y.
  static double Likeness(const FrameImage& img, int lag, bool alongY) {
    const int size = 240, x0 = (img.width - size) / 2, y0 = (img.height - size) / 2;
    std::vector<double> d(static_cast<size_t>(size + lag) * (size + lag));
    const int w = size + lag;
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) d[static_cast<size_t>(y) * w + x] = Luma(img.At(x0 + x - lag / 2, y0 + y - lag / 2));
    for (int i = 0; i < w; ++i) {
      double mean = 0;
      for (int j = 0; j < w; ++j)
        mean += alongY ? d[static_cast<size_t>(j) * w + i] : d[static_cast<size_t>(i) * w + j];
      mean /= w;
      for (int j = 0; j < w; ++j)
        (alongY ? d[static_cast<size_t>(j) * w + i] : d[static_cast<size_t>(i) * w + j]) -= mean;
    }
    double same = 0, spread = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const double a = d[static_cast<size_t>(y) * w + x];
        same += a * d[static_cast<size_t>(y + (alongY ? lag : 0)) * w + x + (alongY ? 0 : lag)];
        spread += a * a;
      }
    return spread > 0 ? same / spread : 0.0;
  }
  static double Spread(const FrameImage& img) {
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 60; y < img.height - 60; ++y)
      for (int x = 200; x < img.width - 200; ++x) {
        const double l = Luma(img.At(x, y));
        sum += l, squares += l * l, ++n;
      }
    const double mean = sum / n;
    return std::sqrt(std::max(squares / n - mean * mean, 0.0));
  }
  MeshRenderer* sheet = nullptr;
};

class SurfacePatternTest : public SurfaceOnScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(SurfacePatternTest, ReachesTheScreenWithItsPatternAtItsRealSize) {
  const Surface s = static_cast<Surface>(GetParam());
  const SurfaceLook& look = LookOf(s);
  sheet->SetSharedMaterial(SurfaceMaterial(s, Color(0.8f, 0.8f, 0.8f), look.name));
  const FrameImage img = Capture((std::string("surface_") + look.name + ".png").c_str());
  const FrameImage plainImg = [&] {
    sheet->SetSharedMaterial(std::make_shared<Material>(Color(0.8f, 0.8f, 0.8f)));
    return Capture();
  }();
  EXPECT_LT(Spread(plainImg), 1.0) << "the plain sheet is one colour";
  EXPECT_GT(Spread(img), 2.5) << look.name << " varies within itself on screen";
  // The screen's x is the picture's u, its y the picture's v (the other way up).
  for (bool alongY : {false, true}) {
    const int period = alongY ? look.periodV : look.periodU;
    if (period == 0) continue;
    const float pixels = look.size * static_cast<float>(period) / static_cast<float>(look.texels) * kPixelsPerMetre;
    const int lag = static_cast<int>(std::lround(pixels)), half = static_cast<int>(std::lround(pixels * 0.5f));
    const double atPeriod = Likeness(img, lag, alongY), atHalf = Likeness(img, half, alongY);
    EXPECT_GT(atPeriod, 0.3) << look.name << (alongY ? " along y" : " along x") << ": every " << pixels << " pixels";
    EXPECT_GT(atPeriod, atHalf + 0.2) << look.name << (alongY ? " along y" : " along x");
  }
}

INSTANTIATE_TEST_SUITE_P(EverySurface, SurfacePatternTest, ::testing::Range(0, kSurfaceCount),
                         [](const auto& info) { return std::string(LookOf(static_cast<Surface>(info.param)).name); });

TEST_F(SurfaceOnScreenTest, TheGroundShowsTheDetailItsWeightsAskForAndPlainWithout) {
  auto mesh = std::make_shared<Mesh>(*Primitives::Plane(20, 20, 8));
  sheet->GetComponent<MeshFilter>()->mesh = mesh;
  sheet->SetSharedMaterial(GroundMaterial("Ground"));
  EXPECT_LT(Spread(Capture()), 0.5) << "no weights: the ground's colour plain";
  for (Surface kind : {Surface::Grass, Surface::Dirt, Surface::Rock, Surface::Sand}) {
    mesh->detail.assign(mesh->vertices.size(), GroundDetailOf(kind));
    mesh->MarkChanged();
    EXPECT_GT(Spread(Capture()), 1.5) << LookOf(kind).name;
  }
}

TEST_F(SurfaceOnScreenTest, WaterMovesAndMirrorsTheSky) {
  RenderSettings::skybox = SkyMaterial::MakeGradient({0.1f, 0.2f, 0.9f}, {0.9f, 0.9f, 0.9f}, {0.3f, 0.3f, 0.3f});
  auto still = SurfaceMaterial(Surface::Water, Color(0.1f, 0.3f, 0.2f), "Still");
  sheet->SetSharedMaterial(still);
  const FrameImage stillNow = Capture();
  Frames(60);
  EXPECT_LT(Difference(stillNow, Capture()), 0.05) << "the same picture, not open water, stays still";
  sheet->SetSharedMaterial(WaterMaterial(Color(0.1f, 0.3f, 0.2f), "Pond"));
  const FrameImage now = Capture("water.png");
  Frames(60);
  const FrameImage later = Capture();
  EXPECT_GT(Difference(now, later), 0.3) << "the ripples drift";
  // Seen from above it mirrors the sky overhead: bluer than the water's own green.
  double blue = 0, green = 0;
  for (const Color32& c : now.pixels) blue += c.b, green += c.g;
  EXPECT_GT(blue, green);
}

TEST_F(SurfaceOnScreenTest, WindowsLightUpWhenNoSunShines) {
  auto mean = [](const FrameImage& img) {
    double sum = 0;
    for (const Color32& c : img.pixels) sum += Luma(c);
    return sum / static_cast<double>(img.pixels.size());
  };
  sheet->SetSharedMaterial(SurfaceMaterial(Surface::Glass, Color(0.15f, 0.15f, 0.18f), "Windows"));
  const double day = mean(Capture());
  sheet->SetSharedMaterial(SurfaceMaterial(Surface::Plaster, Color(0.15f, 0.15f, 0.18f), "Walls"));
  const double wallByDay = mean(Capture());
  for (GameObject* g : world.AllObjects())
    if (g->name == "Sun") g->SetActive(false);
  const double wallAtNight = mean(Capture());
  sheet->SetSharedMaterial(SurfaceMaterial(Surface::Glass, Color(0.15f, 0.15f, 0.18f), "Windows"));
  const double night = mean(Capture("windows_night.png"));
  EXPECT_LT(wallAtNight, wallByDay) << "without the sun a wall is darker";
  EXPECT_GT(night, day + 40) << "a window is lit from inside after dark";
}

}  // namespace
}  // namespace fp
