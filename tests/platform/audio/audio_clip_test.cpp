// Clips made at run time: lengths, sample storage, stereo layout, bad input.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace fp {
namespace {

// Builds clips from generator functions and from plain sample lists, then reads them back through
// Sample, data, byteSize and version. The parameterised suite runs the same generator checks for
// each storage format, and every FormatCase carries its own tolerance because 16-bit storage
// rounds more coarsely than float. The remaining tests fix the format to Float32, so the buffer
// can be read directly as floats and simple fractions compare exactly.
struct FormatCase {
  SampleFormat format;
  float tolerance;  // what storage may lose
};

// Names the case in test output.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << (c.format == SampleFormat::Int16 ? "Int16" : "Float32"); }

class ClipFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ClipFormatTest, GeneratorIsSampledAtFrameTimesAndClamped) {
  const FormatCase c = GetParam();
  // A ramp that overshoots: t * 4 - 1 over 0.5 s reaches 1 at 0.5 s and is clamped past it.
  auto clip = AudioClip::FromFunction(
      "ramp", 0.5, 1000, [](double t) { return static_cast<float>(t * 4.0 - 1.0); }, c.format);
  EXPECT_EQ(clip->name, "ramp");
  EXPECT_EQ(clip->samples(), 500);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 1000);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  EXPECT_NEAR(clip->Sample(0), -1.0f, c.tolerance);
  EXPECT_NEAR(clip->Sample(250), 0.0f, c.tolerance);  // t = 0.25
  // Frame 100 at 1000 Hz is t = 0.1, and 0.1 * 4 - 1 = -0.6.
  EXPECT_NEAR(clip->Sample(100), -0.6f, c.tolerance);
  // One channel, so a frame is one sample: 1000 bytes as Int16, 2000 as Float32.
  EXPECT_EQ(clip->byteSize(), 500u * (c.format == SampleFormat::Int16 ? 2u : 4u));

  // Only 10 frames long, so frame 5 is inside. A constant 3.0 has to come back as full scale.
  auto loud = AudioClip::FromFunction(
      "loud", 0.01, 1000, [](double) { return 3.0f; }, c.format);
  EXPECT_NEAR(loud->Sample(5), 1.0f, c.tolerance);
  auto broken = AudioClip::FromFunction(
      "nan", 0.01, 1000, [](double) { return std::numeric_limits<float>::quiet_NaN(); }, c.format);
  // Compared exactly: a NaN is unequal to everything, so one that reached storage would fail here
  // too.
  EXPECT_EQ(broken->Sample(5), 0.0f) << "a NaN from a generator becomes silence";
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipFormatTest,
                         ::testing::Values(FormatCase{SampleFormat::Int16, 1.0f / 32767.0f},
                                           FormatCase{SampleFormat::Float32, 1e-6f}),
                         [](const auto& info) {
                           return std::string(info.param.format == SampleFormat::Int16 ? "Int16" : "Float32");
                         });

TEST(AudioClipTest, StereoGeneratorInterleavesLeftThenRight) {
  auto clip = AudioClip::FromStereoFunction(
      "pan", 0.1, 100,
      [](double t) {
        return StereoSample{static_cast<float>(t), -static_cast<float>(t)};
      },
      SampleFormat::Float32);
  // Asserted, because the raw reads below index up to 11 and need all 10 * 2 floats.
  ASSERT_EQ(clip->channels(), 2);
  ASSERT_EQ(clip->samples(), 10);
  EXPECT_FLOAT_EQ(clip->Sample(5, 0), 0.05f);
  EXPECT_FLOAT_EQ(clip->Sample(5, 1), -0.05f);
  const float* raw = static_cast<const float*>(clip->data());
  // Frame f, channel c sits at f * 2 + c, so frame 5 fills slots 10 and 11. Its time is 5 / 100 =
  // 0.05.
  EXPECT_FLOAT_EQ(raw[10], 0.05f);
  EXPECT_FLOAT_EQ(raw[11], -0.05f);
}

TEST(AudioClipTest, SetDataWritesAtAnOffsetAndRefusesOutside) {
  auto clip = AudioClip::Create("blank", 4, 1, 100, SampleFormat::Float32);
  const uint64_t v0 = clip->version();
  const std::vector<float> two{0.5f, 0.25f, 0.125f};  // one more than fits from frame 2
  // Frames 2 and 3 take 0.5 and 0.25. The 0.125 has no room and is dropped, yet the call still
  // succeeds.
  EXPECT_TRUE(clip->SetData(two, 2));
  EXPECT_GT(clip->version(), v0) << "backends re-upload when the version moves";
  EXPECT_EQ(clip->Sample(1), 0.0f);
  EXPECT_EQ(clip->Sample(2), 0.5f);
  EXPECT_EQ(clip->Sample(3), 0.25f);
  EXPECT_EQ(clip->Sample(4), 0.0f) << "past the end reads as silence";
  const uint64_t v1 = clip->version();
  // Both start outside the four frames. A refused write must leave the version alone, or it would
  // signal a change that never happened.
  EXPECT_FALSE(clip->SetData(two, 5));
  EXPECT_FALSE(clip->SetData(two, -1));
  EXPECT_EQ(clip->version(), v1);
}

}  // namespace
}  // namespace fp
