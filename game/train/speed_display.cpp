#include "game/train/speed_display.h"

#include <cstdint>
#include <cstdio>

namespace fp {

SpeedReadout MakeSpeedReadout(float currentSpeed, bool metric, const std::string& speedWord) {
  SpeedReadout out;
  out.Measure = metric ? "kph" : "mph";
  if (currentSpeed == 0.0f) {
    out.Line = " " + speedWord + " 0 " + out.Measure;
    return out;
  }
  const int32_t kmh = static_cast<int32_t>(currentSpeed * kKmhPerSpeedUnit);
  // Miles come from the already truncated km/h, in single precision, as players have always seen them.
  out.Number = metric ? kmh : static_cast<int32_t>(static_cast<float>(kmh) * kMilesPerKm);
  out.Line = " " + speedWord + " " + std::to_string(out.Number) + " " + out.Measure;
  return out;
}

std::string DistanceText(float units, bool metric) {
  const double km = static_cast<double>(units * kKmPerUnit);
  char text[32];
  std::snprintf(text, sizeof text, metric ? "%.2f km" : "%.2f mi", metric ? km : km * kMilesPerKm);
  return text;
}

}  // namespace fp
