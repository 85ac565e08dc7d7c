// CartSpacer: keeps the cars of one car set at their places behind the engine.
//
// Every car runs on its own spline follower at the engine's speed; what this component adds is
// the correction of drift (curves, frame timing, a leader that was itself moved): once a car
// stands Limit or more away from its place behind the vehicle ahead, it is moved along its
// track to that place. It also decides from the train's movement whether the cars are coupled
// (reversing onto them, pulling away with the lock open, running up to their rear), and scales
// the cars across to the chosen engine's gauge.
//
// The same component serves the player's train, an opposite train and the second engine of a
// double-headed train (DoubleEngine set), whose "cars" are that engine's follower.
//
// It runs after the followers have moved in a frame (see kExecutionOrder), so that it corrects
// the places the cars are drawn at rather than the places of the frame before.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"

namespace fp {

class CoupleController;
class DoubleEngineController;
class TrainController;

class CartSpacer : public Component {
 public:
  FP_COMPONENT(CartSpacer)
  // After every follower's move of the frame.
  static constexpr int kExecutionOrder = 100;

  Handle<TrainController> trainController;                // the train whose cars these are
  std::vector<Handle<SplineFollower>> Carts;              // car followers, the one next to the engine first
  float Distance = 0.0f;                                  // gap between consecutive cars along the track
  float InitDistanceOffset = 0.0f;                        // extra gap between the engine side and the first car
  bool DoubleEngine = false;                              // this spacer keeps a second engine behind the first
  Handle<DoubleEngineController> doubleEngineController;  // found at start
  Handle<CoupleController> coupleController;              // the train's coupling state
  Handle<GameObject> RearCoupler;                         // coupler at the rear end of the last car
  bool FlexibleCarsEnabled = false;                       // a yard car was coupled: chained spacing takes over
  int Frames = 0;                                         // frames counted since FlexibleCarsEnabled was set
  float Limit = 0.2f;                                     // smallest gap error that is corrected
  float DefaultTrackWidth = 0.0f;                         // gauge the car models were built for; 0 or less: no scaling
  float NewCarXPercentage = 1.0f;                         // factor on the cars' sideways scale
  float OriginalX = 0.0f;                                 // sideways scale of the first car as built

  // Enables every car follower, unless the train is in a crash.
  void EnableAllCars();
  // The gap left for the tender, by roster index.
  float GetCustomDistance(float distance) const;
  // Moves car to `spacing` behind leader once it is Limit or more off, and gives it the
  // leader's direction; nothing when either has no spline.
  void CartDistance(SplineFollower* car, const SplineFollower* leader, float spacing) const;
  // Hands the engine's speed and direction to the cars, or stops them when uncoupled.
  void AdjustSpeed();
  // Couples and uncouples from what the train is doing.
  void CoupleLogic();
  // Enables or disables the car followers by the coupling state.
  void ToggleSplineWalkers();
  // Puts every car at its place behind the vehicle ahead.
  void SpaceCars();
  // The straight-line reach within which reversing couples the cars.
  float CoupleReach() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  // The coupling flags as this spacer reads them; a train without a coupling state behaves as
  // one that was never uncoupled.
  struct Coupling {
    bool front = true, back = false, flexible = false, locked = true;
  };
  Coupling ReadCoupling() const;
  bool IsPlayerTrain() const;
  bool DoubleEngineOn() const;
  SplineFollower* FirstCar() const;
  SplineFollower* EngineFollower() const;
  void SetCarsEnabled(bool enabled, bool unlessCrashed);
  void SetCarSpeeds(float speed, SplineDirection direction, bool copyDirection);

  bool warnedNoTrain_ = false;
};

}  // namespace fp
