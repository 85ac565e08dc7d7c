// Math helpers: random ranges, noise, colours and rectangles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace fp {
namespace {

// In 10000 draws from four values, missing one is practically impossible, so a set of size 4 shows
// that 0 to 3 all occur. Of 200000 floats about 20 should lie above 0.9999, which makes the last
// check just as sure.
TEST(RandomTest, IntRangeExcludesUpperBoundAndFloatRangeIncludesIt) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) {
    const int v = r.Range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range answers its lower end";
  // Start the wrong way round, so that the first draw replaces both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const float f = r.value();
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_GT(hi, 0.9999f);
}

TEST(RandomTest, SameSeedSameStream) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // Two different seeds may agree on single draws, so one difference in the hundred is enough.
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(NoiseTest, PerlinIsSmoothBoundedAndRepeatable) {
  float prev = PerlinNoise(0.0f, 0.5f);
  // Walks along x in steps of 0.01 at a fixed y; a jump at a cell border would break the limit of
  // 0.05 between neighbours.
  for (int i = 1; i < 1000; ++i) {
    const float x = static_cast<float>(i) * 0.01f;
    const float v = PerlinNoise(x, 0.5f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    EXPECT_LT(std::fabs(v - prev), 0.05f) << "at " << x;
    prev = v;
  }
  EXPECT_EQ(PerlinNoise(3.7f, 1.2f), PerlinNoise(3.7f, 1.2f));
  // At whole coordinates the raw noise is 0, which lands in the middle of the 0 to 1 range.
  EXPECT_FLOAT_EQ(PerlinNoise(2.0f, 3.0f), 0.5f) << "zero at lattice points";
}

// The level generator places trees and fences on the ground this noise makes, from its own copy
// of the permutation: a change to one alone would float them or bury them.
TEST(NoiseTest, TheLevelGeneratorHasTheSamePermutation) {
  const auto script =
      std::filesystem::path(FOOTPLATE_SOURCE_DATA_DIR).parent_path() / "tools" / "levelgen" / "levelgen.py";
  std::ifstream in(script);
  ASSERT_TRUE(in) << script;
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  const size_t start = source.find("_PERM = [");
  ASSERT_NE(start, std::string::npos) << "no _PERM list in " << script;
  const size_t end = source.find(']', start);
  ASSERT_NE(end, std::string::npos);
  // Skips the 9 characters of `_PERM = [` and stops before the bracket. Since stoi passes over
  // blanks and line breaks but throws on a piece without digits, the Python list must hold plain
  // numbers and commas.
  std::stringstream list(source.substr(start + 9, end - start - 9));
  std::vector<int> copy;
  for (std::string item; std::getline(list, item, ',');) copy.push_back(std::stoi(item));
  const auto& perm = NoisePermutation();
  ASSERT_EQ(copy.size(), perm.size());
  for (size_t i = 0; i < perm.size(); ++i) EXPECT_EQ(copy[i], perm[i]) << "entry " << i;
}

// Lerp holds its factor to 1, so 1.5 gives 10. DeltaAngle goes the short way across 360, from 350
// to 10 in 20 degrees. Halves round to the even neighbour: 2.5 to 2, 3.5 to 4.
TEST(MathfTest, ClampLerpAndAngles) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Mathf::Clamp(-3, 0, 10), 0);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
}

// 0.5 times 255 is 127.5, which rounds up to 128; on the way back 51 / 255 is 0.2.
TEST(ColorTest, ByteConversionRoundsAndClamps) {
  const Color32 c(Color{1.2f, 0.5f, -1.0f, 1.0f});
  EXPECT_EQ(c, Color32(255, 128, 0, 255));
  const Color back = Color32(255, 0, 51, 255);
  EXPECT_FLOAT_EQ(back.b, 0.2f);
}

TEST(RectTest, ContainsExcludesMaxEdges) {
  const Rect r(0, 0, 10, 5);
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_FALSE(r.Contains({10, 2}));
  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 3, 3)));
  // The two share just the edge at x = 10, which does not count as overlap.
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 3, 3)));
}

}  // namespace
}  // namespace fp
