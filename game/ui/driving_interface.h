// The driving interface's objects: the old and the new interface canvases, the controls both
// share, the loading overlay, and the GUIController wired to them and to the train.
//
// Object names (what input scripts and tests click and set):
//   MyCanvasShared  SpeedSlider · ButtonSpeed (FasterButton, SlowerButton) · BreakButton ·
//                   CurrentTime · EngineButton, CarsButton, CameraButton, WeatherButton,
//                   LightsButton, MenuButton with their labels EngineText, CarsText, CameraText,
//                   WeatherText, LightsText, MenuText · HornButton · BellButton
//   MyCanvas        DoorOpenButtonOld (the old interface's door button)
//   MyCanvasNew     DoorOpenButton (the new interface's door button)
//   LoadingObject   a canvas of its own over everything, inactive until the player leaves
//   GUIController   the component's object
// Layouts are in canvas units of a 1280x720 screen and keep every control finger-sized.
#pragma once

#include "game/ui/gui_controller.h"
#include "platform/core/world.h"

namespace fp {

class TrainController;

// What the level wants of its interface.
struct DrivingInterfaceOptions {
  float initialSliderValue = 10.0f;  // the speed the slider asks for when the level opens
};

// Handles to what was built.
struct DrivingInterface {
  Handle<GUIController> gui;        // the driving interface component
  Handle<GameObject> canvasOld;     // MyCanvas
  Handle<GameObject> canvasNew;     // MyCanvasNew
  Handle<GameObject> canvasShared;  // MyCanvasShared
  Handle<GameObject> loading;       // LoadingObject
};

// Builds the interface into the world for the player's train, sets the train's door buttons and
// wires every button to its operation. Awake and Start run once the caller's build batch ends.
DrivingInterface BuildDrivingInterface(World& world, TrainController& train,
                                       const DrivingInterfaceOptions& options = {});

}  // namespace fp
