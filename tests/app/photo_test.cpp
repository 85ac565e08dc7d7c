// Photo mode without a display: the camera button on the driving interface starts it, the keys
// steer its camera, and a picture asked for says why none can be made; the run still ends well.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

TEST(PhotoModeHeadless, TheButtonStartsItAndAPictureSaysWhyNot) {
  const auto dir = FreshDataDir("photo-headless");
  const auto script = dir / "photo.txt";
  std::ofstream(script) << "0.5 touch begin 0 900 400\n0.55 touch end 0 900 400\n1 click PhotoButton\n"
                           "1.5 scroll 2\n"                // a narrower view
                           "1.6 keydown W\n2.6 keyup W\n"  // fly a second ahead
                           "3 key Return\n"
                           "3.5 key M\n";  // a driving key does nothing while the photo is held
  auto run = [&](const std::string& seconds) {
    const auto dump = dir / "d.json";
    const auto r = RunFootplate({"--headless", "--scene", "BendySandBox", "--seconds", seconds, "--data-dir",
                                 (dir / "data").string(), "--script", script.string(), "--dump-state", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    return json::parse(in);
  };
  const json held = run("1.2");
  EXPECT_EQ(held["photo"]["On"], true) << "the button starts it";
  const json d = run("4");
  const json& photo = d["photo"];
  EXPECT_EQ(photo["On"], true);
  EXPECT_EQ(photo["InterfaceHidden"], true);
  EXPECT_EQ(photo["Pictures"], 0);
  EXPECT_TRUE(photo["LastPicture"].is_null());
  EXPECT_EQ(photo["Problem"], "a run without a display draws no pictures");
  EXPECT_EQ(d["scene"], "BendySandBox") << "M did not leave the line";
  EXPECT_NEAR(d["time"].get<double>(), 1.0, 0.05) << "the game stood still from the press on";
  EXPECT_NEAR(photo["FieldOfView"].get<double>() + 10.0, held["photo"]["FieldOfView"].get<double>(), 1e-3)
      << "5 degrees a notch";
  // A second of W flies the camera its speed ahead, level with the ground.
  const auto pivot = [](const json& p) { return std::array<double, 3>{p["Pivot"][0], p["Pivot"][1], p["Pivot"][2]}; };
  const auto from = pivot(held["photo"]), to = pivot(photo);
  EXPECT_NEAR(std::hypot(to[0] - from[0], to[2] - from[2]), 25.0, 0.5);
  EXPECT_NEAR(to[1], from[1], 1e-3);
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "photos"));
}

}  // namespace
}  // namespace fp
