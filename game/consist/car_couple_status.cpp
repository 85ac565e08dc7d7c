/*
 * Decides each frame whether a car set counts as connected, using callbacks held in one shared
 * seam. Start collects the controllers, so ControllersIn must be set before then or the list stays
 * empty.
 */
#include "game/consist/car_couple_status.h"

#include "game/consist/flexible_car_spacer.h"
#include "game/consist/shunting_seam.h"
#include "platform/core/game_object.h"

namespace fp {

ShuntingSeam& ShuntingSeam::Get() {
  static ShuntingSeam seam;
  return seam;
}

void ShuntingSeam::Reset() { Get() = ShuntingSeam{}; }

void CarCoupleStatus::Start() {
  ShuntingCars.clear();
  if (auto& find = ShuntingSeam::Get().ControllersIn)
    for (Component* controller : find(*gameObject())) ShuntingCars.emplace_back(controller);
}

void CarCoupleStatus::Update() {
  // Cleared first, so a link that has gone does not linger; the first linked controller ends the
  // search.
  ConnectedToTrain = false;
  const auto& coupledToTrain = ShuntingSeam::Get().IsCoupledToTrain;
  for (const auto& controller : ShuntingCars) {
    if (!controller) continue;
    if (coupledToTrain && coupledToTrain(*controller)) {
      ConnectedToTrain = true;
      return;
    }
    // Without a link to the train, a yard car coupled at either end is enough.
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
