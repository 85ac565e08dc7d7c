// A picture that cannot be written is a failed run with the reason, never "Screenshot written".
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

TEST(ScreenshotFailure, AFullDiskFailsTheRunWithTheReason) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const auto dir = FreshDataDir("shot-full");
  const auto r = RunFootplate({"--headless", "--scene", "EnglishCountry", "--seconds", "1", "--data-dir", dir.string(),
                               "--screenshot", "0.5:/dev/full"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("footplate: --screenshot /dev/full: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ((r.out + r.err).find("Screenshot written"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace fp
