#include "platform/ui/frame_monitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/state_sections.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"

namespace fp {

namespace {
// The counter changes twice a second: any faster and it cannot be read.
constexpr double kCounterWindowMs = 500.0;
}  // namespace

FrameMonitor::FrameMonitor(World& world) : world_(world), showFps_(Prefs::GetBool(kShowFpsKey, false)) {}

void FrameMonitor::RegisterStateSection() {
  fp::RegisterStateSection("performance", [](World& world) -> nlohmann::json {
    const FrameMonitor* m = Of(world);
    return m ? m->State() : nlohmann::json();
  });
}

void FrameMonitor::BeforeUpdate() {
  if (Input::GetKeyDown(KeyCode::F3)) SetShowFps(!showFps_);
}

void FrameMonitor::SetShowFps(bool on) {
  showFps_ = on;
  Prefs::SetBool(kShowFpsKey, on);
}

void FrameMonitor::EndFrame() {
  const Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
  last_ = now;
  times_.push_back(static_cast<float>(ms));
  windowMs_ += ms;
  ++windowFrames_;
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

double FrameMonitor::PercentileMs(double p) const {
  if (times_.empty()) return 0.0;
  std::vector<float> sorted = times_;
  const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(std::floor(p / 100.0 * static_cast<double>(sorted.size()))));
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
  return sorted[at];
}

double FrameMonitor::MedianMs() const { return PercentileMs(50.0); }

nlohmann::json FrameMonitor::State() const {
  const RenderSystem* render = world_.GetSubsystem<RenderSystem>();
  const RenderStats stats = render ? render->stats() : RenderStats{};
  const auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
  nlohmann::json j;
  j["framesDrawn"] = stats.framesDrawn;
  j["framesTimed"] = times_.size();
  j["medianFrameMs"] = round2(MedianMs());
  j["p95FrameMs"] = round2(PercentileMs(95.0));
  j["qualityLevel"] = QualitySettings::GetQualityLevel();
  j["qualityName"] = QualitySettings::current().name;
  j["triangles"] = stats.triangles;
  j["drawCalls"] = stats.drawCalls;
  j["renderScale"] = round2(render ? render->renderScale() : 1.0);
  j["medianRenderScale"] = round2(render ? render->medianRenderScale() : 1.0);
  j["showFps"] = showFps_;
  return j;
}

}  // namespace fp
