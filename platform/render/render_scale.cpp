/*
 * Chooses the share of the window's size the scene is drawn at. Stored text is parsed into a
 * setting, and Set corrects an out-of-range fixed scale before keeping it. For automatic scaling,
 * Update gathers one work time a frame and judges each full window by its median; StepDown and
 * EndFullTry then change the governor's state.
 */
#include "platform/render/render_scale.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace fp {

namespace {
// On the step grid, within the range: repeated steps never drift off the sizes Auto uses.
float Snap(float scale) {
  const float snapped = std::round(scale / kRenderScaleStep) * kRenderScaleStep;
  return std::clamp(snapped, kMinRenderScale, kMaxRenderScale);
}
}  // namespace

std::optional<RenderScaleSetting> ParseRenderScale(std::string_view stored) {
  if (stored == "Auto") return RenderScaleSetting{true, 1.0f, true};
  for (std::string_view v : kRenderScaleValues)
    if (v == stored && v != "Auto")
      return RenderScaleSetting{false, static_cast<float>(std::stoi(std::string(v))) / 100.0f, true};
  return std::nullopt;
}

void RenderScaleSettings::Set(RenderScaleSetting setting) {
  // The negated >= lets NaN in here too; NaN and infinities become full scale. Values within the
  // range are kept unsnapped.
  if (!setting.automatic && (!(setting.fixed >= kMinRenderScale) || setting.fixed > kMaxRenderScale)) {
    const float clamped = std::isfinite(setting.fixed) ? Snap(setting.fixed) : kMaxRenderScale;
    Log::Warning("RenderScaleSettings got the scale " + std::to_string(setting.fixed) + ", using " +
                 std::to_string(clamped));
    setting.fixed = clamped;
  }
  setting_ = setting;
}

float RenderScaleGovernor::Update(float workMs, float budgetMs) {
  window_.push_back(workMs);
  if (static_cast<int>(window_.size()) < kWindow) return scale_;
  const auto middle = window_.begin() + kWindow / 2;
  std::nth_element(window_.begin(), middle, window_.end());
  const float median = *middle;
  window_.clear();
  if (!(budgetMs > 0.0f) || !std::isfinite(median)) return scale_;
  // A try runs at full scale, so it has to be judged before the full-scale branch below.
  if (triedFrom_ > 0.0f) {
    EndFullTry(median, budgetMs);
    return scale_;
  }
  if (scale_ >= kMaxRenderScale) {
    if (holdFull_ > 0)
      --holdFull_;
    else if (median > budgetMs)
      StepDown(median, budgetMs);
    return scale_;
  }
  reducedMs_ = median;
  if (median > budgetMs && scale_ > kMinRenderScale) {
    StepDown(median, budgetMs);
    return scale_;
  }
  const float up = Snap(scale_ + kRenderScaleStep);
  // Cost is taken to grow with area: 0.80 to 0.85 gives about 1.13, so a 16.7 ms budget needs a
  // median under about 13.3 ms.
  const float growth = (up / scale_) * (up / scale_);
  if (median <= budgetMs && median * growth <= kHeadroom * budgetMs) {
    scale_ = up;
  } else if (++sinceFullTried_ >= tryFullAfter_) {
    triedFrom_ = scale_;
    scale_ = kMaxRenderScale;
  }
  return scale_;
}

void RenderScaleGovernor::StepDown(float median, float budgetMs) {
  // Were all of the frame's time to shrink with the scene's area, this scale would just fit;
  // part of it does not shrink, so this is the least drop that might be enough.
  const float fits = scale_ * std::sqrt(budgetMs / median);
  // At scale 1 with 20 ms against 16.7, fits is about 0.914: 1.72 steps, rounded up to 2, giving
  // 0.90. The small subtraction stops rounding error from adding a step.
  const int steps = std::clamp(static_cast<int>(std::ceil((scale_ - fits) / kRenderScaleStep - 1e-3f)), 1, 3);
  scale_ = Snap(scale_ - static_cast<float>(steps) * kRenderScaleStep);
}

void RenderScaleGovernor::EndFullTry(float median, float budgetMs) {
  const bool fits = median <= budgetMs, noDearer = median <= reducedMs_;
  if (fits || noDearer) {
    tryFullAfter_ = kTryFullFirst;
    if (!fits) {
      holdFull_ = holdFullFor_;
      holdFullFor_ = std::min(holdFullFor_ * 2, kHoldFullLongest);
    }
  } else {
    scale_ = triedFrom_;
    // Failed tries stretch the wait from 4 runs to 8, 16, then 32; a kept try resets it, while
    // holdFullFor_ never shrinks.
    tryFullAfter_ = std::min(tryFullAfter_ * 2, kTryFullLongest);
  }
  triedFrom_ = 0.0f;
  sinceFullTried_ = 0;
}

}  // namespace fp
