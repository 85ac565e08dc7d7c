// SpinWheels: decorative wheels that turn at a fixed speed of their own (a display model rolling
// on the spot), not at the train's speed.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class SpinWheels : public Behaviour {
 public:
  FP_COMPONENT(SpinWheels)

  std::vector<Handle<GameObject>> wheel;  // the wheels turned
  bool spin = true;                       // turning at all
  float wheelDiameter = 1.0f;             // world units; scaled by the object's own z scale at start
  float speed = 1.0f;                     // rim speed in world units per second (scene data)
  float rotationsPerUpdate = 0.0f;        // degrees turned in the last frame

  void Start() override;
  void Update() override;
};

}  // namespace fp
