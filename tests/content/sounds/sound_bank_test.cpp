// The synthesized sounds: there, the right length, audible, never clipped, loops seamless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "content/sounds/sound_bank.h"
#include "game/train/line_traits.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp::content {
// Names the clip in test output (found next to the type, where the test framework looks).
void PrintTo(const SoundInfo& s, std::ostream* os) { *os << s.Name; }
}  // namespace fp::content

namespace fp::testing {
namespace {

using content::SoundBank;
using content::SoundInfo;

std::vector<float> Samples(const AudioClip& clip) {
  std::vector<float> s(static_cast<size_t>(clip.samples()));
  for (int i = 0; i < clip.samples(); ++i) s[static_cast<size_t>(i)] = clip.Sample(i);
  return s;
}

// Strength of one frequency in the samples (a single DFT bin), per sample.
double Magnitude(const std::vector<float>& s, double frequency, int rate) {
  double re = 0, im = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double w = 2.0 * 3.14159265358979323846 * frequency * static_cast<double>(i) / rate;
    re += s[i] * std::cos(w);
    im += s[i] * std::sin(w);
  }
  return std::hypot(re, im) / static_cast<double>(s.size());
}

class SoundClipTest : public ::testing::TestWithParam<SoundInfo> {};

TEST_P(SoundClipTest, IsThereAudibleAndUnclipped) {
  const SoundInfo about = GetParam();
  std::shared_ptr<AudioClip> clip = SoundBank::Shared().Get(about.Name);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, about.Name);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), about.Seconds, 1.0 / clip->frequency());
  const std::vector<float> s = Samples(*clip);
  double energy = 0.0;
  float peak = 0.0f;
  for (float v : s) {
    energy += static_cast<double>(v) * v;
    peak = std::max(peak, std::fabs(v));
  }
  EXPECT_GT(std::sqrt(energy / s.size()), 0.02) << "silent";
  // Below the clamp: a sample at full scale means the synthesis overshot and was cut off.
  EXPECT_LT(peak, 0.95f);
  if (!about.Loop) {
    // One-shots start and end in silence, so playing or stopping them never clicks.
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
  }
}

class LoopClipTest : public ::testing::TestWithParam<SoundInfo> {};

TEST_P(LoopClipTest, JoinsWithoutAClick) {
  const SoundInfo about = GetParam();
  const std::vector<float> s = Samples(*SoundBank::Shared().Get(about.Name));
  // The join from the last sample back to the first must be a step like the clip's own: no
  // bigger than all but the largest one in a thousand. A click is many times that.
  std::vector<float> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  const float typical = steps[steps.size() * 999 / 1000];
  const float join = std::fabs(s.front() - s.back());
  EXPECT_LE(join, typical) << "join " << join << " against steps up to " << typical;
}

std::string ClipName(const ::testing::TestParamInfo<SoundInfo>& info) {
  std::string name = info.param.Name;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

std::vector<SoundInfo> Loops() {
  std::vector<SoundInfo> out;
  for (const SoundInfo& s : SoundBank::Catalogue())
    if (s.Loop) out.push_back(s);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SoundClipTest,
                         ::testing::ValuesIn(SoundBank::Catalogue().begin(), SoundBank::Catalogue().end()), ClipName);
INSTANTIATE_TEST_SUITE_P(Catalogue, LoopClipTest, ::testing::ValuesIn(Loops()), ClipName);

TEST(SoundBankTest, HornSoundsItsTwoTones) {
  std::shared_ptr<AudioClip> horn = SoundBank::Shared().Get("Horn");
  ASSERT_TRUE(horn);
  const std::vector<float> s = Samples(*horn);
  const double low = Magnitude(s, 330.0, horn->frequency());
  const double high = Magnitude(s, 415.0, horn->frequency());
  // Between the two reeds, and below the lower one, there is no tone.
  for (double neighbour : {372.0, 290.0}) {
    const double m = Magnitude(s, neighbour, horn->frequency());
    EXPECT_GT(low, 10.0 * m) << neighbour;
    EXPECT_GT(high, 10.0 * m) << neighbour;
  }
}

TEST(SoundBankTest, MakesEachClipOnceAndSharesIt) {
  SoundBank bank;
  std::shared_ptr<AudioClip> first = bank.Get("Bell");
  EXPECT_EQ(bank.Get("Bell"), first);
  EXPECT_EQ(bank.generatedCount(), 1);
  bank.GenerateAll();
  EXPECT_EQ(bank.generatedCount(), static_cast<int>(SoundBank::Catalogue().size()));
  EXPECT_EQ(bank.Get("Bell"), first);
}

TEST(SoundBankTest, FindsEngineLoopsByTractionAndBand) {
  SoundBank bank;
  using content::EngineBand;
  using content::Traction;
  EXPECT_EQ(bank.Engine(Traction::Diesel, EngineBand::Idle)->name, "DieselPrimeMover");
  EXPECT_EQ(bank.Engine(Traction::Diesel, EngineBand::Fast)->name, "DieselPrimeMover") << "the notch sets its note";
  EXPECT_EQ(bank.Engine(Traction::Electric, EngineBand::Fast)->name, "Electric.FastSound");
  EXPECT_EQ(bank.Engine(Traction::Steam, EngineBand::SuperFast)->name, "Steam.SuperFastSound");
  EXPECT_EQ(bank.Engine(Traction::Steam, EngineBand::Slow, 3)->name, "Steam3.SlowSound");
  EXPECT_EQ(bank.Engine(Traction::Steam, EngineBand::Idle, 3)->name, "Steam.IdleSound");
}

TEST(SoundBankTest, AnUnknownNameIsLoggedAndGivesNothing) {
  Log::SetEcho(false);
  Log::Clear();
  SoundBank bank;
  EXPECT_EQ(bank.Get("Kazoo"), nullptr);
  EXPECT_EQ(Log::Count("SoundBank has no sound named Kazoo"), 1u);
  Log::SetEcho(true);
}

// The lines table names each line's bed of sound; a misspelt one would leave the line silent.
TEST(SoundBankTest, EveryLineHasItsAmbienceInTheBank) {
  const LinesLoad load = LoadLinesFile(Paths::AssetDir() / "lines.json");
  ASSERT_TRUE(load.ok());
  std::vector<std::string> wanted{LineTraits{}.Ambience};
  for (const auto& [name, line] : load.lines) wanted.push_back(line.Ambience);
  for (const std::string& ambience : wanted) {
    const auto catalogue = SoundBank::Catalogue();
    EXPECT_TRUE(std::any_of(catalogue.begin(), catalogue.end(), [&](const SoundInfo& s) { return s.Name == ambience; }))
        << ambience;
  }
  EXPECT_EQ(TraitsOfLine("Subway").Ambience, "Ambience.Underground");
}

}  // namespace
}  // namespace fp::testing
