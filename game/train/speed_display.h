// How the driving interface shows the train's speed: one speed unit is 6 km/h.
#pragma once

#include <string>

namespace fp {

// The speed as the interface shows it.
struct SpeedReadout {
  std::string Line;     // old interface: " <Speed> <n> kph" or " <Speed> <n> mph"
  int Number = 0;       // new interface: the number alone
  std::string Measure;  // new interface: "kph" or "mph"
};

// The readout of a signed speed in speed units; speedWord is the localised "Speed".
SpeedReadout MakeSpeedReadout(float currentSpeed, bool metric, const std::string& speedWord);

}  // namespace fp
