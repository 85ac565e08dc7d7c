// Each level renders as a scene: sky above, ground below, not a blank frame; and every view of
// every kind of engine shows a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Mean colour of a horizontal band of the picture (fractions of the height from the top).
Rgb Band(const unsigned char* px, int w, int h, double top, double bottom) {
  Rgb sum;
  int n = 0;
  for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y)
    for (int x = 0; x < w; x += 4) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      sum.r += p[0];
      sum.g += p[1];
      sum.b += p[2];
      ++n;
    }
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
  const double contrast = std::abs(sky.b - ground.b) + std::abs(sky.g - ground.g);
  EXPECT_GT(contrast, 40) << "not one flat colour";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScreenshotTest, ::testing::Values("EnglishCountry", "BendySandBox"));

// How much a rectangle of the picture varies: the standard deviation of its brightness. A view
// from inside a body, or one that no camera draws, is one flat colour there.
double Spread(const unsigned char* px, int w, int x0, int y0, int x1, int y1) {
  double sum = 0, squares = 0;
  int n = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      const double v = (p[0] + p[1] + p[2]) / 3.0;
      sum += v;
      squares += v * v;
      ++n;
    }
  const double mean = sum / n;
  return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

struct EngineKind {
  const char* kind;
  const char* scene;
  int storedEngine;  // one less than the engine shown; -1: the scene's own
};

void PrintTo(const EngineKind& k, std::ostream* os) { *os << k.kind; }

class ViewCycleScreenshotTest : public ::testing::TestWithParam<EngineKind> {};

// The camera button steps through every view and back outside; each view is shot a moment after
// its press, and the trackside view once more as the train runs past it. The middle of the
// frame, clear of the controls, must show a picture in every one.
TEST_P(ViewCycleScreenshotTest, EveryViewShowsAPicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const EngineKind k = GetParam();
  const auto dir = FreshDataDir(std::string("views-shot-") + k.kind);
  std::ostringstream script;
  std::vector<std::string> args = {"--headless", "--scene", k.scene, "--seconds", "17", "--data-dir", dir.string(),
                                   "--set-pref", "RenderScale", "string", "1"};
  if (k.storedEngine >= 0) args.insert(args.end(), {"--set-pref", "SelectedEngine", "int", std::to_string(k.storedEngine)});
  std::vector<std::pair<std::string, std::filesystem::path>> shots = {{"start", dir / "start.png"}};
  args.insert(args.end(), {"--screenshot", "0.8:" + shots.back().second.string()});
  for (int press = 1; press <= 7; ++press) {
    const double at = 2.0 * press - 1.0;
    script << at - 0.1 << " pointer move " << 600 + 10 * (press % 2) << " 300\n" << at << " click CameraButton\n";
    shots.emplace_back("press " + std::to_string(press), dir / ("press" + std::to_string(press) + ".png"));
    args.insert(args.end(), {"--screenshot", std::to_string(at + 0.9) + ":" + shots.back().second.string()});
  }
  // The trackside view again, held while the train comes up to it and runs by.
  script << "15.9 pointer move 600 300\n16.0 click CameraButton\n";
  std::ofstream(dir / "script.txt") << script.str();
  args.insert(args.end(), {"--script", (dir / "script.txt").string()});
  const auto r = RunFootplate(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const auto& [name, png] : shots) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << k.kind << " " << name << ": " << stbi_failure_reason();
    const double spread = Spread(px, w, 420, 280, 1060, 580);
    stbi_image_free(px);
    EXPECT_GT(spread, 4.0) << k.kind << ", " << name << ": a flat frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewCycleScreenshotTest,
                         ::testing::Values(EngineKind{"steam", "EnglishCountry", -1}, EngineKind{"diesel", "BendySandBox", -1},
                                           EngineKind{"electric", "EnglishCountry", 38}, EngineKind{"highSpeed", "Japan", 62},
                                           EngineKind{"handCar", "FarmLand", 61}, EngineKind{"subway", "Subway", -1},
                                           EngineKind{"metroInTheCity", "City", 18}, EngineKind{"toy", "KidsScene", -1}),
                         [](const ::testing::TestParamInfo<EngineKind>& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace fp
