/*
 * Plugs lambdas into the shared TrainSeams hooks, so that callers can query and change car sets
 * through GameObject and Component without naming the consist's classes.
 */
#include "game/consist/consist_seams.h"

#include "game/consist/car_couple_status.h"
#include "game/consist/cart_spacer.h"
#include "game/consist/couple_controller.h"
#include "game/consist/flexible_car_spacer.h"
#include "game/train/seams.h"
#include "platform/core/game_object.h"

namespace fp {

void InstallConsistSeams() {
  SpacingSeam& spacing = TrainSeams::Get().spacing;
  spacing.CartSpacerOf = [](GameObject& entry) -> Component* { return entry.GetComponent<CartSpacer>(); };
  spacing.CarCoupleStatusOf = [](GameObject& entry) -> Component* { return entry.GetComponent<CarCoupleStatus>(); };
  // Held means linked and following at the front while CartSpacer is not placing the car; a car
  // linked just at its rear gives false.
  spacing.IsHeldLooseCar = [](GameObject& car) {
    const auto* spacer = car.GetComponentInChildren<FlexibleCarSpacer>(true);
    return spacer && spacer->FrontCoupledTo && spacer->FrontCoupled && !spacer->CarSpacerEnabled;
  };
  spacing.ReleaseLooseCar = [](GameObject& car) {
    auto* spacer = car.GetComponentInChildren<FlexibleCarSpacer>(true);
    if (!spacer) return;
    spacer->FrontCoupledTo.reset();
    spacer->BackCoupledTo.reset();
    spacer->FrontCoupled = false;
    spacer->BackCoupled = false;
  };
  // A null locked leaves the player's lock as it is; an engine without a CoupleController is
  // skipped.
  TrainSeams::Get().coupling.SetEngineCoupling = [](GameObject& engine, bool front, bool back, const bool* locked) {
    if (auto* couple = engine.GetComponent<CoupleController>()) couple->ResetCoupling(front, back, locked);
  };
}

}  // namespace fp
