// FlexibleCarSpacer: a car that couples and uncouples one by one (the shunting yard's cars and
// the train's own cars that can join them). Instead of a list it knows the car in front and the
// car behind, and every physics step it puts its car one car length from the neighbour on the
// engine's side.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"

namespace fp {

class CoupleController;
class TrainController;

class FlexibleCarSpacer : public Component {
 public:
  FP_COMPONENT(FlexibleCarSpacer)

  Handle<SplineFollower> MyWalker;              // this car's follower; found on the object if not set
  Handle<TrainController> MyTrainController;    // the player's train; found by the tag "Player" if not set
  Handle<FlexibleCarSpacer> FrontCoupledTo;     // the car coupled at the front end, or none
  Handle<FlexibleCarSpacer> BackCoupledTo;      // the car coupled at the rear end, or none
  Handle<CoupleController> MyCoupleController;  // the player's coupling state; found on "Player" if not set
  Handle<GameObject> RearCoupler;               // coupler at the rear end
  Handle<GameObject> FrontCoupler;              // coupler at the front end
  float MyWidth = 0.0f;                         // the car's length along the track
  bool FrontCoupled = false;                    // this car follows its front link
  bool BackCoupled = false;                     // this car follows its rear link
  bool CarSpacerEnabled = false;                // the train's CartSpacer still places this car
  bool isNewFlexibleCar = false;                // a loose yard car, not a car of the train's own set
  bool trainInFront = false;                    // the engine is ahead in increasing position
  float MyDistance = 0.0f;                      // this car's position, refreshed every physics step
  float MyTrainDistance = 0.0f;                 // the engine's position, refreshed every physics step
  bool ShuntingCar = false;                     // coupled straight to the engine: moved by the yard's logic
  float Limit = 0.5f;                           // smallest gap error that is corrected

  // Fills the references that are not set.
  void GetMissingComponents();

  void Start() override;
  void FixedUpdate() override;

 private:
  void ReleaseFromHiddenSet();
  void UpdateEngineSide(const SplineFollower& engine);
  bool ShouldStand(const SplineFollower& engine) const;
  bool warnedMissing_ = false;
};

}  // namespace fp
