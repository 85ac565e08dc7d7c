// Level crossings: the barrier, its bell and warning lamps, and the road vehicles that wait
// for it.
//
// RailCrossing lowers its barrier arm, rings the bell and flashes its two lamps while a train
// is within Distance of the crossing (its front, or its rear when TrainRear is set, so the
// barrier stays down until the last car has passed), and raises the arm when it has gone.
// CarRailCrossingController stops its road vehicle while a lowered crossing lies within 30.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/render/light.h"
#include "platform/spline/spline.h"

namespace fp {

class RailCrossing : public Component {
 public:
  FP_COMPONENT(RailCrossing)
  // After the trains and the markers of their rear ends have moved for the frame.
  static constexpr int kExecutionOrder = 45;
  Handle<GameObject> Player;     // the train watched; the one tagged "Player" unless the scene set another
  Handle<GameObject> TrainRear;  // the rear end of that train, or none
  double Distance = 50.0;        // the warning distance
  bool State = false;            // the barrier is down
  Handle<GameObject> Arm;        // the barrier arm, holding "RailCrossingDown" and "RailCrossingUp"
  Handle<Light> RailLight1;      // first warning lamp (optional)
  Handle<Light> RailLight2;      // second warning lamp (optional)
  bool flashing = false;         // a flash step is waiting

  // Waits a second, then swaps the lamps so that they always alternate.
  Routine FlashStep();
  // True while the bell source on this object is playing.
  bool isBellPlaying() const;
  // The distances measured in the last frame to the train's front and to its rear.
  double frontDistance() const { return frontDistance_; }
  double rearDistance() const { return rearDistance_; }

  void Start() override;
  void Update() override;

 private:
  double frontDistance_ = -1.0;
  double rearDistance_ = -1.0;
};

class CarRailCrossingController : public Component {
 public:
  FP_COMPONENT(CarRailCrossingController)
  // Runs before the vehicle's follower moves, so a stop holds from the frame it is decided.
  static constexpr int kExecutionOrder = -50;
  // The road vehicle waits within this distance of a lowered crossing.
  static constexpr double kStopDistance = 30.0;
  std::vector<Handle<RailCrossing>> allCrossings;  // the crossings this vehicle watches
  Handle<SplineFollower> myWalker;                 // the vehicle's follower, found on this object
  float initialSpeed = 0.0f;                       // the follower's speed at start

  void Start() override;
  void Update() override;
};

}  // namespace fp
