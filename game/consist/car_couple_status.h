// CarCoupleStatus: whether any shunting-capable car of a car set is linked to the engine or to
// a yard car. The set's flexible cars stand still while it is not.
#pragma once

#include <vector>

#include "platform/core/component.h"

namespace fp {

class CarCoupleStatus : public Component {
 public:
  FP_COMPONENT(CarCoupleStatus)

  std::vector<Handle<Component>> ShuntingCars;  // the set's shunting controllers, found at start
  bool ConnectedToTrain = false;                // recomputed every frame

  void Start() override;
  void Update() override;
};

}  // namespace fp
