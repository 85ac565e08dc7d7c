// The pantographs of the electric engines' models. The model maker leaves the base on the roof in
// the merged body and describes each pantograph's moving parts; AddPantographs puts the arms and
// the head on the body object when the model is first shown, with the lift that raises them to
// the contact wire.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/material.h"

namespace fp {
class GameObject;
}

namespace fp::content {

// One pantograph: where its hinge sits on the roof and how high it must reach.
struct PantographSpot {
  float Z = 0.0f;           // the hinge, along the vehicle; the head stands above it
  float HingeY = 4.0f;      // the hinge above the rail top
  float ArmLength = 1.3f;   // each of the two arms
  float WireHeight = 5.5f;  // the contact wire above the rail top (the engine's ElectricWiresOffset)
};

// The pantographs of one model and their paint.
struct PantographGear {
  std::vector<PantographSpot> Spots;    // none for engines without
  std::shared_ptr<Material> Frame;      // the arms
  std::shared_ptr<Material> Collector;  // the head's contact strips
};

// The arm length that lets a pantograph hinged at hingeY reach wireHeight with the arms well bent.
float PantographArmLength(float hingeY, float wireHeight);

// Puts the arms and heads on a vehicle's body object ("Pantograph0", "Pantograph1", ...).
void AddPantographs(GameObject& body, const PantographGear& gear);

}  // namespace fp::content
