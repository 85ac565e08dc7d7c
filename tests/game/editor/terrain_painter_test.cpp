// The terrain painter on a small flat terrain seen from straight above: the brush's modes and
// edges, the rate of steps under a held pointer, the stored keys and what loading makes of bad
// ones, and the layers repainted around a stroke.
#include "game/editor/terrain_painter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input_state.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "tests/support/headless_world.h"

namespace fp::testing {
namespace {

constexpr int kRes = 65;         // samples a side; one sample a world unit
constexpr float kBase = 0.25f;   // the ground as made, 2.5 units up
constexpr int kCentre = 32;      // the sample under the middle of the screen
constexpr int kBallastRow = 32;  // a strip of the third layer that no rule paints

size_t At(int row, int column) { return static_cast<size_t>(row) * kRes + column; }

class PainterTest : public WorldTest {
 protected:
  PainterTest() {
    store_ = PrefStore::InMemory();
    Prefs::Use(store_.get());
    world.AddSubsystem<PhysicsWorld>(world);
    input_ = world.AddSubsystem<InputSubsystem>();
    input_->state().MakeCurrent();
    GameObject* cam = Make("Camera");
    cam->transform()->SetPosition({0, 40, 0});
    cam->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    camera_ = cam->AddComponent<Camera>();
    painter = NewPainter();
  }
  ~PainterTest() override { Prefs::Use(nullptr); }

  // A fresh flat terrain with its painter, started (so it has loaded what is stored).
  TerrainPainter* NewPainter() {
    if (ground_) world.Destroy(ground_);
    Frames(1);
    data = std::make_shared<TerrainData>(kRes, Vector3{64, 10, 64});
    data->SetHeights(0, 0, kRes, kRes, std::vector<float>(kRes * kRes, kBase));
    TerrainLayer grass, earth, ballast;
    grass.name = "Grass";
    earth.name = "Earth";
    ballast.name = "Ballast";
    data->SetAlphamapResolution(kRes);
    data->SetTerrainLayers({grass, earth, ballast});
    std::vector<float> weights = data->alphamaps();
    for (int x = 0; x < kRes; ++x) {
      float* w = weights.data() + At(kBallastRow, x) * 3;
      w[0] = w[1] = 0.0f;
      w[2] = 1.0f;
    }
    data->SetAlphamaps(0, 0, kRes, kRes, weights);
    original = data->alphamaps();
    ground_ = Make("Terrain");
    ground_->SetTag("Ground");
    ground_->transform()->SetPosition({-32, 0, -32});
    ground_->AddComponent<Terrain>()->terrainData = data;
    ground_->AddComponent<TerrainCollider>();
    auto* p = ground_->AddComponent<TerrainPainter>();
    p->TerrainID = 2;
    p->RayCamera = camera_;
    p->myTerrainTexturer.rules = {{0, 0, Mathf::Infinity, 0, 25, 0, 5, 1}, {1, 0, Mathf::Infinity, 25, 90, 0, 5, 1}};
    Frames(1);
    return p;
  }
  InputState& input() { return input_->state(); }
  float Height(int row, int column) const { return painter->heightmapData[At(row, column)]; }
  // A held button (or finger) over the middle of the screen for `seconds`.
  void Hold(double seconds) {
    input().PointerMove({640, 360});
    input().PointerDown(0);
    RunFor(seconds);
    input().PointerUp(0);
    Frames(1);
  }

  TerrainPainter* painter = nullptr;
  std::shared_ptr<TerrainData> data;
  std::vector<float> original;  // the alphamap as made

