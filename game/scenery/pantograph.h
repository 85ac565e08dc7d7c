// The pantographs of electric engines: each rises until its head presses the contact wire while a
// run of the level's contact wire hangs over it, and folds down onto the roof where there is none
// (levels without wires, stretches beyond the last mast, the chooser's display models).
#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class ContactWire;

class PantographLift : public Component {
 public:
  FP_COMPONENT(PantographLift)
  float WireHeight = 5.5f;    // the contact wire above the rail top: the engine's ElectricWiresOffset
  float ArmLength = 1.3f;     // hinge to knee, and knee to head
  float FoldedHeight = 0.3f;  // the head above the hinge when down
  float Speed = 1.5f;         // units a second the head rises or falls
  // How far to the side of a run of wire (or past its end) the head still presses it: half the
  // head's width, and the pull of a straight run off the middle of a curved track.
  float Sway = 1.6f;
  Handle<GameObject> LowerArm;  // turns about the hinge, pointing forward along +z
  Handle<GameObject> UpperArm;  // from the knee back to the head
  Handle<GameObject> Head;      // the collector bar that touches the wire
  float Height = 0.0f;          // the head above the hinge now
  bool UnderWire = false;       // a shown span hangs over it now

  // The head's height above the hinge when it presses the wire, within what the arms reach.
  float RaisedHeight() const;
  // Sets the arms and the head for a head at height above the hinge.
  void Pose(float height);
  // The world height of the contact wire over the head, or nothing: beyond the last mast, and
  // between two tracks, the pantograph comes down.
  std::optional<float> WireOver() const;
  void Start() override;
  void Update() override;

 private:
  std::vector<Handle<ContactWire>> wires_;  // the level's wire groups, found at start
};

}  // namespace fp
