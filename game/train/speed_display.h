// How the game shows the train's speed and the distances it runs: one speed unit is 6 km/h, so
// one world unit is 6/3.6 m. Every distance shown or stored for the player uses that scale, or
// the speedometer and the distances would disagree.
#pragma once

#include <string>

namespace fp {

inline constexpr float kKmhPerSpeedUnit = 6.0f;
inline constexpr float kKmPerUnit = kKmhPerSpeedUnit / 3600.0f;  // a world unit, in km
inline constexpr float kMilesPerKm = 0.621371f;

// The speed as the interface shows it.
struct SpeedReadout {
  std::string Line;     // old interface: " <Speed> <n> kph" or " <Speed> <n> mph"
  int Number = 0;       // new interface: the number alone
  std::string Measure;  // new interface: "kph" or "mph"
};

// The readout of a signed speed in speed units; speedWord is the localised "Speed".
SpeedReadout MakeSpeedReadout(float currentSpeed, bool metric, const std::string& speedWord);

// A distance in world units as shown: "1.90 km", or "1.18 mi" when not metric.
std::string DistanceText(float units, bool metric);

}  // namespace fp
