/*
 * Checks terrain height and layer-weight storage against values worked out by hand. Heights go in
 * as fractions of the map's height and come back as those fractions from block reads, or scaled by
 * that height from the per-sample and interpolated queries. The weight tests derive from the
 * height fixture and add a weight map with three layers to the same data. The texturer reads
 * heights from that data and writes weights back into it, so a test that shapes the ground does so
 * before applying the rules.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "platform/terrain/terrain_data.h"
#include "platform/terrain/terrain_texturer.h"
#include "tests/support/headless_world.h"

namespace fp::testing {
namespace {

class TerrainDataTest : public WorldTest {
 protected:
  // The cell sizes differ along x and z and the height is not 1, so swapped axes or a forgotten
  // height scale change the numbers the tests compare.
  TerrainData data{17, {160.0f, 50.0f, 320.0f}};  // cells of 10 × 20
};

TEST_F(TerrainDataTest, BlocksAreRowMajorZThenX) {
  // Three rows (z) of two samples (x) at x = 3, z = 1.
  const std::vector<float> block{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  data.SetHeights(3, 1, 2, 3, block);
  for (int z = 0; z < 3; ++z)
    for (int x = 0; x < 2; ++x) EXPECT_FLOAT_EQ(data.GetHeight(3 + x, 1 + z), block[z * 2 + x] * 50.0f);
  EXPECT_EQ(data.GetHeights(3, 1, 2, 3), block);
  EXPECT_FLOAT_EQ(data.GetHeight(2, 1), 0.0f);
  // Raw storage holds one run of 17 samples per z, so sample (3, 1) sits at index 20 and holds the
  // fraction 0.1, not the 5 units GetHeight gives.
  EXPECT_FLOAT_EQ(data.heights()[1 * 17 + 3], 0.1f);
}

TEST_F(TerrainDataTest, BadBlocksAreRefusedWithAWarningAndValuesAreClamped) {
  const std::vector<float> four(4, 0.5f);
  // This block needs columns 16 and 17, but the last column is 16. The next call needs 2 * 3 = 6
  // values and gets four.
  data.SetHeights(16, 0, 2, 2, four);
  data.SetHeights(0, 0, 2, 3, four);
  EXPECT_TRUE(data.GetHeights(-1, 0, 2, 2).empty());
  EXPECT_EQ(Log::Count("TerrainData.SetHeights refused"), 2u);
  EXPECT_EQ(Log::Count("TerrainData.GetHeights refused"), 1u);
  const uint64_t version = data.heightsVersion();
  EXPECT_EQ(data.heightsVersion(), version);
  const std::vector<float> wild{-1.0f, 2.0f};
  // Out-of-range values do not refuse the block: -1 is stored as 0 and 2 as 1.
  data.SetHeights(0, 0, 2, 1, wild);
  EXPECT_EQ(data.GetHeights(0, 0, 2, 1), (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(TerrainDataTest, InterpolationFollowsTheCellTriangles) {
  // One raised corner (x+1, z+1): the triangle (x, z)(x+1, z)(x, z+1) stays flat.
  const std::vector<float> one{1.0f};
  // Sample (5, 5) is the far corner of cell (4, 4). Past the diagonal tx + tz = 1 the height is 50
  // * (tx + tz - 1), so (0.6, 0.6) gives 10 and (0.9, 0.5) gives 20. A bilinear blend would give
  // 18 and 22.5.
  data.SetHeights(5, 5, 1, 1, one);
  const float cell = 1.0f / 16.0f;
  struct Case {
    float tx, tz, expected;  // inside cell (4, 4), as fractions of the cell
  } cases[] = {{0.0f, 0.0f, 0.0f},  {1.0f, 1.0f, 50.0f}, {0.4f, 0.4f, 0.0f},
               {0.6f, 0.6f, 10.0f}, {0.9f, 0.5f, 20.0f}, {0.5f, 0.5f, 0.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(data.GetInterpolatedHeight((4 + c.tx) * cell, (4 + c.tz) * cell), c.expected, 1e-3f)
        << c.tx << ", " << c.tz;
}

TEST_F(TerrainDataTest, NormalsAndSteepnessFollowTheSlope) {
  // A ramp rising along X by 50 over 160: 17.35 degrees.
  std::vector<float> ramp(17 * 17);
  for (int z = 0; z < 17; ++z)
    for (int x = 0; x < 17; ++x) ramp[z * 17 + x] = x / 16.0f;
  data.SetHeights(0, 0, 17, 17, ramp);
  const Vector3 n = data.GetInterpolatedNormal(0.5f, 0.5f);
  EXPECT_LT(n.x, 0.0f);  // faces back down the ramp
  EXPECT_NEAR(n.z, 0.0f, 1e-5f);
  EXPECT_NEAR(data.GetSteepness(0.3f, 0.7f), std::atan(50.0f / 160.0f) * Mathf::Rad2Deg, 0.01f);
}

TEST_F(TerrainDataTest, ChangeLogNamesTheBlocksWrittenSinceAVersion) {
  const uint64_t v0 = data.heightsVersion();
  data.SetHeights(2, 3, 2, 2, std::vector<float>(4, 0.5f));
  const uint64_t v1 = data.heightsVersion();
  data.SetHeights(8, 1, 1, 1, std::vector<float>(1, 0.5f));
  TerrainRegion r;
  // Bounds are inclusive and merge both writes: x 2..3, z 3..4 together with the single sample (8,
  // 1) gives x 2..8, z 1..4.
  ASSERT_TRUE(data.HeightsChangedSince(v0, r));
  EXPECT_EQ(r.xMin, 2);
  EXPECT_EQ(r.zMin, 1);
  EXPECT_EQ(r.xMax, 8);
  EXPECT_EQ(r.zMax, 4);
  ASSERT_TRUE(data.HeightsChangedSince(v1, r));
  EXPECT_EQ(r.xMin, 8);
  EXPECT_EQ(r.xMax, 8);
  // True means the log can answer for that version, not that something changed; a caller that is
  // up to date gets an empty region.
  ASSERT_TRUE(data.HeightsChangedSince(data.heightsVersion(), r));
  EXPECT_TRUE(r.empty());
  // A resize is the whole map: nobody catches up block by block.
  data.SetHeightmapResolution(33);
  EXPECT_FALSE(data.HeightsChangedSince(v1, r));
}

TEST_F(TerrainDataTest, ResizingKeepsTheLandscape) {
  std::vector<float> ramp(17 * 17);
  for (int z = 0; z < 17; ++z)
    for (int x = 0; x < 17; ++x) ramp[z * 17 + x] = x / 16.0f;
  data.SetHeights(0, 0, 17, 17, ramp);
  data.SetHeightmapResolution(33);
  ASSERT_EQ(data.heights().size(), 33u * 33u);
  // Going from 17 to 33 samples puts a new one midway between each old pair. On a straight ramp it
  // falls on the line, so the height at 0.6 is still 30.
  for (float n : {0.0f, 0.25f, 0.6f, 1.0f}) EXPECT_NEAR(data.GetInterpolatedHeight(n, 0.5f), n * 50.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Layers and weights

class AlphamapTest : public TerrainDataTest {
 protected:
  AlphamapTest() {
    data.SetAlphamapResolution(9);
    data.SetTerrainLayers({TerrainLayer{.name = "Grass"}, TerrainLayer{.name = "Rock"}, TerrainLayer{.name = "Snow"}});
  }
  // One texel's weights, one value per layer in layer order.
  std::vector<float> Texel(int x, int z) { return data.GetAlphamaps(x, z, 1, 1); }
};

TEST_F(AlphamapTest, StartsAllFirstLayerAndWritesAreNormalised) {
  EXPECT_EQ(Texel(4, 4), (std::vector<float>{1, 0, 0}));
  // The first texel is divided by its sum: {2, 2, 0} over 4 gives {0.5, 0.5, 0}.
  data.SetAlphamaps(1, 2, 2, 1, std::vector<float>{2, 2, 0, 0, 0, 0});
  EXPECT_EQ(Texel(1, 2), (std::vector<float>{0.5f, 0.5f, 0}));
  EXPECT_EQ(Texel(2, 2), (std::vector<float>{1, 0, 0}));    // all zero: the first layer
  data.SetAlphamaps(0, 0, 1, 1, std::vector<float>{1, 0});  // wrong count
  EXPECT_EQ(Log::Count("TerrainData.SetAlphamaps refused"), 1u);
}

TEST_F(AlphamapTest, AddingALayerKeepsTheWeightsOfTheOthers) {
  data.SetAlphamaps(3, 3, 1, 1, std::vector<float>{0.25f, 0.75f, 0});
  auto layers = data.terrainLayers();
  layers.push_back(TerrainLayer{.name = "Sand"});
  // The new layer enters with weight 0, so the old weights still sum to 1 without rescaling.
  data.SetTerrainLayers(layers);
  EXPECT_EQ(Texel(3, 3), (std::vector<float>{0.25f, 0.75f, 0, 0}));
}

TEST_F(AlphamapTest, TexturerPaintsByHeightAndSlope) {
  // Flat low ground on the left half, a steep wall in the middle, a high plateau on the right.
  std::vector<float> h(17 * 17);
  // Column 8 stands at 25 between ground at 0 and 50, a rise of 25 over each 10-unit cell, about
  // 68 degrees.
  for (int z = 0; z < 17; ++z)
    for (int x = 0; x < 17; ++x) h[z * 17 + x] = x < 8 ? 0.0f : (x == 8 ? 0.5f : 1.0f);
  data.SetHeights(0, 0, 17, 17, h);
  TerrainTexturer t;
  t.rules = {
      {.layer = 0, .maxHeight = 20.0f, .maxSlope = 30.0f},
      {.layer = 1, .minSlope = 40.0f, .slopeBlend = 5.0f},
      {.layer = 2, .minHeight = 45.0f, .maxSlope = 30.0f, .blend = 5.0f},
  };
  t.Apply(data);
  const std::vector<float> low = Texel(1, 4), wall = Texel(4, 4), high = Texel(8, 4);
  EXPECT_NEAR(low[0], 1.0f, 1e-5f);
  EXPECT_GT(wall[1], 0.99f);
  EXPECT_NEAR(high[2], 1.0f, 1e-5f);
  for (int z = 0; z < 9; ++z)
    for (int x = 0; x < 9; ++x) {
      const auto w = Texel(x, z);
      EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-5f);
    }
}

TEST_F(AlphamapTest, TexturerFallsBackToTheFirstRulesLayerWhereNoRuleReaches) {
  TerrainTexturer t;
  // The map is at most 50 high, so neither rule can match. Layer 2 is used because its rule comes
  // first in the list, not because of its index.
  t.rules = {{.layer = 2, .minHeight = 100.0f}, {.layer = 1, .minHeight = 200.0f}};
  t.Apply(data, 2, 2, 3, 3);
  EXPECT_EQ(Texel(3, 3), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(Texel(0, 0), (std::vector<float>{1, 0, 0}));  // outside the block: untouched
}

}  // namespace
}  // namespace fp::testing
