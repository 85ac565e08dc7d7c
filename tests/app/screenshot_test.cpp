// Each level renders as a scene: sky above, ground below, not a blank frame; every view of every
// kind of engine shows a picture; and the chooser shows each kind's model in colour beside its
// data sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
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
  std::vector<std::string> args = {"--headless", "--scene",    k.scene,       "--seconds", "17", "--data-dir",
                                   dir.string(), "--set-pref", "RenderScale", "string",    "1"};
  if (k.storedEngine >= 0)
    args.insert(args.end(), {"--set-pref", "SelectedEngine", "int", std::to_string(k.storedEngine)});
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
                         ::testing::Values(EngineKind{"steam", "EnglishCountry", -1},
                                           EngineKind{"diesel", "BendySandBox", -1},
                                           EngineKind{"electric", "EnglishCountry", 38},
                                           EngineKind{"highSpeed", "Japan", 62}, EngineKind{"handCar", "FarmLand", 61},
                                           EngineKind{"subway", "Subway", -1}, EngineKind{"metroInTheCity", "City", 18},
                                           EngineKind{"toy", "KidsScene", -1}),
                         [](const ::testing::TestParamInfo<EngineKind>& info) { return std::string(info.param.kind); });

// The colours that each cover a twentieth or more of the middle half of the model's box on the
// screen (a level in eight a channel), read from a picture of the chooser; -1 when the picture
// cannot be read.
int ColoursOfTheModel(const std::filesystem::path& png, const std::vector<double>& model) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  if (!px) return -1;
  // The model's box is given from the bottom left; the picture's rows run from the top.
  const int x0 = std::clamp(static_cast<int>(model[0] + model[2] * 0.25), 0, w - 1);
  const int x1 = std::clamp(static_cast<int>(model[0] + model[2] * 0.75), x0 + 1, w);
  const int y0 = std::clamp(static_cast<int>(h - (model[1] + model[3] * 0.75)), 0, h - 1);
  const int y1 = std::clamp(static_cast<int>(h - (model[1] + model[3] * 0.25)), y0 + 1, h);
  std::map<int, int> colours;  // colour to how many pixels show it
  int pixels = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      ++colours[(p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32];
      ++pixels;
    }
  stbi_image_free(px);
  int shown = 0;
  for (const auto& [colour, count] : colours)
    if (count * 20 >= pixels) ++shown;
  return shown;
}

// The mean step in brightness from one pixel to the next along the rows of a rectangle: the grain
// a surface's own pattern gives; a flat-shaded surface steps by nothing.
double Grain(const unsigned char* px, int w, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  auto luma = [&](int x, int y) {
    const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x + 1 < x1; ++x) sum += std::abs(luma(x + 1, y) - luma(x, y)), ++n;
  return sum / n;
}

class LinesidePictureTest : public ::testing::TestWithParam<const char*> {};

