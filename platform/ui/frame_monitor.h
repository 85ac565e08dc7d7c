// FrameMonitor: how fast the game runs. It times every frame (wall time from one frame's end to
// the next, so a windowed frame includes the wait for the swap), keeps the times of the whole
// run for the state dump's "performance" section, and owns the on-screen frame counter that F3
// toggles and the "ShowFps" preference remembers. The window's painter draws the counter.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"

namespace fp {

class FrameMonitor : public Subsystem {
 public:
  // The preference that keeps the counter shown between runs ("True"/"False").
  static constexpr const char* kShowFpsKey = "ShowFps";

  explicit FrameMonitor(World& world);
  // The monitor of a world, or nullptr.
  static FrameMonitor* Of(const World& world) { return world.GetSubsystem<FrameMonitor>(); }
  // Adds the "performance" section to the state dump (once at start-up).
  static void RegisterStateSection();

  // Before the interface (-50), so that F3 is seen in the frame it is pressed.
  int SubsystemOrder() const override { return -60; }
  void BeforeUpdate() override;
  void EndFrame() override;

  // The counter is on screen.
  bool showFps() const { return showFps_; }
  // Shows or hides the counter and stores the choice.
  void SetShowFps(bool on);
  // What the counter shows: frames per second and milliseconds, averaged over the last half
  // second, and the scale the 3D scene is drawn at.
  std::string counterText() const;

  // Frames timed since the start (the first frame, which includes building the scene, is not).
  size_t framesTimed() const { return times_.size(); }
  // The median and the 95th percentile of the frame times so far, in milliseconds (0 before any).
  double MedianMs() const;
  double PercentileMs(double p) const;
  // The dump's "performance" section.
  nlohmann::json State() const;

 private:
  using Clock = std::chrono::steady_clock;
  World& world_;
  std::vector<float> times_;  // milliseconds, one per frame
  Clock::time_point last_{};
  bool started_ = false;
  bool showFps_ = false;
  // The counter's rolling window.
  double windowMs_ = 0.0;
  int windowFrames_ = 0;
  double shownFps_ = 0.0, shownMs_ = 0.0;
};

}  // namespace fp
