// The frame monitor's spread of frame times: its percentiles against the exact ones of the same
// frames, for the shapes a run has (steady, even, a few slow frames, extremes beyond its range).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/frame_monitor.h"

namespace fp::testing {
namespace {

struct SpreadCase {
  const char* name;
  std::vector<double> frames;
};
// GoogleTest finds this overload by the argument's namespace and prints the short name in place of
// the raw bytes of the case.
void PrintTo(const SpreadCase& c, std::ostream* os) { *os << c.name; }

std::vector<double> Repeat(double ms, int n) { return std::vector<double>(static_cast<size_t>(n), ms); }

// Both ends are included, hence the division by n - 1, so n must be at least 2. Even(1.0, 1000.0,
// 1000) gives 1, 2, 3 and so on up to 1000.
std::vector<double> Even(double from, double to, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(from + (to - from) * i / (n - 1));
  return out;
}

std::vector<double> Joined(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FrameSpreadTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(FrameSpreadTest, PercentilesAreWithinHalfAPercentOfTheExactOnes) {
  FrameTimeSpread spread;
  for (double ms : GetParam().frames) spread.Add(ms);
  std::vector<double> sorted = GetParam().frames;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(spread.count(), sorted.size());
  for (double p : {0.0, 5.0, 50.0, 95.0, 99.0, 100.0}) {
    // The exact percentile is the sorted frame at floor(p / 100 * n), held to the last index
    // because p = 100 would give n itself. For the few slow frames n is 1000: p = 95 picks index
    // 950, still 10 ms, and p = 99 picks index 990, the first of the 100 ms frames.
    const size_t rank =
        std::min(sorted.size() - 1, static_cast<size_t>(std::floor(p / 100.0 * static_cast<double>(sorted.size()))));
    const double exact = sorted[rank];
    // The tolerance scales with the value, 0.05 ms at 10 ms, so tiny headless frames are held as
    // strictly as long ones.
    EXPECT_NEAR(spread.PercentileMs(p), exact, exact * 0.005) << "percentile " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FrameSpreadTest,
    ::testing::Values(SpreadCase{"steady", Repeat(16.6667, 5000)}, SpreadCase{"even", Even(1.0, 1000.0, 1000)},
                      SpreadCase{"few slow frames", Joined(Repeat(10.0, 990), Repeat(100.0, 10))},
                      SpreadCase{"headless, far below a millisecond", Joined(Repeat(0.02, 3000), Repeat(0.5, 100))},
                      SpreadCase{"beyond both ends",
                                 Joined(Repeat(0.001, 10), Joined(Repeat(20.0, 80), Repeat(1e8, 10)))}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "few slow
      // frames" becomes few_slow_frames. Two cases must still differ after the replacement.
      std::string name = info.param.name;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

TEST(FrameSpreadTest, NoFramesAnswerZero) {
  const FrameTimeSpread spread;
  EXPECT_EQ(spread.count(), 0u);
  EXPECT_EQ(spread.PercentileMs(50.0), 0.0);
}

}  // namespace
}  // namespace fp::testing
