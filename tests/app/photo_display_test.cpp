// Photo mode as the player uses it: P holds the ride still and puts the interface away, Return
// writes a picture at the window's size and Shift+Return one at twice it (the same view, drawn
// in four quarters), and Escape goes back to the ride where it stopped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

json RunRide(const std::filesystem::path& dir, const std::string& tag, const std::string& seconds,
             const std::string& script = "photo.txt") {
  const auto dump = dir / (tag + ".json");
  // A screenshot gives the headless run its hidden window to draw in.
  const auto r =
      RunFootplate({"--headless", "--scene", "BendySandBox", "--seconds", seconds, "--data-dir", (dir / tag).string(),
                    "--script", (dir / script).string(), "--set-pref", "RenderScale", "float", "1", "--screenshot",
                    "0.1:" + (dir / (tag + ".png")).string(), "--dump-state", dump.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return json::parse(in);
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  int At(int x, int y, int c) const { return px[(static_cast<size_t>(y) * w + x) * 3 + c]; }
};

Picture Load(const std::string& file) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
  if (!data) return p;
  p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(data);
  return p;
}

TEST(PhotoMode, HoldsTheRideWritesBothSizesAndGoesBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("photo");
  std::ofstream(dir / "photo.txt") << "0.05 set SpeedSlider 15\n"
                                      "2 key P\n"
                                      "2.5 key Return\n"
                                      "3 keydown LeftShift\n3.05 key Return\n3.2 keyup LeftShift\n"
                                      "5 key Escape\n";
  const json held = RunRide(dir, "held", "4.5");
  EXPECT_EQ(held["photo"]["On"], true);
  EXPECT_EQ(held["photo"]["InterfaceHidden"], true);
  EXPECT_LT(held["time"].get<double>(), 2.05) << "the game's clock stands while the photo is taken";

  const json back = RunRide(dir, "back", "7");
  EXPECT_EQ(back["scene"], "BendySandBox") << "Escape returns to the ride, not to the menu";
  EXPECT_EQ(back["photo"]["On"], false);
  EXPECT_EQ(back["photo"]["InterfaceHidden"], false);
  EXPECT_EQ(back["photo"]["Pictures"], 2);
  std::printf("the double-size picture took %.3f s to encode and write\n",
              back["photo"]["LastWriteSeconds"].get<double>());
  EXPECT_NEAR(back["time"].get<double>(), 4.0, 0.05) << "two seconds of ride after the photo";
  // The ride carried on from where it stood: four seconds of it end where four seconds without
  // a photo do.
  std::ofstream(dir / "plain.txt") << "0.05 set SpeedSlider 15\n";
  const json plain = RunRide(dir, "plain", "4", "plain.txt");
  EXPECT_NEAR(back["train"]["Position"].get<double>(), plain["train"]["Position"].get<double>(), 0.35);
  EXPECT_GT(back["train"]["Position"].get<double>(), held["train"]["Position"].get<double>() + 10.0);

  // Named by line and time, in the data folder's photos/.
  const std::filesystem::path last = back["photo"]["LastPicture"].get<std::string>();
  EXPECT_EQ(last.parent_path(), dir / "back" / "photos");
  EXPECT_EQ(last.filename().string().rfind("BendySandBox-", 0), 0u) << last;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir / "back" / "photos")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 2u);
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.string().size() < b.string().size(); });
  const Picture single = Load(files[0].string()), twice = Load(files[1].string());
  ASSERT_EQ(single.w, 1280);
  ASSERT_EQ(single.h, 720);
  ASSERT_EQ(twice.w, 2 * single.w);
  ASSERT_EQ(twice.h, 2 * single.h);
  // The big one, brought down to the window's size, is the same view: each quarter in its corner.
  double difference = 0;
  long samples = 0;
  for (int y = 4; y < single.h - 4; y += 9)
    for (int x = 4; x < single.w - 4; x += 9)
      for (int c = 0; c < 3; ++c) {
        const int big = (twice.At(2 * x, 2 * y, c) + twice.At(2 * x + 1, 2 * y, c) + twice.At(2 * x, 2 * y + 1, c) +
                         twice.At(2 * x + 1, 2 * y + 1, c)) /
                        4;
        difference += std::abs(big - single.At(x, y, c));
        ++samples;
      }
  EXPECT_LT(difference / static_cast<double>(samples), 10.0);
}

}  // namespace
}  // namespace fp
