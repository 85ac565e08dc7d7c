// EngineInfo: one engine of the roster, with its data-sheet texts, the values that make it
// drive the way it does, its kind and its progress flags.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace fp {

class EngineInfo : public Component {
 public:
  FP_COMPONENT(EngineInfo)

  std::string EngineName;  // display name; also the suffix of the engine's progress keys
  std::string Builder;     // who built it
  std::string BuildDate;   // years built
  std::string Produced;    // how many were built
  std::string TopSpeed;    // real top speed, as text
  std::string Wheel;       // wheel arrangement
  std::string Guage;       // track gauge, as text
  std::string Length;      // length, as text
  std::string Height;      // height, as text
  std::string Width;       // width, as text
  std::string Weight;      // weight, as text
  std::string Cylinders;   // cylinders or prime mover
  std::string Power;       // power output
  std::string Operated;    // who ran it
  std::string Current;     // where it is now
  std::string AltNames;    // other names

  float BendyTopSpeed = 40.0f;          // top speed in speed units (1 unit shows as 6 km/h)
  float SizeOffset = 0.0f;              // taken off the gap between engine and first car
  float TrackWidth = 1.0f;              // gauge relative to the standard track
  bool Steam = false;                   // steam traction
  bool Electric = false;                // electric traction
  bool Diesel = false;                  // diesel traction
  bool Kids = false;                    // toy train
  float BackCoupleDistance = 14.0f;     // reach for coupling to the car behind
  bool Driven = false;                  // progress: has been driven
  bool Crashed = false;                 // progress: has crashed
  bool Inside = false;                  // progress: its cab view has been used
  bool Firebox = false;                 // kept with the entry
  bool LoopCompleted = false;           // progress: has completed a lap of a main line
  bool FastBreaking = false;            // brakes in faster steps
  int32_t DriverIndex = 0;              // driver family: 0 steam, 1 freight, 2 commuter crew
  float FrontCouplingDistance = 12.0f;  // reach to a car or buffer stop ahead
  float BendyRadiusOffset = 0.0f;       // sideways offset of the engine on its spline
  float ElectricWiresOffset = 0.0f;     // overhead wire height above the track line
  bool HasPantograph = false;           // overhead wires are shown for it
  float DrivingWheelDiameter = 1.0f;    // metres: a steam engine beats once per cylinder stroke of these
  int CylinderCount = 0;                // steam cylinders, or the diesel's prime mover cylinders

  // Writes the set progress flags to the store (the progress registry decides how).
  void SaveEngineInfo();
  // Reads the progress flags back from the store.
  void LoadEngineInfo();

  // Stores the progress flags every frame the engine's object is active.
  void Update() override;
};

}  // namespace fp
