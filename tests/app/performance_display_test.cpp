// Headless runs with screenshots draw only the frames they save, at every quality level, and
// the picture keeps its structure (sky above, ground below) whichever way edges are smoothed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

class QualityScreenshotTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QualityScreenshotTest, OnlyTheSavedFrameIsDrawnAndItShowsSkyOverGround) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir(std::string("quality-") + GetParam());
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "PerformanceLevel", "string", GetParam()}).exitCode, 0);
  const auto png = dir / "frame.png";
  const auto dump = dir / "state.json";
  // Twenty seconds of game time, one picture: the run must not draw the other 1,199 frames.
  const auto r = RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", "20", "--data-dir", dir.string(),
                               "--screenshot", "1.5:" + png.string(), "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  const nlohmann::json p = nlohmann::json::parse(in).at("performance");
  EXPECT_EQ(p.at("framesDrawn"), 1);
  // A level puts "Very Low" devices on the engine's level 1 (the scene manager's table).
  EXPECT_EQ(p.at("qualityName"), std::string(GetParam()) == "Very Low" ? "Low" : GetParam());
  EXPECT_GT(p.at("triangles").get<int>(), 1000) << "the last frame drawn was the level's";
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  // Mean blue and green of the top and bottom tenth.
  auto band = [&](int y0, int y1, int channel) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; x += 4, ++count) sum += px[(static_cast<size_t>(y) * w + x) * 3 + channel];
    return sum / count;
  };
  const double skyBlue = band(0, h / 10, 2), skyRed = band(0, h / 10, 0);
  const double groundGreen = band(h * 9 / 10, h, 1), groundBlue = band(h * 9 / 10, h, 2);
  stbi_image_free(px);
  EXPECT_GT(skyBlue, skyRed) << "sky at the top";
  EXPECT_GT(groundGreen, groundBlue) << "ground at the bottom";
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityScreenshotTest, ::testing::Values("Very Low", "Medium", "High", "Very High"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace fp