// The picture of a line a second after the start, at High: sky above, ground below, the train in
// view in the middle, and the ground in the corner clear of the controls showing its grain (grass,
// sand, snow...) rather than one smooth colour; the surfaces' pictures made for it are in the dump.
TEST_P(LinesidePictureTest, SkyAboveGroundWithItsGrainBelowAndTheTrainInView) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir(std::string("lineside-") + GetParam());
  const auto png = dir / "frame.png";
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--scene", GetParam(), "--seconds", "1.5", "--data-dir", dir.string(),
                               "--set-pref", "RenderScale", "string", "100", "--set-pref", "PerformanceLevel", "string",
                               "High", "--screenshot", "1:" + png.string(), "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  ASSERT_EQ(w, 1280);
  const Rgb sky = Band(px, w, h, 0.0, 0.12);
  const Rgb ground = Band(px, w, h, 0.88, 1.0);
  const double train = Spread(px, w, 420, 280, 1060, 580);
  const double grain = Grain(px, w, 1075, 575, 1275, 715);
  stbi_image_free(px);
  // The sky is bluer than the ground and brighter (a desert's warm haze too), and far from it.
  EXPECT_GT(sky.b - sky.r, ground.b - ground.r) << "the top of the frame is sky";
  EXPECT_GT(sky.r + sky.g + sky.b, ground.r + ground.g + ground.b);
  EXPECT_GT(std::abs(sky.b - ground.b) + std::abs(sky.g - ground.g) + std::abs(sky.r - ground.r), 40)
      << "the bottom of the frame is ground, not sky";
  EXPECT_GT(train, 4.0) << "the train in the middle of the view";
  EXPECT_GT(grain, 0.25) << "the ground shows its grain";
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  EXPECT_GE(state["performance"]["surfaceTextures"].get<int>(), 3) << "the ground's detail and the buildings' surfaces";
  EXPECT_GT(state["performance"]["surfaceTextureBytes"].get<double>(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Routes, LinesidePictureTest,
                         ::testing::Values("EnglishCountry", "Desert", "Japan", "City", "Metro"));

struct ViewAhead {
  const char* name;
  int storedEngine;  // one less than the engine driven
  int presses;       // of the camera button
};

void PrintTo(const ViewAhead& v, std::ostream* os) { *os << v.name; }

class ViewAheadScreenshotTest : public ::testing::TestWithParam<ViewAhead> {};

// The views that look along the line see the sky above the horizon ahead, between the controls:
// no part of the engine stands before the lens (a cab where an engine has none, the inside of a
// nose that reaches past the camera).
TEST_P(ViewAheadScreenshotTest, TheSkyAheadIsClear) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const ViewAhead v = GetParam();
  const auto dir = FreshDataDir(std::string("view-ahead-") + v.name);
  std::ostringstream script;
  for (int press = 1; press <= v.presses; ++press) {
    const double at = 2.0 * press - 1.0;
    script << at - 0.1 << " pointer move " << 600 + 10 * (press % 2) << " 300\n" << at << " click CameraButton\n";
  }
  std::ofstream(dir / "script.txt") << script.str();
  const auto png = dir / "frame.png";
  const double shot = 2.0 * v.presses + 0.5;
  const auto r =
      RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", std::to_string(shot + 0.2), "--data-dir",
                    dir.string(), "--set-pref", "SelectedEngine", "int", std::to_string(v.storedEngine), "--script",
                    (dir / "script.txt").string(), "--screenshot", std::to_string(shot) + ":" + png.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  // Below the "Next:" bar, above the horizon, between the buttons.
  int sky = 0, pixels = 0;
  for (int y = 140; y < 240; y += 2)
    for (int x = 420; x < 1060; x += 2) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
      if (p[2] > 120 && p[2] > p[0] + 15) ++sky;
      ++pixels;
    }
  stbi_image_free(px);
  EXPECT_GT(sky, pixels * 9 / 10) << sky << " of " << pixels << " pixels are sky";
}

INSTANTIATE_TEST_SUITE_P(Views, ViewAheadScreenshotTest,
                         ::testing::Values(ViewAhead{"RocketFootplate", 59, 1}, ViewAhead{"SD70Front", 8, 4},
                                           ViewAhead{"FlyingScotsmanFront", 11, 5}),
                         [](const ::testing::TestParamInfo<ViewAhead>& info) { return std::string(info.param.name); });

struct ChooserShot {
  const char* kind;
  const char* level;  // picks the engine shown first; empty: the chooser's own
  const char* lang;
  const char* sheetWord;  // a word of the sheet in that language
};

void PrintTo(const ChooserShot& c, std::ostream* os) { *os << c.kind << " " << c.lang; }

class ChooserScreenshotTest : public ::testing::TestWithParam<ChooserShot> {};

