// Headless runs with screenshots draw only the frames they save, at every quality level, and
// the picture keeps its structure (sky above, ground below) whichever way edges are smoothed;
// a window given a frame time steps by it; a window that changes nothing writes nothing; the
// editor's placed objects are drawn merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "PerformanceLevel", "string", GetParam()}).exitCode,
            0);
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

// A window given a frame time steps the game by it whatever each frame took, so that a benchmark
// draws the same frames on every run; its frame times are still the real ones.
TEST(WindowedFrameTime, EveryFrameStepsTheGameByTheGivenTime) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("windowed-frame-time");
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--scene", "EnglishCountry", "--frames", "30", "--frame-time", "0.1", "--data-dir",
                               dir.string(), "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  const nlohmann::json state = nlohmann::json::parse(in);
  EXPECT_NEAR(state.at("time").get<double>(), 3.0, 1e-4);
  const nlohmann::json& p = state.at("performance");
  EXPECT_GE(p.at("framesDrawn").get<int>(), 29);
  EXPECT_GT(p.at("medianFrameMs").get<double>(), 0.0);
  EXPECT_NE(p.at("medianFrameMs").get<double>(), 100.0) << "the frames' own times are measured";
}

// A window saves what changed about once a second. With the train standing still nothing
// changes: a second run after one that stored everything writes nothing at all, although it
// lasts several of those seconds.
TEST(WindowedSaves, ARunThatChangesNothingWritesNothing) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("windowed-saves");
  const auto dump = dir / "state.json";
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "StartStopped", "string", "True"}).exitCode, 0);
  auto run = [&] {
    const auto started = std::chrono::steady_clock::now();
    const auto r = RunFootplate({"--scene", "EnglishCountry", "--frames", "150", "--frame-time", "0.05", "--data-dir",
                                 dir.string(), "--dump-state", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    nlohmann::json prefs = nlohmann::json::parse(in).at("prefs");
    prefs["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return prefs;
  };
  run();
  const nlohmann::json second = run();
  ASSERT_GT(second.at("wallSeconds").get<double>(), 2.0) << "long enough for saves to come due";
  EXPECT_EQ(second.at("saves"), 0) << second.dump();
  EXPECT_EQ(second.at("keysSaved"), 0);
  EXPECT_EQ(second.at("unsavedChanges"), 0) << "nor is anything left for the exit";
}

// The editor draws what the player placed merged by patches of ground: three hundred objects
// in view cost a few draws more than none (each drawn by itself, they cost four hundred), and
// they are all there in the picture.
TEST(EditorDrawCalls, PlacedObjectsCostAFewDrawsNotOneEach) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto run = [](int count) {
    const auto dir = FreshDataDir("editor-draws-" + std::to_string(count));
    std::vector<std::string> args = {"--data-dir",           dir.string(), "--set-pref",
                                     "PlacedObjectsCount-0", "int",        std::to_string(count)};
    for (int i = 0; i < count; ++i) {
      // A block of 20 by 15 round the view's focus on track 0, every catalogue entry in turn.
      const std::string at = std::to_string(-150.6f + static_cast<float>(i % 20 - 10) * 4.0f) + ",0," +
                             std::to_string(-222.0f + static_cast<float>(i / 20 - 7) * 4.0f);
      const std::string n = std::to_string(i) + "-0";
      args.insert(args.end(), {"--set-pref", "PlacedObjectsPosition" + n, "string", at, "--set-pref",
                               "PlacedObjectsIndex" + n, "int", std::to_string(i % 36)});
    }
    EXPECT_EQ(RunFootplate(args).exitCode, 0);
    const auto dump = dir / "state.json";
    const auto r =
        RunFootplate({"--headless", "--scene", "CustomEnvironment", "--seconds", "0.5", "--data-dir", dir.string(),
                      "--screenshot", "0.3:" + (dir / "frame.png").string(), "--dump-state", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    return nlohmann::json::parse(in);
  };
  const nlohmann::json none = run(0), many = run(300);
  ASSERT_EQ(many.at("editor").at("placed").size(), 300u);
  EXPECT_EQ(many.at("editor").at("batches").at("BatchedObjects"), 300);
  const int extra =
      many.at("performance").at("drawCalls").get<int>() - none.at("performance").at("drawCalls").get<int>();
  EXPECT_LT(extra, 40) << "draw calls with 300 placed objects over none";
  EXPECT_GT(many.at("performance").at("triangles").get<int>(),
            none.at("performance").at("triangles").get<int>() + 10000)
      << "the objects are drawn";
}

// Pictures made for tests draw the scene at full scale unless a scale is stored, and at the
// stored one when it is.
TEST(RenderScaleInPictures, ScreenshotsDrawAtFullScaleUnlessAScaleIsStored) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const struct {
    const char* stored;
    double scale;
  } cases[] = {{nullptr, 1.0}, {"75", 0.75}, {"50", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    const auto dir = FreshDataDir("scale-shot");
    if (c.stored) {
      ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "RenderScale", "string", c.stored}).exitCode,
                0);
    }
    const auto dump = dir / "state.json";
    const auto r =
        RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", "2", "--data-dir", dir.string(),
                      "--screenshot", "1.5:" + (dir / "frame.png").string(), "--dump-state", dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const nlohmann::json p = nlohmann::json::parse(in).at("performance");
    EXPECT_EQ(p.at("framesDrawn"), 1);
    EXPECT_DOUBLE_EQ(p.at("renderScale").get<double>(), c.scale);
    EXPECT_DOUBLE_EQ(p.at("medianRenderScale").get<double>(), c.scale);
  }
}

