// The pantographs of electric engines: each rises until its head presses the contact wire while a
// shown span of overhead wire hangs over it, and folds down onto the roof where there is none
// (levels without wires, stretches beyond the last mast, the chooser's display models).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class ElectricalWirePositioner;

class PantographLift : public Component {
 public:
  FP_COMPONENT(PantographLift)
  float WireHeight = 5.5f;     // the contact wire above the rail top: the engine's ElectricWiresOffset
  float ArmLength = 1.3f;      // hinge to knee, and knee to head
  float FoldedHeight = 0.3f;   // the head above the hinge when down
  float Speed = 1.5f;          // units a second the head rises or falls
  float Reach = 32.0f;         // a span without a mesh hangs over it when its middle is this near
  float Overlap = 1.0f;        // how far past a span's end (or to its side) the head still finds it
  Handle<GameObject> LowerArm;  // turns about the hinge, pointing forward along +z
  Handle<GameObject> UpperArm;  // from the knee back to the head
  Handle<GameObject> Head;      // the collector bar that touches the wire
  float Height = 0.0f;          // the head above the hinge now
  bool UnderWire = false;       // a shown span hangs over it now

  // The head's height above the hinge when it presses the wire, within what the arms reach.
  float RaisedHeight() const;
  // Sets the arms and the head for a head at height above the hinge.
  void Pose(float height);
  // The shown span of wire over the head, or null: a span's extent across the ground (its mesh's
  // bounds) must take in the head's place, so that beyond the last mast the pantograph comes down.
  Transform* SpanOver() const;
  void Start() override;
  void Update() override;

 private:
  std::vector<Handle<ElectricalWirePositioner>> wires_;  // the level's wire groups, found at start
};

}  // namespace fp