// The model on the turntable reaches the screen in more than one colour, and the sheet's panel
// lies beside it, never over it, as the turntable brings it round (a quarter turn apart).
TEST_P(ChooserScreenshotTest, TheModelShowsInColourBesideTheSheet) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const ChooserShot& c = GetParam();
  for (const char* at : {"2", "9.5", "17", "24.5"}) {
    SCOPED_TRACE(std::string("at ") + at + " s");
    const auto dir = FreshDataDir(std::string("shot-chooser-") + c.kind);
    const auto png = dir / "frame.png", dump = dir / "state.json";
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     "TrainChooser",
                                     "--seconds",
                                     at,
                                     "--data-dir",
                                     dir.string(),
                                     "--set-pref",
                                     "Lang",
                                     "string",
                                     c.lang,
                                     "--screenshot",
                                     std::string(at) + ":" + png.string(),
                                     "--dump-state",
                                     dump.string()};
    if (*c.level) args.insert(args.end(), {"--set-pref", "LevelRequested", "string", c.level});
    const auto r = RunFootplate(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const auto chooser = nlohmann::json::parse(in)["chooser"];
    EXPECT_NE(chooser["Description"].get<std::string>().find(c.sheetWord), std::string::npos) << chooser["Description"];
    ASSERT_TRUE(chooser["ModelRect"].is_array() && chooser["SheetRect"].is_array()) << chooser;
    const auto model = chooser["ModelRect"].get<std::vector<double>>(),
               sheet = chooser["SheetRect"].get<std::vector<double>>();
    const bool apart = model[0] >= sheet[0] + sheet[2] || sheet[0] >= model[0] + model[2] ||
                       model[1] >= sheet[1] + sheet[3] || sheet[1] >= model[1] + model[3];
    EXPECT_TRUE(apart) << "model " << chooser["ModelRect"] << " and sheet " << chooser["SheetRect"] << " overlap";

    EXPECT_GE(ColoursOfTheModel(png, model), 2) << "the model is more than one flat colour";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChooserScreenshotTest,
                         ::testing::Values(ChooserShot{"diesel", "", "en", "Top speed"},
                                           ChooserShot{"steam", "EnglishCountry", "de", "Höchstgeschwindigkeit"},
                                           ChooserShot{"electric", "Subway", "ru", "Максимальная скорость"},
                                           ChooserShot{"steamChinese", "EnglishCountry", "zh", "最高速度"}),
                         [](const ::testing::TestParamInfo<ChooserShot>& info) {
                           return std::string(info.param.kind);
                         });

struct ChooserKind {
  const char* kind;
  int steps;   // presses of > (or of < when negative) from the chooser's first engine
  int engine;  // the roster index they come to
};

void PrintTo(const ChooserKind& c, std::ostream* os) { *os << c.kind; }

class ChooserKindScreenshotTest : public ::testing::TestWithParam<ChooserKind> {};

// Every kind of body the game builds reaches the turntable in colour: its paint, windows,
// lettering and running gear, not one flat shape.
TEST_P(ChooserKindScreenshotTest, TheModelReachesTheScreenInColour) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const ChooserKind& c = GetParam();
  const auto dir = FreshDataDir(std::string("shot-kind-") + c.kind);
  const auto png = dir / "frame.png", dump = dir / "state.json";
  std::ostringstream script;
  for (int press = 0; press < std::abs(c.steps); ++press)
    script << 0.3 + 0.1 * press << " click " << (c.steps > 0 ? "NextButton" : "PrevButton") << "\n";
  std::ofstream(dir / "script.txt") << script.str();
  // Shot when the turntable has brought the engine broadside on (a black engine seen head on is
  // rightly all black).
  const std::string at = "9.5";
  const auto r = RunFootplate({"--headless", "--scene", "TrainChooser", "--seconds", at, "--data-dir", dir.string(),
                               "--script", (dir / "script.txt").string(), "--screenshot", at + ":" + png.string(),
                               "--dump-state", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  const auto chooser = nlohmann::json::parse(in)["chooser"];
  ASSERT_EQ(chooser["EngineIndex"], c.engine);
  ASSERT_TRUE(chooser["ModelRect"].is_array()) << chooser;
  EXPECT_GE(ColoursOfTheModel(png, chooser["ModelRect"].get<std::vector<double>>()), 2)
      << "the model is one flat colour";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChooserKindScreenshotTest,
                         ::testing::Values(ChooserKind{"hood", 0, 9}, ChooserKind{"boxCab", 2, 11},
                                           ChooserKind{"steamTender", 3, 12}, ChooserKind{"subway", 4, 13},
                                           ChooserKind{"cabUnit", 7, 16}, ChooserKind{"highSpeed", 9, 18},
                                           ChooserKind{"steamTank", 20, 29}, ChooserKind{"multipleUnit", 23, 38},
                                           ChooserKind{"centreCab", 24, 39}, ChooserKind{"handCar", -17, 62},
                                           ChooserKind{"rocket", -19, 60}),
                         [](const ::testing::TestParamInfo<ChooserKind>& info) {
                           return std::string(info.param.kind);
                         });

}  // namespace
}  // namespace fp
