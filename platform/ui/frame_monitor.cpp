/*
 * Times each frame from one EndFrame to the next and feeds the result two ways: into a spread of
 * logarithmic buckets for percentiles, and into a short window averaged for the counter text.
 * Timing runs whether or not the counter is shown. BeforeUpdate flips that choice, which is kept
 * in Prefs, and State gathers the timings with the renderer's figures for the "performance"
 * section.
 */
#include "platform/ui/frame_monitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/state_sections.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/surface_textures.h"

namespace fp {

namespace {
// The counter changes twice a second: any faster and it cannot be read.
constexpr double kCounterWindowMs = 500.0;
}  // namespace

void FrameTimeSpread::Add(double ms) {
  // Bucket n starts at kShortestMs * kStep^n, so a time of kShortestMs * kStep^3.4 lands in bucket
  // 3. Shorter times go to bucket 0 without taking a logarithm, which zero would not have.
  const double at = ms > kShortestMs ? std::log(ms / kShortestMs) / std::log(kStep) : 0.0;
  ++buckets_[std::min(kBuckets - 1, static_cast<size_t>(at))];
  shortest_ = count_ == 0 ? ms : std::min(shortest_, ms);
  longest_ = count_ == 0 ? ms : std::max(longest_, ms);
  ++count_;
}

double FrameTimeSpread::PercentileMs(double p) const {
  if (count_ == 0) return 0.0;
  // Zero-based place in sorted order: the median of 5 times has rank floor(2.5) = 2, the third
  // shortest. The cap keeps p = 100 on the last time.
  const uint64_t rank =
      std::min(count_ - 1, static_cast<uint64_t>(std::floor(p / 100.0 * static_cast<double>(count_))));
  // Counts the times in the buckets already passed. With buckets 2, 0, 3 and rank 2 the walk stops
  // at bucket 2; as rank is below count_, it ends within the buckets.
  uint64_t below = 0;
  size_t bucket = 0;
  while (below + buckets_[bucket] <= rank) below += buckets_[bucket++];
  // The end buckets hold every time beyond them: those answer the extreme seen.
  if (bucket == 0 && shortest_ < kShortestMs) return shortest_;
  if (bucket == kBuckets - 1) return longest_;
  // The middle of the bucket on the log scale is never more than half a step from the time.
  const double middle = kShortestMs * std::pow(kStep, static_cast<double>(bucket) + 0.5);
  // The clamp keeps the estimate within the times seen, so a single frame answers its exact time.
  return std::clamp(middle, shortest_, longest_);
}

FrameMonitor::FrameMonitor(World& world) : world_(world), showFps_(Prefs::GetBool(kShowFpsKey, false)) {}

void FrameMonitor::RegisterStateSection() {
  fp::RegisterStateSection("performance", [](World& world) -> nlohmann::json {
    // The monitor is looked up at each call, so a world without one yields null.
    const FrameMonitor* m = Of(world);
    return m ? m->State() : nlohmann::json();
  });
}

void FrameMonitor::BeforeUpdate() {
  if (togglePressed && togglePressed()) SetShowFps(!showFps_);
}

void FrameMonitor::SetShowFps(bool on) {
  showFps_ = on;
  Prefs::SetBool(kShowFpsKey, on);
}

void FrameMonitor::EndFrame() {
  const Clock::time_point now = Clock::now();
  // The first call has no earlier frame to measure from and only starts the clock.
  if (!started_) {
    started_ = true;
    last_ = now;
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
  last_ = now;
  times_.Add(ms);
  windowMs_ += ms;
  ++windowFrames_;
  // While the shown rate is 0, one frame is enough to fill the counter. Later, 30 frames in 501 ms
  // give 16.7 ms and about 59.9 fps. Only the window is emptied, so the percentiles keep their
  // earlier frames.
  if (windowMs_ >= kCounterWindowMs || shownFps_ == 0.0) {
    shownMs_ = windowMs_ / windowFrames_;
    shownFps_ = shownMs_ > 0.0 ? 1000.0 / shownMs_ : 0.0;
    windowMs_ = 0.0;
    windowFrames_ = 0;
  }
}

std::string FrameMonitor::counterText() const {
  const RenderSystem* render = world_.GetSubsystem<RenderSystem>();
  const float scale = render ? render->renderScale() : 1.0f;
  char text[64];
  std::snprintf(text, sizeof text, "%.0f fps  %.1f ms  3D %.0f %%", shownFps_, shownMs_, scale * 100.0f);
  return text;
}

double FrameMonitor::PercentileMs(double p) const { return times_.PercentileMs(p); }

double FrameMonitor::MedianMs() const { return PercentileMs(50.0); }

nlohmann::json FrameMonitor::State() const {
  const RenderSystem* render = world_.GetSubsystem<RenderSystem>();
  const RenderStats stats = render ? render->stats() : RenderStats{};
  const auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
  nlohmann::json j;
  j["framesDrawn"] = stats.framesDrawn;
  j["framesTimed"] = times_.count();
  j["medianFrameMs"] = round2(MedianMs());
  j["p95FrameMs"] = round2(PercentileMs(95.0));
  j["qualityLevel"] = QualitySettings::GetQualityLevel();
  j["qualityName"] = QualitySettings::current().name;
  j["triangles"] = stats.triangles;
  j["drawCalls"] = stats.drawCalls;
  j["renderScale"] = round2(render ? render->renderScale() : 1.0);
  j["medianRenderScale"] = round2(render ? render->medianRenderScale() : 1.0);
  // The pictures of the game's surfaces made so far, and what they take with their mipmaps.
  const SurfaceTextureUse surfaces = SurfaceTexturesMade();
  j["surfaceTextures"] = surfaces.textures;
  j["surfaceTextureBytes"] = surfaces.bytes;
  j["showFps"] = showFps_;
  // Null rather than an empty string while no version is set.
  j["glVersion"] = contextVersion_.empty() ? nlohmann::json() : nlohmann::json(contextVersion_);
  return j;
}

}  // namespace fp
