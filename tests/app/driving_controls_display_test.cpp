// The driving controls as drawn: the picture buttons show their pictures, and the engine data
// sheet covers the middle of the screen while it is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// A frame of EnglishCountry with the train standing, after this script; its pixels (RGB).
struct Frame {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Mean of a rectangle in pixels from the top left.
  double Mean(int x0, int y0, int x1, int y1, int channel) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += px[(static_cast<size_t>(y) * w + x) * 3 + channel];
    return sum / ((x1 - x0) * (y1 - y0));
  }
  // How many pixels of a rectangle differ from the other frame's by more than `by` in a channel.
  int Differing(const Frame& other, int x0, int y0, int x1, int y1, int by) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) {
          const size_t i = (static_cast<size_t>(y) * w + x) * 3 + c;
          if (std::abs(px[i] - other.px[i]) > by) {
            ++n;
            break;
          }
        }
    return n;
  }
  // How many pixels of a rectangle are signal yellow (the chosen way on the junction button).
  int Yellow(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        n += p[0] > 200 && p[1] > 150 && p[2] < 90 ? 1 : 0;
      }
    return n;
  }
};

Frame Shoot(const std::string& name, const std::string& script, const std::vector<std::string>& extra = {}) {
  const auto dir = FreshDataDir("controls-shot-" + name);
  std::ofstream(dir / "script.txt") << script;
  const auto png = dir / "frame.png";
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   "EnglishCountry",
                                   "--seconds",
                                   "2",
                                   "--data-dir",
                                   dir.string(),
                                   "--set-pref",
                                   "StartStopped",
                                   "string",
                                   "True",
                                   "--script",
                                   (dir / "script.txt").string(),
                                   "--screenshot",
                                   "1.5:" + png.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Frame f;
  int n = 0;
  unsigned char* px = stbi_load(png.c_str(), &f.w, &f.h, &n, 3);
  if (!px) return f;
  f.px.assign(px, px + static_cast<size_t>(f.w) * f.h * 3);
  stbi_image_free(px);
  return f;
}

TEST(DrivingControlsDisplayTest, TheJunctionPictureAndTheDataSheetAreDrawn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const Frame plain = Shoot("plain", "");
  ASSERT_EQ(plain.w, 1280);
  // The junction button: its yellow arrow, in the block beside the slider (282..412, 464..574 from the top).
  EXPECT_GT(plain.Yellow(282, 464, 412, 574), 200) << "the junction button shows its picture";

  const Frame sheet = Shoot("sheet", "0.5 key I\n");
  ASSERT_EQ(sheet.w, 1280);
  const double before = plain.Mean(500, 460, 780, 600, 1), after = sheet.Mean(500, 460, 780, 600, 1);
  EXPECT_LT(after, 60) << "the sheet's dark panel covers the middle";
  EXPECT_GT(before - after, 40);
}

TEST(DrivingControlsDisplayTest, F12FromAScriptKeepsAPictureAsTheKeyboardDoes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("controls-f12");
  std::ofstream(dir / "script.txt") << "1.0 key F12\n";
  const auto r =
      RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", "2", "--data-dir", dir.string(), "--script",
                    (dir / "script.txt").string(), "--screenshot", "1.5:" + (dir / "frame.png").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "screenshots"))
    pictures += entry.path().extension() == ".png" && std::filesystem::file_size(entry.path()) > 0 ? 1 : 0;
  EXPECT_EQ(pictures, 1);
}

// The driver aids' "Next:" label and bar sit at the top middle, where the data sheet and the
// achievement pop-up open: the sheet or the pop-up covers them, so that where it lies the frame
// is the same with the aids on as with them off (the little that shows through a panel aside).
TEST(DrivingControlsDisplayTest, TheDriverAidsStayUnderTheDataSheetAndThePopUp) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  struct Case {
    const char* name;
    std::string script;
    int x0, y0, x1, y1;  // inside what covers the aids, pixels from the top left
    bool labelAbove;     // the "Next:" label stays in sight above it
  };
  // Moving, so that the bar shows its green braking mark; the uncoupling earns an achievement.
  const Case cases[] = {{"sheet", "0.5 key I\n", 284, 92, 996, 140, false},
                        {"popup", "0.3 set SpeedSlider 10\n0.9 pointer move 640 300\n1.0 click CoupleButton\n", 294,
                         118, 986, 140, true}};
  for (const Case& c : cases) {
    const Frame on = Shoot(std::string("aids-on-") + c.name, c.script);
    const Frame off =
        Shoot(std::string("aids-off-") + c.name, c.script, {"--set-pref", "DriverAids", "string", "False"});
    ASSERT_EQ(on.w, 1280) << c.name;
    ASSERT_EQ(off.w, 1280) << c.name;
    EXPECT_EQ(on.Differing(off, c.x0, c.y0, c.x1, c.y1, 48), 0) << c.name;
    if (c.labelAbove) {
      EXPECT_GT(on.Differing(off, 430, 84, 850, c.y0 - 2, 48), 20) << c.name << ": the label above is drawn";
    }
  }
}

}  // namespace
}  // namespace fp
