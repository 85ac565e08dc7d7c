// The phones' renderer, run here in a real OpenGL ES 3.0 context: a level plays on it as on the
// desktop path, and its pictures show the same scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

struct DriveResult {
  nlohmann::json state;
  std::vector<unsigned char> pixels;  // RGB, top row first
  int width = 0, height = 0;
};

// A short drive on "EnglishCountry": the slider up, a picture at 3 s, the state at the end.
DriveResult Drive(bool gles) {
  const auto dir = FreshDataDir(gles ? "gles-drive" : "gl-drive");
  std::ofstream(dir / "script.txt") << "0.5 set SpeedSlider 8\n";
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "EnglishCountry",
                                   "--seconds",
                                   "3.5",
                                   "--seed",
                                   "3",
                                   "--clock",
                                   "2026-06-01 12:00:00",
                                   "--data-dir",
                                   dir.string(),
                                   "--script",
                                   (dir / "script.txt").string(),
                                   "--dump-state",
                                   (dir / "state.json").string(),
                                   "--screenshot",
                                   "3:" + (dir / "shot.png").string()};
  if (gles) args.push_back("--gles");
  const auto r = RunFootplate(args);
  DriveResult run;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (r.exitCode != 0) return run;
  std::ifstream in(dir / "state.json");
  run.state = nlohmann::json::parse(in);
  int n = 0;
  unsigned char* px = stbi_load((dir / "shot.png").c_str(), &run.width, &run.height, &n, 3);
  EXPECT_NE(px, nullptr) << stbi_failure_reason();
  if (px) run.pixels.assign(px, px + static_cast<size_t>(run.width) * run.height * 3);
  stbi_image_free(px);
  return run;
}

// Mean brightness of each cell of a 16 x 9 grid over the picture.
std::vector<double> Cells(const DriveResult& run) {
  constexpr int kCols = 16, kRows = 9;
  std::vector<double> cells(kCols * kRows, 0.0);
  std::vector<int> counts(cells.size(), 0);
  for (int y = 0; y < run.height; ++y)
    for (int x = 0; x < run.width; ++x) {
      const size_t cell = static_cast<size_t>(y * kRows / run.height) * kCols + x * kCols / run.width;
      const unsigned char* c = &run.pixels[(static_cast<size_t>(y) * run.width + x) * 3];
      cells[cell] += (c[0] + c[1] + c[2]) / 3.0;
      ++counts[cell];
    }
  for (size_t i = 0; i < cells.size(); ++i) cells[i] /= counts[i];
  return cells;
}

TEST(GlesPath, ALevelPlaysOnOpenGlEsAndLooksAsOnTheDesktop) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const DriveResult es = Drive(true), desktop = Drive(false);
  ASSERT_FALSE(es.pixels.empty());
  ASSERT_FALSE(desktop.pixels.empty());

  const std::string esVersion = es.state["performance"]["glVersion"];
  const std::string desktopVersion = desktop.state["performance"]["glVersion"];
  EXPECT_EQ(esVersion.rfind("OpenGL ES 3", 0), 0u) << esVersion;
  EXPECT_NE(desktopVersion.rfind("OpenGL ES", 0), 0u) << desktopVersion;

  // The game itself ran on it: the train set out and the scene was drawn.
  EXPECT_GT(es.state["train"]["CurrentSpeed"].get<double>(), 0.0);
  EXPECT_EQ(es.state["train"]["CurrentSpeed"], desktop.state["train"]["CurrentSpeed"]);
  EXPECT_GT(es.state["performance"]["drawCalls"].get<int>(), 0);

  // The same frame, cell by cell: sky, ground, train and interface where the desktop has them.
  ASSERT_EQ(es.width, desktop.width);
  ASSERT_EQ(es.height, desktop.height);
  const auto a = Cells(es), b = Cells(desktop);
  double total = 0.0, worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    total += std::abs(a[i] - b[i]);
    worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  EXPECT_LT(total / a.size(), 4.0);
  EXPECT_LT(worst, 30.0);
  // And it is a picture, not a blank: the sky is lighter than the ground below the horizon.
  EXPECT_GT(a[1 * 16 + 8], a[7 * 16 + 12]);
}

}  // namespace
}  // namespace fp
