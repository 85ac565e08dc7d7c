// OrbitMemory: the outside view's free camera comes back the way the player left it, in this run
// and the next. The orbit's yaw, pitch and distance are kept per level under "FreeCamera" + the
// scene's name (a vector: yaw, pitch, distance) whenever the player has moved it; when the orbit
// takes over from the chase view again it starts at the kept pitch and distance (the heading is
// the chase view's, which follows the train).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector.h"

namespace fp {

class BetterMouseOrbit;

class OrbitMemory : public Component {
 public:
  FP_COMPONENT(OrbitMemory)
  // After the orbit has moved the camera this frame.
  static constexpr int kExecutionOrder = 220;

  Handle<BetterMouseOrbit> Orbit;  // the orbit remembered; on this object when empty
  std::string Key;                 // "FreeCamera" + scene name, set at start

  void Start() override;
  void LateUpdate() override;

 private:
  Vector3 stored_{};
  bool haveStored_ = false;
  bool wasRunning_ = false;
  int restoreFrames_ = 0;
};

}  // namespace fp
