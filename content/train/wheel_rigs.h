// The running gear of the procedural vehicles: wheelsets, steam engines' rods and valve gear and
// the hand car's handle and crew, kept out of the vehicle's merged body so that they can move.
//
// The model makers describe the gear (where each axle sits, where the cylinders and crank pins
// are); AddRunningGear puts it on the vehicle's body object when the model is first shown: one
// object per wheelset (both wheels and the axle, one mesh shared by every wheelset of a size),
// one per rod, and the clip animation or the animators that turn them.
#pragma once

#include <memory>
#include <vector>

#include "content/train/pantographs.h"
#include "platform/render/material.h"

namespace fp {
class GameObject;
}

namespace fp::content {

// One wheelset: both wheels and their axle, turning about the axle.
struct AxleSpot {
  float Z = 0.0f;       // along the vehicle
  float Radius = 0.5f;  // wheel radius; the axle sits at this height
  float Gauge = 1.5f;   // between the wheels' centres
  bool Driver = false;  // a steam engine's driving wheel (spokes, crank boss, counterweight)
  int Truck = 0;        // the truck, bogie or rigid frame it runs in (counted from the front)
};

// The rods of a steam engine's driving wheels.
struct RodGear {
  bool Present = false;      // the engine has rods
  float PinX = 0.0f;         // crank pins' distance from the centre line
  float CrankRadius = 0.3f;  // crank pin's distance from the axle
  float CylinderY = 0.95f;   // cylinder axis height
  float CylinderZ = 0.0f;    // rear face of the cylinder (the crosshead runs behind it)
  int MainAxle = 0;          // the driving axle the connecting rod turns (index into the axles)
  int FirstDriver = 0;       // first and last driving axle (indices into the axles)
  int LastDriver = 0;
};

// The running gear of one vehicle model.
struct RunningGear {
  int RosterIndex = -1;            // the engine's roster index; -1 for tenders and cars
  std::vector<AxleSpot> Axles;     // every wheelset
  RodGear Rods;                    // steam engines' rods
  bool HandCar = false;            // the hand car's handle and crew
  std::shared_ptr<Material> Tyre;  // wheels
  std::shared_ptr<Material> Hub;   // axles, spokes and hubs
  std::shared_ptr<Material> Rod;   // rods, crossheads
  std::shared_ptr<Material> Crew;  // the hand car crew's clothes
  std::shared_ptr<Material> Skin;  // their faces
  PantographGear Pantographs;      // electric engines' pantographs
  bool empty() const { return Axles.empty() && !HandCar; }
};

// Puts the gear on a vehicle's body object, with the rig the engine's row asks for. Nothing for
// an empty gear.
void AddRunningGear(GameObject& body, const RunningGear& gear);

}  // namespace fp::content
