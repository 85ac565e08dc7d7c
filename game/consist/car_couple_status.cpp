/*
 * Rebuilds one flag each frame from the shunting controllers gathered at start. The flag drops to
 * false, then the first car that is coupled to the train, or whose flexible spacer touches a yard
 * car at either end, raises it and ends the scan.
 */
#include "game/consist/car_couple_status.h"

#include "game/consist/flexible_car_spacer.h"
#include "game/consist/shunting_controller.h"
#include "platform/core/game_object.h"

namespace fp {

void CarCoupleStatus::Start() {
  ShuntingCars.clear();
  for (ShuntingController* controller : gameObject()->GetComponentsInChildren<ShuntingController>(true))
    ShuntingCars.emplace_back(controller);
}

void CarCoupleStatus::Update() {
  ConnectedToTrain = false;
  for (const auto& controller : ShuntingCars) {
    // The handles are kept from Start, so one may have gone empty since.
    if (!controller) continue;
    if (const auto* yardCar = dynamic_cast<const ShuntingController*>(controller.get());
        yardCar && yardCar->IsCoupledToTrain()) {
      ConnectedToTrain = true;
      return;
    }
    if (const auto* spacer = controller->GetComponent<FlexibleCarSpacer>()) {
      const bool linkedToYardCar = (spacer->BackCoupledTo && spacer->BackCoupledTo->isNewFlexibleCar) ||
                                   (spacer->FrontCoupledTo && spacer->FrontCoupledTo->isNewFlexibleCar);
      if (linkedToYardCar) {
        ConnectedToTrain = true;
        return;
      }
    }
  }
}

}  // namespace fp
