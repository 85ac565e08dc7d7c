// Each weather state as the player sees it in "EnglishCountry": a blue day sky, a grey rainy one
// over darker ground, white ground in the snow, and a dark night.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// Mean red, green and blue of a rectangle of the picture, in fractions of its size from the top left.
struct Patch {
  double r = 0, g = 0, b = 0;
  double Light() const { return (r + g + b) / 3; }
};
Patch MeanOf(const unsigned char* px, int w, int h, double left, double top, double right, double bottom) {
  Patch p;
  long n = 0;
  for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); y += 2)
    for (int x = static_cast<int>(left * w); x < static_cast<int>(right * w); x += 2) {
      const unsigned char* c = px + (static_cast<size_t>(y) * w + x) * 3;
      p.r += c[0];
      p.g += c[1];
      p.b += c[2];
      ++n;
    }
  p.r /= n;
  p.g /= n;
  p.b /= n;
  return p;
}

TEST(WeatherPictures, EachStateLooksLikeItsWeather) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("weather-shots");
  std::ostringstream script;
  // One press every two seconds, each after a touch that brings the interface back.
  for (int i = 1; i <= 3; ++i)
    script << 2.0 * i - 0.2 << " pointer down 640 500\n"
           << 2.0 * i - 0.1 << " pointer up 640 500\n"
           << 2.0 * i << " click WeatherButton\n";
  std::ofstream(dir / "script.txt") << script.str();
  const char* states[] = {"day", "rain", "snow", "night"};
  std::vector<std::string> args = {"--headless", "--scene",  "EnglishCountry",
                                   "--seconds",  "7.6",      "--data-dir",
                                   dir.string(), "--script", (dir / "script.txt").string()};
  for (int i = 0; i < 4; ++i) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(1.5 + 2.0 * i) + ":" + (dir / (std::string(states[i]) + ".png")).string());
  }
  const auto r = RunFootplate(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::map<std::string, Patch> sky, ground;
  for (const char* state : states) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / (std::string(state) + ".png")).c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << state << ": " << stbi_failure_reason();
    sky[state] = MeanOf(px, w, h, 0.15, 0.1, 0.8, 0.2);
    ground[state] = MeanOf(px, w, h, 0.66, 0.62, 0.82, 0.8);
    stbi_image_free(px);
  }
  EXPECT_GT(sky["day"].b, sky["day"].r + 40) << "a blue day sky";
  EXPECT_LT(std::abs(sky["rain"].b - sky["rain"].r), 25) << "a grey rainy sky";
  EXPECT_LT(sky["rain"].Light(), sky["day"].Light());
  EXPECT_LT(ground["rain"].Light(), ground["day"].Light() - 15) << "wet, dim ground";
  EXPECT_GT(ground["snow"].Light(), ground["day"].Light() + 30) << "white ground";
  EXPECT_LT(sky["night"].Light(), 40) << "a dark night sky";
  // The track lamps light the ballast near the line, so the ground is dim rather than black.
  EXPECT_LT(ground["night"].Light(), ground["day"].Light() * 0.6) << "dark ground";
}

}  // namespace
}  // namespace fp
