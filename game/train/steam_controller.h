// SteamController: the chimney smoke of the driven steam engine. It thickens with the speed
// (from a wisp standing to a plume at the top speed) and is turned once when the engine runs
// backward, and once back when it runs forward again.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

class SteamController : public Component {
 public:
  FP_COMPONENT(SteamController)
  Handle<TrainController> MyTrainController;  // the train
  std::vector<Handle<GameObject>> Steams;     // the smoke objects, found by the tag "SmokeLarge"
  bool SteamRotated = false;                  // the smoke is turned for reverse running

  // Particles per second for a speed at a top speed.
  static float EmissionFor(float speed, float topSpeed);

  void Start() override;
  void Update() override;
  // Forgets the turn (the smoke itself stays as it is).
  void OnDisable() override { SteamRotated = false; }
};

}  // namespace fp