 private:
  std::unique_ptr<PrefStore> store_;
  InputSubsystem* input_ = nullptr;
  Camera* camera_ = nullptr;
  GameObject* ground_ = nullptr;
};

TEST_F(PainterTest, EachModeMovesASampleByOneStepWithinItsLimits) {
  using Mode = TerrainPainter::Mode;
  struct Case {
    Mode mode;
    float from, to;
  } cases[] = {
      {Mode::Up, kBase, kBase + 0.001f},
      {Mode::Up, 0.9995f, 1.0f},  // the terrain's top, no further
      {Mode::Down, kBase + 0.0015f, kBase + 0.0005f},
      {Mode::Down, kBase + 0.0004f, kBase + 0.0004f},  // would go below the base height
      {Mode::DownMore, kBase + 0.0004f, kBase - 0.0006f},
      {Mode::DownMore, 0.0005f, 0.0005f},  // would go below the floor
  };
  for (const Case& c : cases) {
    if (c.mode == Mode::Up) painter->SwitchToUp();
    if (c.mode == Mode::Down) painter->SwitchToDown();
    if (c.mode == Mode::DownMore) painter->SwitchToDownMore();
    painter->heightmapData[At(kCentre, kCentre)] = c.from;
    painter->PaintCircle(kCentre, 0, kCentre);
    EXPECT_FLOAT_EQ(Height(kCentre, kCentre), c.to)
        << TerrainPainter::ModeName(painter->CurrentMode) << " from " << c.from;
    if (c.from != c.to) {
      EXPECT_EQ(data->heights()[At(kCentre, kCentre)], Height(kCentre, kCentre))
          << "the terrain shows what was painted";
    }
  }
}

TEST_F(PainterTest, TheBrushHasAHardRoundEdgeAndStopsAtTheGrid) {
  const TerrainRegion touched = painter->PaintCircle(3.5f, 0, 3.5f);
  // Every sample inside moves by the same step; just outside, nothing.
  EXPECT_FLOAT_EQ(Height(3, 3), kBase + 0.001f);
  EXPECT_FLOAT_EQ(Height(0, 0), kBase + 0.001f);
  EXPECT_FLOAT_EQ(Height(3, 15), kBase + 0.001f);  // 12 samples off: on the edge
  EXPECT_FLOAT_EQ(Height(3, 16), kBase);
  EXPECT_FLOAT_EQ(Height(12, 12), kBase);  // 12.7 off diagonally
  EXPECT_EQ(touched.xMin, 0);
  EXPECT_EQ(touched.zMin, 0);
  EXPECT_EQ(touched.xMax, 15);
  EXPECT_FLOAT_EQ(Height(0, 1), kBase + 0.001f) << "the edge row moves once a step, like every other";
  int inside = 0;  // the circle's samples that fall on the grid
  for (int dz = -12; dz <= 12; ++dz)
    for (int dx = -12; dx <= 12; ++dx) inside += dx * dx + dz * dz <= 144 && 3 + dx >= 0 && 3 + dz >= 0;
  EXPECT_EQ(painter->ChangedSamples(), inside);
  EXPECT_EQ(data->heights(), painter->heightmapData);
}

TEST_F(PainterTest, AHeldPointerPaintsTenStepsASecondAtMost) {
  painter->EditTerrainEnabled = true;
  Hold(2.0);
  EXPECT_GE(painter->PaintSteps, 17);
  EXPECT_LE(painter->PaintSteps, 20);
  EXPECT_NEAR(Height(kCentre, kCentre), kBase + 0.001f * static_cast<float>(painter->PaintSteps), 1e-5f);
  EXPECT_FLOAT_EQ(Height(kCentre, kCentre + 13), kBase);
}

TEST_F(PainterTest, NothingPaintsWithTwoFingersTheSecondButtonAtTheSideOrWithEditingOff) {
  struct Case {
    const char* what;
    std::function<void(InputState&)> press, release;
    bool editing = true;
  } cases[] = {
      {"two fingers",
       [](InputState& in) {
         in.TouchBegin(1, {640, 360});
         in.TouchBegin(2, {700, 300});
       },
       [](InputState& in) {
         in.TouchEnd(1, {640, 360});
         in.TouchEnd(2, {700, 300});
       }},
      {"secondary button",
       [](InputState& in) {
         in.PointerMove({640, 360});
         in.PointerDown(1);
         in.PointerDown(0);
       },
       [](InputState& in) {
         in.PointerUp(0);
         in.PointerUp(1);
       }},
      {"left strip",
       [](InputState& in) {
         in.PointerMove({100, 360});
         in.PointerDown(0);
       },
       [](InputState& in) { in.PointerUp(0); }},
      {"editing off",
       [](InputState& in) {
         in.PointerMove({640, 360});
         in.PointerDown(0);
       },
       [](InputState& in) { in.PointerUp(0); }, false},
  };
  for (const Case& c : cases) {
    painter->EditTerrainEnabled = c.editing;
    c.press(input());
    RunFor(1.0);
    c.release(input());
    Frames(2);
    EXPECT_EQ(painter->PaintSteps, 0) << c.what;
    EXPECT_EQ(painter->ChangedSamples(), 0) << c.what;
  }
  // One finger does paint.
  painter->EditTerrainEnabled = true;
  input().TouchBegin(1, {640, 360});
  RunFor(0.5);
  input().TouchEnd(1, {640, 360});
  Frames(1);
  EXPECT_GT(painter->PaintSteps, 0);
}

TEST_F(PainterTest, SavingWritesOneKeyPerChangedSampleAndLoadingBringsTheSameGroundBack) {
  Prefs::SetInt("PlacedObjectsCount-1", 4);
  Prefs::SetFloat("TER2-0-0", 0.5f);    // left by an earlier save; that sample is at its base now
  Prefs::SetFloat("TER1-32-32", 0.7f);  // another terrain's
  painter->LoadHeights();
  painter->ResetHeights();
  for (int i = 0; i < 3; ++i) painter->PaintCircle(kCentre, 0, kCentre);
  painter->SwitchToDownMore();
  painter->PaintCircle(kCentre + 20, 0, kCentre);
  painter->heightmapData[At(kCentre, kCentre + 1)] = kBase;  // painted back to exactly the base
  const std::vector<float> painted = painter->heightmapData;
  painter->SaveHeights();

  EXPECT_EQ(Prefs::Current().TypeOf("TER2-32-32"), PrefType::Float);
  EXPECT_EQ(Prefs::GetFloat("TER2-32-32"), painted[At(32, 32)]);
  EXPECT_EQ(Prefs::GetFloat("TER2-32-44"), painted[At(32, 44)]);  // row 32, column 44
  EXPECT_EQ(Prefs::GetFloat("TER2-32-52"), painted[At(32, 52)]);  // dug below the base
  EXPECT_FALSE(Prefs::HasKey("TER2-32-33"));
  EXPECT_FALSE(Prefs::HasKey("TER2-0-0"));
  int keys = 0;
  for (const PrefEntry& e : Prefs::Current().Entries()) keys += e.Key.starts_with("TER2-");
  EXPECT_EQ(keys, painter->ChangedSamples());
  EXPECT_EQ(Prefs::GetInt("PlacedObjectsCount-1"), 4);
  EXPECT_EQ(Prefs::GetFloat("TER1-32-32"), 0.7f);

  painter = NewPainter();
  EXPECT_EQ(painter->heightmapData, painted);
  EXPECT_EQ(data->heights(), painted);
}

TEST_F(PainterTest, BadStoredHeightsAreNamedInTheLogAndSkipped) {
  // With few keys stored and with more keys than samples: the loader reads them differently.
  for (const int others : {0, 3 * kRes * kRes}) {
    Prefs::DeleteAll();
    for (int k = 0; k < others; ++k) Prefs::SetInt("Other" + std::to_string(k), k);
    Prefs::SetString("TER2-5-5", "abc");
    Prefs::SetFloat("TER2-6-6", std::nanf(""));
    Prefs::SetFloat("TER2-7-7", 2.0f);
    Prefs::SetInt("TER2-8-8", 1);
    Prefs::SetFloat("TER2-9-9", -0.5f);
    Prefs::SetInt("TER2-9-10", 3);
    Prefs::SetFloat("TER2-10-10", 0.3f);
    Prefs::SetFloat("TER2-10-11", 1.0f);
    Log::Clear();
    painter = NewPainter();
    for (const char* key : {"TER2-5-5", "TER2-6-6", "TER2-7-7", "TER2-8-8", "TER2-9-9", "TER2-9-10"})
      EXPECT_EQ(Log::Count(std::string("TerrainPainter skipped ") + key + ":"), 1u) << key << " with " << others;
    EXPECT_EQ(Log::Count("TerrainPainter skipped TER2-8-8: stored int 1"), 1u);
    EXPECT_EQ(Log::Count("TerrainPainter skipped"), 6u);
    EXPECT_FLOAT_EQ(Height(10, 10), 0.3f);
    EXPECT_FLOAT_EQ(Height(10, 11), 1.0f);
    EXPECT_EQ(painter->ChangedSamples(), 2);
    // Skipped, not thrown away: what the player sees decides the next save.
    EXPECT_EQ(Prefs::GetString("TER2-5-5"), "abc");
    EXPECT_EQ(Prefs::GetInt("Other7", -1), others > 7 ? 7 : -1);
  }
}

TEST_F(PainterTest, AStrokeRepaintsTheLayersAroundItAndAResetBringsTheGroundBackAsMade) {
  uint64_t seen = 0;
  for (int i = 0; i < 150; ++i) {
    seen = data->alphamapsVersion();
    const TerrainRegion r = painter->PaintCircle(kCentre, 0, kCentre);
    painter->AutoPaintTexture(r);
  }
  TerrainRegion repainted;  // by the last step
  ASSERT_TRUE(data->AlphamapsChangedSince(seen, repainted));
  EXPECT_GE(repainted.xMin, kCentre - 16);
  EXPECT_LE(repainted.xMax, kCentre + 16);
  auto weight = [&](int row, int column, int layer) { return data->alphamaps()[At(row, column) * 3 + layer]; };
  // 1.5 units up over one sample: the hill's side is earth, its top grass, and the ballast
  // strip under it is gone; away from the hill everything is as it was made.
  EXPECT_GT(weight(kCentre, kCentre + 12, 1), 0.5f);
  EXPECT_GT(weight(kCentre + 3, kCentre, 0), 0.99f);
  EXPECT_LT(weight(kBallastRow, kCentre, 2), 0.01f);
  EXPECT_EQ(weight(kBallastRow, 5, 2), 1.0f);
  EXPECT_EQ(weight(5, 5, 0), original[At(5, 5) * 3]);

  painter->ResetHeights();
  EXPECT_EQ(painter->ChangedSamples(), 0);
  EXPECT_EQ(data->alphamaps(), original);
}

TEST(TerrainPainterKeys, OnlyKeysOfTheStoredFormAreHeightKeys) {
  EXPECT_EQ(TerrainPainter::Key(2, 10, 37), "TER2-10-37");
  const std::pair<const char*, bool> cases[] = {{"TER2-10-37", true},   {"TER1-0-0", true},  {"TER2-10", false},
                                                {"TER2-10-37x", false}, {"TERRAIN", false},  {"TerrainID-0", false},
                                                {"TER-1-2", false},     {"TER2--1-3", false}};
  for (const auto& [key, is] : cases) EXPECT_EQ(TerrainPainter::IsHeightKey(key), is) << key;
  auto store = PrefStore::InMemory();
  Prefs::Use(store.get());
  Prefs::SetFloat("TER2-10-37", 0.3f);
  Prefs::SetFloat("TER4-600-600", 0.3f);
  Prefs::SetInt("TerrainID-0", 1);
  TerrainPainter::DeleteAllStoredHeights();
  EXPECT_FALSE(Prefs::HasKey("TER2-10-37"));
  EXPECT_FALSE(Prefs::HasKey("TER4-600-600"));
  EXPECT_TRUE(Prefs::HasKey("TerrainID-0"));
  Prefs::Use(nullptr);
}

}  // namespace
}  // namespace fp::testing
