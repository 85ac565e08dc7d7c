// The surfaces the game paints for itself: each picture tiles without a seam, shows its pattern at
// the period its real size gives, and is made once and shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/surface_textures.h"

namespace fp {
namespace {

std::vector<double> Luma(const Texture2D& t, int channel = -1) {
  std::vector<double> l(t.pixels().size());
  for (size_t i = 0; i < l.size(); ++i) {
    const Color32 c = t.pixels()[i];
    l[i] = channel == 0   ? c.r
           : channel == 1 ? c.g
           : channel == 2 ? c.b
           : channel == 3 ? c.a
                          : 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  }
  return l;
}

// How alike the picture is to itself moved by (dx, dy) texels, wrapping round: 1 the same, about 0
// unrelated (the correlation of the two). What does not change along the move is left out (each
// row's mean for a move along the rows, each column's for one along the columns): the mortar
// between two courses is the same whichever way it is moved along them.
double SelfLikeness(const std::vector<double>& l, int n, int dx, int dy) {
  std::vector<double> d(l);
  for (int i = 0; i < n; ++i) {
    double mean = 0;
    for (int j = 0; j < n; ++j) mean += dy == 0 ? l[static_cast<size_t>(i) * n + j] : l[static_cast<size_t>(j) * n + i];
    mean /= n;
    for (int j = 0; j < n; ++j)
      (dy == 0 ? d[static_cast<size_t>(i) * n + j] : d[static_cast<size_t>(j) * n + i]) -= mean;
  }
  double same = 0, spread = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double a = d[static_cast<size_t>(y) * n + x];
      same += a * d[static_cast<size_t>((y + dy) % n) * n + (x + dx) % n];
      spread += a * a;
    }
  return spread > 0 ? same / spread : 0.0;
}

// The mean step in brightness from one column (or row) to the next: the largest inside the
// picture, and the one across its edge, where it meets its next repeat.
struct Steps {
  double largestInside = 0, acrossEdge = 0;
};
Steps ColumnSteps(const std::vector<double>& l, int n, bool rows) {
  auto at = [&](int i, int j) { return rows ? l[static_cast<size_t>(i) * n + j] : l[static_cast<size_t>(j) * n + i]; };
  auto step = [&](int a, int b) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += std::abs(at(a, j) - at(b, j));
    return sum / n;
  };
  Steps s;
  for (int i = 0; i + 1 < n; ++i) s.largestInside = std::max(s.largestInside, step(i, i + 1));
  s.acrossEdge = step(n - 1, 0);
  return s;
}

class SurfaceTextureTest : public ::testing::TestWithParam<int> {};

TEST_P(SurfaceTextureTest, TilesWithoutASeamAndShowsItsPatternAtItsPeriod) {
  const Surface s = static_cast<Surface>(GetParam());
  const SurfaceLook& look = LookOf(s);
  const Texture2D& t = *SurfaceTexture(s);
  const int n = t.width();
  ASSERT_EQ(n, look.texels);
  ASSERT_EQ(t.height(), n);
  EXPECT_EQ(t.wrapMode, TextureWrapMode::Repeat);
  const std::vector<double> l = Luma(t);
  double mean = 0, spread = 0;
  for (double v : l) mean += v;
  mean /= static_cast<double>(l.size());
  for (double v : l) spread += (v - mean) * (v - mean);
  spread = std::sqrt(spread / static_cast<double>(l.size()));
  EXPECT_GT(spread, 3.0) << look.name << " varies within itself";
  EXPECT_GT(mean, 150.0) << look.name << " is close to white, so that its material's colour is what shows";
  // Where the picture meets its own repeat the step is no bigger than anywhere inside it (a seam
  // would be).
  for (bool rows : {false, true}) {
    const Steps st = ColumnSteps(l, n, rows);
    EXPECT_LE(st.acrossEdge, st.largestInside + 1.0) << look.name << (rows ? " rows" : " columns");
  }
  // A regular pattern repeats at its period and not half way there.
  if (look.periodU > 0) {
    EXPECT_GT(SelfLikeness(l, n, look.periodU, 0), 0.5) << look.name;
    EXPECT_LT(SelfLikeness(l, n, look.periodU / 2, 0), SelfLikeness(l, n, look.periodU, 0) - 0.3) << look.name;
  }
  if (look.periodV > 0) {
    EXPECT_GT(SelfLikeness(l, n, 0, look.periodV), 0.5) << look.name;
    EXPECT_LT(SelfLikeness(l, n, 0, look.periodV / 2), SelfLikeness(l, n, 0, look.periodV) - 0.3) << look.name;
  }
  // The irregular ones do not repeat within themselves: nothing like a tile shows at a quarter.
  if (look.periodU == 0 && look.periodV == 0) {
    EXPECT_LT(SelfLikeness(l, n, n / 4, 0), 0.5) << look.name;
    EXPECT_LT(SelfLikeness(l, n, 0, n / 4), 0.5) << look.name;
  }
}

