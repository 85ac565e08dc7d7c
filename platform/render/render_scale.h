// How large the 3D scene is drawn against the window. The scene can be drawn at a fraction of the
// window's size and brought up to it by the backend's sharp upscale; the interface is always drawn
// at the window's own size. "Auto" lets RenderScaleGovernor pick the fraction, frame by frame,
// that holds the quality level's frame budget.
//
// Sections: the setting · the governor
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

// ---------------------------------------------------------------------------------------------
// The setting.

// The scale the scene is drawn at: fixed, or chosen each frame.
struct RenderScaleSetting {
  bool automatic = true;  // Auto: the governor chooses
  float fixed = 1.0f;     // the scale when not automatic, 0.5 to 1
  // The setting was chosen (stored by the player or a test), not a default: frames read back for
  // a capture are drawn at full size unless it was.
  bool chosen = false;

  bool operator==(const RenderScaleSetting&) const = default;
};

// The scales Auto moves between, and its step.
inline constexpr float kMinRenderScale = 0.5f;
inline constexpr float kMaxRenderScale = 1.0f;
inline constexpr float kRenderScaleStep = 0.05f;

// The stored forms, in the order the settings screens offer them: "Auto", then percentages.
inline constexpr std::string_view kRenderScaleValues[] = {"Auto", "100", "85", "75", "60", "50"};
// The setting a stored value stands for (chosen set); nullopt for a value that is none of them.
std::optional<RenderScaleSetting> ParseRenderScale(std::string_view stored);

// RenderScaleSettings: the process-wide setting the render system draws with, like the quality level.
class RenderScaleSettings {
 public:
  static RenderScaleSetting Get() { return setting_; }
  static void Set(RenderScaleSetting setting);

 private:
  static inline RenderScaleSetting setting_{};
};

// ---------------------------------------------------------------------------------------------
// RenderScaleGovernor: Auto. Fed the time each frame's own work took, it keeps the scale where
// that time stays within the budget. It judges a short run of frames at a time by their median,
// so a single slow frame (a scene load, a compile) moves nothing; it steps down as soon as the
// median is over the budget, several steps when far over, and steps up only when even the
// dearest case of the larger scale (all of the frame's time growing with the scene's area)
// would stay well inside it. The gap between the two rules is its hysteresis: a scale that
// just fits is held rather than tried higher and dropped again.
// Full scale is a case of its own: it needs no upscale, whose cost a software rasteriser pays
// per window pixel whatever the scale, so a frame at full scale can cost less than one a step
// or two below it. While a reduced scale holds the budget, or while even the smallest does not,
// the governor tries full scale for one run of frames: it keeps it if it holds the budget, or if it
// cost no more than the reduced scale did (then for a while even over the budget, and for longer
// each time that is found again), else it goes straight back. It tries soon after a slow start,
// then less and less often while full scale keeps failing.
class RenderScaleGovernor {
 public:
  // Frames judged together.
  static constexpr int kWindow = 12;
  // Stepping up needs the larger scale's dearest case within this share of the budget.
  static constexpr float kHeadroom = 0.9f;
  // Runs of frames at a reduced scale before the first try of full scale; each failed try
  // doubles the wait, up to the longest.
  static constexpr int kTryFullFirst = 4;
  static constexpr int kTryFullLongest = 32;
  // Runs of frames full scale is held for, over the budget, once found no dearer than a reduced
  // one; each time it is found so again, twice as long, up to the longest.
  static constexpr int kHoldFullFirst = 32;
  static constexpr int kHoldFullLongest = 256;

  // The scale now, a multiple of the step between the minimum and 1.
  float scale() const { return scale_; }
  // Takes one frame's work in milliseconds against the budget; returns the scale for the next.
  float Update(float workMs, float budgetMs);

 private:
  float scale_ = kMaxRenderScale;
  std::vector<float> window_;
  int sinceFullTried_ = 0;            // windows at a reduced scale since full scale was last tried
  int tryFullAfter_ = kTryFullFirst;  // windows before the next try
  float triedFrom_ = 0.0f;            // the reduced scale a try of full scale goes back to; 0: no try
  float reducedMs_ = 0.0f;            // the median of the last run of frames at a reduced scale
  int holdFull_ = 0;                  // runs of frames full scale is still held for
  int holdFullFor_ = kHoldFullFirst;  // how long the next hold lasts

  void StepDown(float median, float budgetMs);
  void EndFullTry(float median, float budgetMs);
};

}  // namespace fp