// A screenshot of a scene at a stored scale, as RGB rows.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};
Picture Shoot(const std::string& scene, const char* scale, const std::string& name) {
  const auto dir = FreshDataDir("scale-ui-" + name);
  EXPECT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "RenderScale", "string", scale}).exitCode, 0);
  const auto png = dir / "frame.png", dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", scene, "--seconds", "2", "--data-dir", dir.string(),
                               "--screenshot", "1.5:" + png.string(), "--dump-state", dump.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  EXPECT_DOUBLE_EQ(nlohmann::json::parse(in).at("performance").at("renderScale").get<double>(),
                   std::stoi(scale) / 100.0);
  Picture p;
  int n = 0;
  unsigned char* px = stbi_load(png.c_str(), &p.w, &p.h, &n, 3);
  if (!px) return p;
  p.rgb.assign(px, px + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(px);
  return p;
}

// The interface is drawn at the window's own size whatever the scale: the achievements screen, its
// text and markers over a camera's plain background (which goes through the upscale like any
// scene), is the same to the pixel at 100 and 75 %.
TEST(RenderScaleInPictures, TheInterfaceIsTheSameToThePixelAtFullAndReducedScale) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const Picture listFull = Shoot("Achievements", "100", "list-100"),
                listReduced = Shoot("Achievements", "75", "list-75");
  ASSERT_FALSE(listFull.rgb.empty());
  EXPECT_TRUE(listFull.rgb == listReduced.rgb) << "the achievements screen differs between 100 and 75 %";
}

// Auto in a window holds the level's frame budget (25 ms at High) or brings the scale down for it,
// staying on its steps between 50 and 100 %.
TEST(RenderScaleInPictures, AutoInAWindowHoldsTheBudgetOrLowersTheScale) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("scale-auto");
  ASSERT_EQ(RunFootplate({"--data-dir", dir.string(), "--set-pref", "PerformanceLevel", "string", "High"}).exitCode, 0);
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--scene", "EnglishCountry", "--frames", "150", "--frame-time", "0.016667", "--data-dir",
                               dir.string(), "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  const nlohmann::json p = nlohmann::json::parse(in).at("performance");
  const double scale = p.at("renderScale").get<double>(), median = p.at("medianRenderScale").get<double>();
  for (const double s : {scale, median}) {
    EXPECT_GE(s, 0.5);
    EXPECT_LE(s, 1.0);
    EXPECT_NEAR(s * 20.0, std::round(s * 20.0), 1e-6) << s << " is on the 5 % steps";
  }
  if (median == 1.0) {
    EXPECT_LE(p.at("medianFrameMs").get<double>(), 25.0 * 1.3) << "full scale held only while the frames fit";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityScreenshotTest, ::testing::Values("Very Low", "Medium", "High", "Very High"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
}  // namespace fp
