// DriverController: the engine's driver, leaning out of the cab window in the outfit the player
// chose. Nobody is seen there while the player sits in the cab himself.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

class DriverController : public Component {
 public:
  FP_COMPONENT(DriverController)
  std::vector<Handle<GameObject>> DriverModels;  // one figure per outfit
  int DriverIndex = 0;                           // kept with the component
  Handle<TrainController> MyTrainController;     // the train
  int SelectedDriverIndex = 0;                   // the outfit shown, from the store

  void Start() override;
  void Update() override;
};

}  // namespace fp
