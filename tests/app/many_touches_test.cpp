// Ten thousand fingers in one frame are served like one: each reaches what it touches, and the
// menu goes on working afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// The menu's ">" button sits at the middle of the right edge of a 1280x720 screen.
constexpr const char* kNextButtonAt = "1190 360";

nlohmann::json RunMenuScript(const std::filesystem::path& dir, const std::string& script) {
  std::ofstream(dir / "touches.txt") << script;
  const auto dump = dir / "state.json";
  const auto r = RunFootplate({"--headless", "--seconds", "1", "--data-dir", dir.string(), "--script",
                               (dir / "touches.txt").string(), "--dump-state", dump.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dump);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(ManyTouchesTest, TenThousandFingersOnThePictureInOneFrameThenATapOnNext) {
  const auto dir = FreshDataDir("many-touches-picture");
  std::ostringstream script;
  // Spread over the level's picture, which takes no taps.
  auto at = [](int i) { return std::to_string(300 + (i * 7) % 700) + " " + std::to_string(250 + (i * 13) % 150); };
  for (int i = 0; i < 10000; ++i) script << "0.3 touch begin " << i << " " << at(i) << "\n";
  for (int i = 0; i < 10000; ++i) script << "0.4 touch end " << i << " " << at(i) << "\n";
  script << "0.6 touch begin 3 " << kNextButtonAt << "\n0.65 touch end 3 " << kNextButtonAt << "\n";
  const auto dump = RunMenuScript(dir, script.str());
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 1) << "only the tap on > changed the level";
  EXPECT_EQ(dump["flow"]["ActiveScene"], "Menu3d");
}

TEST(ManyTouchesTest, AThousandFingersTappingNextInOneFrameAreAThousandClicks) {
  const auto dir = FreshDataDir("many-touches-next");
  std::ostringstream script;
  for (int i = 0; i < 1000; ++i) script << "0.3 touch begin " << i << " " << kNextButtonAt << "\n";
  for (int i = 0; i < 1000; ++i) script << "0.4 touch end " << i << " " << kNextButtonAt << "\n";
  const auto dump = RunMenuScript(dir, script.str());
  ASSERT_TRUE(dump.is_object());
  const int levels = dump["menu"]["LevelCount"];
  EXPECT_EQ(dump["menu"]["CurrentLevel"], 1000 % levels) << "every release over the button is a click";
}

}  // namespace
}  // namespace fp