INSTANTIATE_TEST_SUITE_P(EverySurface, SurfaceTextureTest, ::testing::Range(0, kSurfaceCount),
                         [](const auto& info) { return std::string(LookOf(static_cast<Surface>(info.param)).name); });

// Real sizes of the patterns that show a surface for what it is.
TEST(SurfaceLookTest, PatternsRepeatAtTheirRealSize) {
  struct Case {
    Surface surface;
    bool alongV;
    float metres;
  };
  const Case cases[] = {
      {Surface::Brick, true, 0.075f},   // a course with its mortar
      {Surface::Brick, false, 0.225f},  // a brick's length and a joint
      {Surface::Wood, true, 0.15f},     // a plank's width
      {Surface::CorrugatedMetal, false, 0.076f},
      {Surface::Glass, false, 0.6f},        // a pane
      {Surface::Concrete, true, 1.2f},      // a cast panel
      {Surface::PaddyWater, false, 0.25f},  // rice shoots in their rows
  };
  for (const Case& c : cases) {
    const SurfaceLook& look = LookOf(c.surface);
    const int period = c.alongV ? look.periodV : look.periodU;
    EXPECT_NEAR(look.size * static_cast<float>(period) / static_cast<float>(look.texels), c.metres, 0.005f)
        << look.name;
  }
}

TEST(SurfaceLookTest, PicturesAreMadeOnceSharedAndNamedMaterialsLayThemAtTheirSize) {
  EXPECT_EQ(SurfaceTexture(Surface::Brick).get(), SurfaceTexture(Surface::Brick).get());
  const auto a = SurfaceMaterial(Surface::Brick, Color(0.6f, 0.3f, 0.2f), "Walls");
  const auto b = SurfaceMaterial(Surface::Brick, Color(0.8f, 0.8f, 0.7f), "Mill");
  EXPECT_EQ(a->mainTexture.get(), b->mainTexture.get()) << "one picture for every material of the surface";
  EXPECT_NE(a->id(), b->id());
  EXPECT_EQ(a->mapping, TextureMapping::World);
  EXPECT_FLOAT_EQ(a->textureSize, LookOf(Surface::Brick).size);
  EXPECT_EQ(a->name, "Walls");
  EXPECT_EQ(SurfaceMaterial(Surface::Grass, Color::white(), "G")->mapping, TextureMapping::Ground);
  EXPECT_GT(SurfaceMaterial(Surface::Glass, Color::white(), "W")->nightEmissionColor.r, 0.2f)
      << "windows light up at night";
  EXPECT_TRUE(WaterMaterial(Color::white(), "Pond")->water);
  Surface s;
  ASSERT_TRUE(SurfaceNamed("PaddyWater", s));
  EXPECT_EQ(s, Surface::PaddyWater);
  EXPECT_FALSE(SurfaceNamed("Marzipan", s));
}

TEST(GroundDetailTest, EachChannelIsItsOwnGroundAboutOneHalf) {
  const Texture2D& t = *GroundDetailTexture();
  const int n = t.width();
  std::vector<std::vector<double>> channels;
  for (int ch = 0; ch < 4; ++ch) {
    channels.push_back(Luma(t, ch));
    double mean = 0;
    for (double v : channels.back()) mean += v;
    mean /= static_cast<double>(n) * n;
    EXPECT_NEAR(mean, 127.5, 12.0) << "channel " << ch;
  }
  // Grass, soil, rock and sand differ from each other.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      double same = 0;
      for (size_t i = 0; i < channels[a].size(); ++i) same += std::abs(channels[a][i] - channels[b][i]);
      EXPECT_GT(same / static_cast<double>(channels[a].size()), 5.0) << a << " and " << b;
    }
}

}  // namespace
}  // namespace fp
