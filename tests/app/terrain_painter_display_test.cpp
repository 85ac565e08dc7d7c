// Painted ground as the player sees it: on the green hills of the second track, a hill raised with
// the brush shows bare earth on its sides where there was grass, and the brush's ring lies on the
// ground under the pointer while terrain editing is on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Pixels of a rectangle (pixels from the top left) that pass a test of their colour.
template <class Test>
double FractionOf(const unsigned char* px, int w, int left, int top, int right, int bottom, Test test) {
  long hits = 0, n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++n) {
      const unsigned char* c = px + (static_cast<size_t>(y) * w + x) * 3;
      hits += test(c[0], c[1], c[2]);
    }
  return n ? static_cast<double>(hits) / static_cast<double>(n) : 0.0;
}

TEST(TerrainPainterPictures, ARaisedHillHasEarthSidesAndTheRingFollowsThePointer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("painter-shots");
  std::ostringstream script;
  // A slow shrinking circle around one spot, as a hand would paint a hill, ten seconds long.
  script << "0.3 scroll -40\n0.5 click TerrainEditButton\n1.0 pointer move 900 500\n1.1 pointer down 900 500\n";
  for (double t = 1.2; t < 12.0; t += 0.1) {
    const double r = 30.0 * (1.0 - (t - 1.2) / 11.0), a = t * 1.5;
    script << t << " pointer move " << 900 + static_cast<int>(r * std::cos(a)) << ' '
           << 500 + static_cast<int>(0.7 * r * std::sin(a)) << '\n';
  }
  script << "12.0 pointer up 900 500\n12.2 pointer move 640 300\n";
  std::ofstream(dir / "script.txt") << script.str();
  const auto r = RunFootplate({"--set-pref", "TrackRequested", "int", "1", "--headless", "--scene", "CustomEnvironment",
                               "--seconds", "13", "--data-dir", dir.string(), "--script", (dir / "script.txt").string(),
                               "--screenshot", "0.4:" + (dir / "before.png").string(), "--screenshot",
                               "12.8:" + (dir / "after.png").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  double earth[2] = {}, ring[2] = {};
  const char* shots[] = {"before.png", "after.png"};
  for (int i = 0; i < 2; ++i) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / shots[i]).c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shots[i] << ": " << stbi_failure_reason();
    ASSERT_EQ(w, 1280);
    // The near side of the painted spot (900, 220 from the top), on the open field beyond the line:
    // grass is far greener than red, earth blended into it much less so.
    earth[i] = FractionOf(px, w, 720, 235, 1090, 290, [](int r, int g, int) { return g < r + 30; });
    // The ring is drawn in its own bright green, unlit.
    ring[i] = FractionOf(px, w, 130, 100, 1150, 620, [](int r, int g, int b) { return g > 200 && r < 140 && b < 140; });
    stbi_image_free(px);
  }
  EXPECT_LT(earth[0], 0.02) << "grass before";
  EXPECT_GT(earth[1], 0.15) << "the hill's sides are earth";
  // Before editing only a signal's green lamp along the line shows that green, a pixel or two.
  EXPECT_LT(ring[0], 1e-4) << "no ring before terrain editing";
  EXPECT_GT(ring[1], ring[0] + 0.001) << "the ring lies under the pointer";
}

}  // namespace
}  // namespace fp
