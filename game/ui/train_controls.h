// The driving interface's controls of the train's other parts: the junction button with its
// backing and "blocked" overlay, the coupling-lock and second-engine buttons of both
// interfaces, the faces of the door buttons, and the engine data sheet with its button.
//
// Object names (what input scripts click and the state dump lists):
//   MyCanvasShared  TrackBackButton (ToggleTrackButton with TrackText, DisabledImage) ·
//                   TrainInfoButton (TrainInfoButtonText) · TrainInfoPanel (TrainInfoTitle,
//                   TrainInfoText, TrainInfoCloseButton)
//   MyCanvas        CoupleButtonOldInterface · DoubleEngineButton
//   MyCanvasNew     CoupleButton · NewDoubleEngineButton
// The four picture buttons sit in a block of two by two beside the slider, above the brake, so
// that both interfaces keep them in the same place on wide and on 4:3 screens.
#pragma once

#include "game/ui/driving_interface.h"

namespace fp {

class ConnectionController;
class CoupleController;
class DoubleEngineController;
class TrainInfo;

// The components the controls belong to; each may be absent (its controls are then not made).
struct TrainControlTargets {
  ConnectionController* Junction = nullptr;        // the level's junction choice
  CoupleController* Coupling = nullptr;            // the player's coupling state
  DoubleEngineController* SecondEngine = nullptr;  // the player's second engines
  TrainInfo* Roster = nullptr;                     // the roster with the data sheet
};

// Builds the controls into an interface made by BuildDrivingInterface and hands each component
// its buttons and pictures (the components wire their own presses when they start). Call
// before the components start.
void BuildTrainControls(World& world, const DrivingInterface& ui, const TrainControlTargets& targets);

}  // namespace fp
