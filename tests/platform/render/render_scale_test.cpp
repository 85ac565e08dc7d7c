// The render scale: the stored values, the setting's range, Auto's governor against a frame whose
// cost follows the scale, and what the headless render system puts in its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/render_scale.h"
#include "tests/support/headless_world.h"

namespace fp {
namespace {

TEST(RenderScaleSetting, StoredValuesReadAsTheirScalesAndAnythingElseIsNone) {
  const struct {
    const char* stored;
    bool valid, automatic;
    float fixed;
  } cases[] = {
      {"Auto", true, true, 1.0f}, {"100", true, false, 1.0f}, {"85", true, false, 0.85f}, {"75", true, false, 0.75f},
      {"60", true, false, 0.6f},  {"50", true, false, 0.5f},  {"auto", false, false, 0},  {"80", false, false, 0},
      {"75 ", false, false, 0},   {"", false, false, 0},      {"0.75", false, false, 0},  {"40", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.stored + "\"");
    const auto s = ParseRenderScale(c.stored);
    ASSERT_EQ(s.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(s->automatic, c.automatic);
    EXPECT_TRUE(s->chosen) << "a stored value is the player's choice";
    if (!c.automatic) {
      EXPECT_FLOAT_EQ(s->fixed, c.fixed);
    }
  }
}

TEST(RenderScaleSetting, AFixedScaleOutsideTheRangeIsClampedAndSaid) {
  const RenderScaleSetting before = RenderScaleSettings::Get();
  Log::Clear();
  for (const float wrong : {0.2f, 1.5f, std::nanf("")}) {
    RenderScaleSettings::Set({false, wrong, true});
    const float got = RenderScaleSettings::Get().fixed;
    EXPECT_GE(got, kMinRenderScale);
    EXPECT_LE(got, kMaxRenderScale);
  }
  EXPECT_EQ(Log::Count("RenderScaleSettings got the scale"), 3u);
  RenderScaleSettings::Set(before);
}

// A frame of which `fixed` ms cost the same at any scale, `area` ms at full scale shrink with the
// area drawn, and `upscale` ms are paid below full scale only: the shape of a real frame, whose
// game update and geometry do not shrink and whose upscale costs the same at any reduced scale.
struct FrameCost {
  float fixed, area, upscale = 0.0f;
  float At(float scale) const { return fixed + area * scale * scale + (scale < 1.0f ? upscale : 0.0f); }
};

// Runs the governor for `windows` windows of frames costed by cost; returns the scale after each.
std::vector<float> Govern(RenderScaleGovernor& g, FrameCost cost, float budget, int windows) {
  std::vector<float> scales;
  for (int w = 0; w < windows; ++w) {
    for (int f = 0; f < RenderScaleGovernor::kWindow; ++f) g.Update(cost.At(g.scale()), budget);
    scales.push_back(g.scale());
  }
  return scales;
}

TEST(RenderScaleGovernor, SettlesOnTheLargestScaleThatHoldsTheBudgetAndStaysThere) {
  const struct {
    const char* name;
    FrameCost cost;
    float budget;
    float settled;  // the scale it must end on
  } cases[] = {
      {"fits at full scale", {4, 10}, 16.7f, 1.0f},
      // 4 + 20 s^2 <= 16.7 up to s = 0.797; the step from 0.75 to 0.8 has not the headroom of its
      // dearest case, so 0.75 is held.
      {"a little over", {4, 20}, 16.7f, 0.75f},
      {"far over: the smallest scale", {6, 40}, 16.7f, 0.5f},
      {"a looser budget", {10, 30}, 25.0f, 0.70f},
      {"an upscale that costs a lot", {5, 16, 4}, 16.7f, 0.65f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor g;
    const std::vector<float> scales = Govern(g, c.cost, c.budget, 100);
    for (float s : scales) {
      EXPECT_GE(s, kMinRenderScale - 1e-6f);
      EXPECT_LE(s, kMaxRenderScale + 1e-6f);
    }
    // Settled: every window of the second half at the settled scale but the tries of full scale,
    // by then one window in the longest wait at most, each followed straight by the settled scale.
    int tries = 0;
    for (size_t i = 50; i < scales.size(); ++i) {
      if (std::fabs(scales[i] - c.settled) < 1e-4f) continue;
      EXPECT_FLOAT_EQ(scales[i], 1.0f) << "window " << i;
      if (i + 1 < scales.size()) {
        EXPECT_NEAR(scales[i + 1], c.settled, 1e-4f) << "back after the try";
      }
      ++tries;
    }
    EXPECT_LE(tries, 50 / RenderScaleGovernor::kTryFullLongest + 1);
    if (c.settled > kMinRenderScale + 1e-4f) {
      EXPECT_LE(c.cost.At(c.settled), c.budget) << "the settled scale holds the budget";
    }
  }
}

// A slow start (a scene still settling) takes the scale down; where full scale then holds the
// budget but a reduced one, paying for its upscale, holds it no better, Auto goes back to full.
TEST(RenderScaleGovernor, ComesBackToFullScaleWhenThatHoldsTheBudgetAfterASlowStart) {
  RenderScaleGovernor g;
  const FrameCost settled{9, 6, 3.5f};  // 15 ms at full scale, 15.4 at 0.7
  Govern(g, {15, 9, 3.5f}, 16.7f, 3);
  EXPECT_LT(g.scale(), 1.0f) << "the slow start took the scale down";
  const std::vector<float> scales = Govern(g, settled, 16.7f, RenderScaleGovernor::kTryFullFirst + 10);
  EXPECT_FLOAT_EQ(scales.back(), 1.0f);
  EXPECT_FLOAT_EQ(scales[scales.size() - 5], 1.0f) << "and stays there";
}

// Where no scale holds the budget and a smaller one is no cheaper (the upscale costs what the
// smaller scene saves, or more), full scale is the fastest there is: Auto spends nearly all its
// time there, going down again only now and then to see whether that has changed.
TEST(RenderScaleGovernor, StaysMostlyAtFullScaleWhenNothingFitsAndReducingGainsNothing) {
  const struct {
    const char* name;
    FrameCost cost;
    float budget;
  } cases[] = {
      {"nothing shrinks", {30, 0}, 16.7f},
      {"the upscale costs more than it saves", {10, 4, 6}, 8.3f},  // 14 ms at full, 17 at half
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor g;
    const std::vector<float> scales = Govern(g, c.cost, c.budget, 400);
    const auto atFull = std::count_if(scales.begin() + 100, scales.end(), [](float s) { return s == 1.0f; });
    EXPECT_GT(atFull, 270) << "of 300 windows";
  }
}

TEST(RenderScaleGovernor, StepsDownAtOnceWhenFarOverAndUpOneStepAtATime) {
  RenderScaleGovernor g;
  const std::vector<float> down = Govern(g, {0, 60}, 16.7f, 3);
  EXPECT_NEAR(down[0], 0.85f, 1e-4f) << "at most three steps a window";
  EXPECT_NEAR(down[1], 0.70f, 1e-4f);
  EXPECT_NEAR(down[2], 0.55f, 1e-4f);
  const std::vector<float> up = Govern(g, {1, 1}, 16.7f, 12);
  for (size_t i = 0; i < up.size(); ++i)
    EXPECT_NEAR(up[i], std::min(0.55f + 0.05f * static_cast<float>(i + 1), 1.0f), 1e-4f) << "window " << i;
}

TEST(RenderScaleGovernor, ASingleSlowFrameMovesNothing) {
  RenderScaleGovernor g;
  for (int w = 0; w < 5; ++w)
    for (int f = 0; f < RenderScaleGovernor::kWindow; ++f) g.Update(f == 3 ? 500.0f : 10.0f, 16.7f);
  EXPECT_FLOAT_EQ(g.scale(), 1.0f);
}

class RenderScaleInFrames : public testing::WorldTest {};

TEST_F(RenderScaleInFrames, TheHeadlessTwinBuildsFramesAtTheSetScale) {
  auto* render = world.AddSubsystem<RenderSystem>();
  const RenderScaleSetting before = RenderScaleSettings::Get();
  RenderScaleSettings::Set({false, 0.6f, true});
  Frames(1);
  EXPECT_FLOAT_EQ(render->lastFrame().renderScale, 0.6f);
  EXPECT_FLOAT_EQ(render->renderScale(), 0.6f);
  EXPECT_FLOAT_EQ(render->medianRenderScale(), 1.0f) << "no frame was drawn";
  RenderScaleSettings::Set({});
  Frames(1);
  EXPECT_FLOAT_EQ(render->lastFrame().renderScale, 1.0f) << "Auto starts at full scale";
  RenderScaleSettings::Set(before);
}

}  // namespace
}  // namespace fp
