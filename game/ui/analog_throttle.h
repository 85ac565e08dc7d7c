// AnalogThrottle: a game controller's triggers as a throttle and a brake, the way players of
// driving games expect. The right trigger ("Throttle") sets the speed slider continuously over
// its forward half while it is pulled; let go, the slider keeps the last setting (a cruise
// control). The left trigger ("Brake") pulls the slider toward zero faster the harder it is
// pulled; pulled past half it also applies the full brake (the existing "Fire9" binding). A
// player may bind either to another control (PadThrottle, PadBrake); a button then counts as
// fully pulled while held.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class GUIController;

class AnalogThrottle : public Component {
 public:
  FP_COMPONENT(AnalogThrottle)

  static constexpr float kDeadZone = 0.05f;   // trigger travel that counts as released
  static constexpr float kBrakeRate = 20.0f;  // slider units per second at a fully pulled brake

  Handle<GUIController> Interface;  // the driving interface whose slider is set (set by the level's builder)
  float Throttle = 0.0f;            // right trigger, 0..1, last frame
  float Brake = 0.0f;               // left trigger, 0..1, last frame

  void Update() override;
};

}  // namespace fp
