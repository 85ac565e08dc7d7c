// The render scale: the stored values, the setting's range, Auto's governor against a frame whose
// cost follows the scale, and what the headless render system puts in its frames.
#include <gtest/gtest.h>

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
      {"60", true, false, 0.6f},  {"50", true, false, 0.5f},  {"auto", false, false, 0}, {"80", false, false, 0},
      {"75 ", false, false, 0},   {"", false, false, 0},      {"0.75", false, false, 0}, {"40", false, false, 0},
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

// A frame of which `fixed` ms cost the same at any scale and `area` ms at full scale shrink with
// the area drawn: the shape of a real frame, whose game update and geometry do not shrink.
struct FrameCost {
  float fixed, area;
  float At(float scale) const { return fixed + area * scale * scale; }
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
      // 4 + 20 s^2 <= 16.7 up to s = 0.797; stepping up from 0.75 needs 4 + 20 * 0.8^2 * ... within
      // the headroom of the dearest case, which 0.75 -> 0.8 does not have.
      {"a little over", {4, 20}, 16.7f, 0.75f},
      {"far over: the smallest scale", {6, 40}, 16.7f, 0.5f},
      {"nothing shrinks: the smallest scale", {30, 0}, 16.7f, 0.5f},
      {"a looser budget", {10, 30}, 25.0f, 0.70f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleGovernor g;
    const std::vector<float> scales = Govern(g, c.cost, c.budget, 40);
    EXPECT_NEAR(scales.back(), c.settled, 1e-4f);
    for (float s : scales) {
      EXPECT_GE(s, kMinRenderScale - 1e-6f);
      EXPECT_LE(s, kMaxRenderScale + 1e-6f);
    }
    if (c.settled > kMinRenderScale + 1e-4f) {
      EXPECT_LE(c.cost.At(scales.back()), c.budget) << "the settled scale holds the budget";
    }
    // Hysteresis: once settled it does not try the next step up and fall back.
    for (size_t i = 20; i < scales.size(); ++i) EXPECT_FLOAT_EQ(scales[i], scales.back()) << "window " << i;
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
