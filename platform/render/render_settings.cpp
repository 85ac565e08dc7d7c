/*
 * Holds the sky and fog formulas, the scene defaults and the quality table. The settings are
 * static state shared by the whole process, and SetQualityLevel picks the table row that current()
 * returns.
 */
#include "platform/render/render_settings.h"

#include <cmath>

#include "platform/core/log.h"

namespace fp {

Color SkyMaterial::Evaluate(float dirY) const {
  if (kind == Kind::Solid) return horizonColor;
  // The clamp keeps the base of the power within 0 to 1. With exponent 2 and dirY 0.5, t is 1 -
  // 0.25 = 0.75.
  const float h = Mathf::Clamp(dirY, -1.0f, 1.0f);
  // Same curve as the sky shader: t rises from 0 at the horizon to 1 overhead (or underfoot).
  const float t = 1.0f - std::pow(1.0f - std::fabs(h), std::max(exponent, 0.01f));
  return Color::Lerp(horizonColor, h >= 0.0f ? topColor : bottomColor, t);
}

// Repeats the header's initial values, so a default changed there must change here too.
void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogMode = FogMode::Linear;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  ambientLight = {0.35f, 0.37f, 0.42f, 1};
  skybox.reset();
  groundCover.reset();
}

float RenderSettings::FogFactor(float distance) {
  if (!fog) return 0.0f;
  // An empty or reversed range would divide by zero or flip the ramp, so it becomes a hard edge at
  // the end distance.
  if (fogEndDistance <= fogStartDistance) return distance >= fogEndDistance ? 1.0f : 0.0f;
  return Mathf::Clamp01((distance - fogStartDistance) / (fogEndDistance - fogStartDistance));
}

const std::array<QualityLevel, QualitySettings::kLevelCount>& QualitySettings::Levels() {
  // Rows follow QualityLevel's field order; the first three omit groundDetail, which stays false.
  static const std::array<QualityLevel, kLevelCount> table = {{
      {"Very Low", ShadowQuality::Disable, 0, 0.0f, 0.6f, 0, 250, true, 8.3f},
      {"Low", ShadowQuality::Disable, 0, 0.0f, 0.75f, 0, 500, true, 16.7f},
      {"Medium", ShadowQuality::Hard, 512, 60.0f, 1.0f, 0, 1000, true, 16.7f},
      {"High", ShadowQuality::Soft, 2048, 80.0f, 1.0f, 2, 2000, true, 25.0f, true},
      {"Very High", ShadowQuality::Soft, 2048, 150.0f, 1.0f, 4, 4000, false, 40.0f, true},
  }};
  return table;
}

void QualitySettings::SetQualityLevel(int level) {
  const int clamped = Mathf::Clamp(level, 0, kLevelCount - 1);
  if (clamped != level)
    Log::Warning("QualitySettings.SetQualityLevel got " + std::to_string(level) + ", using " + std::to_string(clamped));
  // current() indexes the table with this value unchecked, so only the clamped level is stored.
  level_ = clamped;
}

bool IsSoftwareRasteriser(std::string_view rendererName) {
  // Matches anywhere in the name, as in "llvmpipe (LLVM 15.0.6, 256 bits)", but is case-sensitive.
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
    if (rendererName.find(name) != std::string_view::npos) return true;
  return false;
}

std::array<std::string, QualitySettings::kLevelCount> QualitySettings::names() {
  std::array<std::string, kLevelCount> out;
  for (int i = 0; i < kLevelCount; ++i) out[static_cast<size_t>(i)] = Levels()[static_cast<size_t>(i)].name;
  return out;
}

}  // namespace fp
