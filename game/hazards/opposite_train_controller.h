// Opposing trains: the timetable of a train the game drives.
//
// OppositeTrainController sits on an opposite train's object: it stops the train at every
// station it reaches while running forward, waits a minute, sets off again at speed 10 and
// ignores stations for the five seconds it takes to leave.
//
// StationStopBoard is where an opposite train's line has its stop at a station. The levels give
// their opposite trains a station radius as small as nothing, so a stop needs the train's own
// position to meet a station trigger's: the board is such a trigger standing on the line, and
// a train running over it in a frame is brought back onto it, instead of jumping past between
// two frames. It stands a braking distance before the platform's end, so that the train comes
// to rest alongside the platform.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/spline/spline.h"

namespace fp {

class TrainController;

class OppositeTrainController : public Component {
 public:
  FP_COMPONENT(OppositeTrainController)
  // After the followers have moved and the stop boards have caught the train.
  static constexpr int kExecutionOrder = 60;
  Handle<TrainController> OppositeTrain;  // the train on the same object, found at start
  bool Stopped = false;                   // a station stop is in progress (and the 5 s after)

  // Waits a minute, sets off at 10, and after five more seconds takes stations again.
  Routine StartAgain();

  void Start() override;
  void Update() override;
};

class StationStopBoard : public Component {
 public:
  FP_COMPONENT(StationStopBoard)
  // After the followers (0), before the opposite trains' timetable (60).
  static constexpr int kExecutionOrder = 50;
  std::string Station;    // the station this board serves
  Handle<Spline> Line;    // the line the board stands on
  float Distance = 0.0f;  // where along it

  // The opposite train standing at this board (caught here and not yet departed), or null.
  TrainController* trainStanding() const;

  void Start() override;
  void Update() override;

 private:
  struct Watched {
    Handle<TrainController> train;
    float lastPosition = 0.0f;
    bool seen = false;
  };
  std::vector<Watched> trains_;
  Handle<TrainController> standing_;
};

}  // namespace fp
