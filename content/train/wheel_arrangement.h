// Wheel arrangements as the roster writes them: steam engines by their wheel counts ("4-6-2",
// "4-6-6-4", "0-6-0T"), diesel and electric engines and units by their trucks ("Co-Co",
// "A1A-A1A", "Bo1-1Bo", "2-C+C-2", "B-2 + 2-B", "Bo-Bo per car").
#pragma once

#include <string_view>
#include <vector>

namespace fp::content {

// One truck, bogie or rigid frame of wheels.
struct AxleGroup {
  int Axles = 2;    // axles in the group
  int Powered = 0;  // of them driven (by rods on a steam engine, by motors otherwise)
};

// The wheels under one vehicle, front to back.
struct WheelArrangement {
  bool Rods = false;              // a steam engine's arrangement: the powered groups are coupled drivers
  std::vector<AxleGroup> Groups;  // front to back
  // Axles of every group together.
  int Axles() const;
  // Powered axles of every group together.
  int PoweredAxles() const;
};

// Reads a roster's wheel arrangement for the leading vehicle of a unit of `cars` cars: a unit
// written car by car (" + ") gives its first car, and an articulated unit without that mark
// shares its inner trucks, so its leading car has the first two. Text that is not an
// arrangement gives two plain two-axle bogies.
WheelArrangement ParseWheelArrangement(std::string_view wheel, int cars = 1);

}  // namespace fp::content
