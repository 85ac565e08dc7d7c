// StopperController: a buffer stop at the end of a track. The engine, or any yard car, that
// runs into it starts a buffer-stop crash; the stop also keeps to the track's end point when
// that point is moved.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"

namespace fp {

class CrashHandler;
class TrainController;

class StopperController : public Component {
 public:
  FP_COMPONENT(StopperController)
  // After the train and the crash handler have seen the frame.
  static constexpr int kExecutionOrder = 160;

  Handle<TrainController> MyTrainController;     // the player's train
  Handle<CrashHandler> MyCrashHandler;           // its crash handler
  std::vector<Handle<GameObject>> ShuntingCars;  // objects tagged "ShuntingCar", refreshed on car-set changes
  Handle<ControlPoint> MySplinePoint;            // the track's end point, or none
  Handle<Spline> MySpline;                       // the track the stop ends, or none (then any track)

  // Looks the yard cars up again.
  void FindShuntingCars();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void StartCrash(const char* logLine);
  // Stands on the moved end point, turned along the track there.
  void FollowEnd(const ControlPoint& end);
  // Whether a vehicle runs on this stop's track: a train on a line beside a siding passes its
  // buffer stop within reach, and must not crash into it.
  bool OnMyTrack(const GameObject& vehicle) const;
  uint64_t carsChanged_ = 0;  // subscription to the train's car-set changes
};

// How close a yard car may come to a buffer stop.
inline constexpr float kShuntingCarStopReach = 5.0f;
// The engine's reach to a buffer stop is its coupling reach less this.
inline constexpr float kEngineStopSlack = 5.0f;
// The reach of an engine without a roster entry.
inline constexpr float kDefaultFrontReach = 12.0f;

}  // namespace fp
