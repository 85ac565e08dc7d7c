// Each level renders as a scene: sky above, ground below, not a blank frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Runs each level, loads the picture it wrote and compares the average colour of the top band with
// that of the bottom band. The checks ask only for a bluish top, a bottom greener than it is blue,
// and a clear gap between the two. Without a display the test skips.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Mean colour of a horizontal band of the picture (fractions of the height from the top).
Rgb Band(const unsigned char* px, int w, int h, double top, double bottom) {
  Rgb sum;
  int n = 0;
  for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y)
    for (int x = 0; x < w; x += 4) {
      // Three bytes a pixel, matching the 3 asked of stbi_load whatever the file holds. The cast
      // makes the whole offset size_t arithmetic.
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
      ++n;
    }
  // The band must cover at least one row, as n is the divisor: for 720 rows, 0 to 0.15 reads rows
  // 0 to 107.
  return {sum.r / n, sum.g / n, sum.b / n};
}

class LevelScreenshotTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelScreenshotTest, SkyAboveGroundBelow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir(std::string("shot-") + GetParam());
  const auto png = dir / "frame.png";
  const auto r = RunFootplate({"--headless", "--scene", GetParam(), "--seconds", "1.5", "--data-dir", dir.string(),
                               "--screenshot", "1:" + png.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  const Rgb sky = Band(px, w, h, 0.0, 0.15);
  const Rgb ground = Band(px, w, h, 0.85, 1.0);
  stbi_image_free(px);
  EXPECT_GT(sky.b, sky.r) << "the top of the frame is sky";
  EXPECT_GT(sky.b, 100);
  EXPECT_GT(ground.g, ground.b) << "the bottom of the frame is ground";
  // Green and blue gaps add up, so a frame of one colour gives 0.
  const double contrast = std::abs(sky.b - ground.b) + std::abs(sky.g - ground.g);
  EXPECT_GT(contrast, 40) << "not one flat colour";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScreenshotTest, ::testing::Values("EnglishCountry", "BendySandBox"));

}  // namespace
}  // namespace fp
