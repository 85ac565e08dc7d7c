// FrameMonitor: how fast the game runs. It times every frame (wall time from one frame's end to
// the next, so a windowed frame includes the wait for the swap), keeps how the times of the
// whole run are spread for the state dump's "performance" section, and owns the on-screen frame
// counter that F3 toggles and the "ShowFps" preference remembers. The window's painter draws the
// counter.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace fp {

// Frame times counted in buckets a hundredth wide on a log scale, so that a run of any length
// keeps the same few kilobytes (a headless run makes millions of frames) and a percentile is
// within half a percent of the exact one. Times from 0.01 ms to about an hour are told apart;
// shorter and longer ones count in the end buckets, which answer the shortest and longest seen.
class FrameTimeSpread {
 public:
  // Counts one frame of ms milliseconds.
  void Add(double ms);
  // Frames counted.
  uint64_t count() const { return count_; }
  // The time below which p percent of the frames lie (the frame of rank floor(p / 100 x count)
  // in time order), in milliseconds; 0 before any frame.
  double PercentileMs(double p) const;

  static constexpr double kShortestMs = 0.01;
  static constexpr double kStep = 1.01;
  static constexpr size_t kBuckets = 2000;

 private:
  std::array<uint64_t, kBuckets> buckets_{};
  uint64_t count_ = 0;
  double shortest_ = 0.0, longest_ = 0.0;  // the extremes seen, which bound every answer
};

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

  // Whether the key that shows or hides the counter went down this frame: F3, unless the
  // program gives it another.
  std::function<bool()> togglePressed = [] { return Input::GetKeyDown(KeyCode::F3); };
  // The counter is on screen.
  bool showFps() const { return showFps_; }
  // Shows or hides the counter and stores the choice.
  void SetShowFps(bool on);
  // What the counter shows: frames per second and milliseconds, averaged over the last half
  // second, and the scale the 3D scene is drawn at.
  std::string counterText() const;

  // Frames timed since the start (the first frame, which includes building the scene, is not).
  uint64_t framesTimed() const { return times_.count(); }
  // The median and the 95th percentile of the frame times so far, in milliseconds (0 before any).
  double MedianMs() const;
  double PercentileMs(double p) const;
  // The drawing context's GL_VERSION, as the dump names it ("OpenGL ES 3.2 Mesa ..."); empty
  // when nothing is drawn.
  void SetContextVersion(std::string version) { contextVersion_ = std::move(version); }
  // The dump's "performance" section.
  nlohmann::json State() const;

 private:
  using Clock = std::chrono::steady_clock;
  World& world_;
  FrameTimeSpread times_;
  Clock::time_point last_{};
  bool started_ = false;
  bool showFps_ = false;
  // The counter's rolling window.
  double windowMs_ = 0.0;
  int windowFrames_ = 0;
  double shownFps_ = 0.0, shownMs_ = 0.0;
  std::string contextVersion_;
};

}  // namespace fp
