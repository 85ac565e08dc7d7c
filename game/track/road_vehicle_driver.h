// RoadVehicleDriver: the road manners of a vehicle on its own road spline. It keeps to its lane
// (left-hand traffic), turns round at the ends of its road, and waits behind a vehicle that
// stands or drives close ahead of it in its lane. It runs after CarRailCrossingController has
// given the follower its speed for the frame, and only ever lowers that speed.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"

namespace fp {

class RoadVehicleDriver : public Component {
 public:
  FP_COMPONENT(RoadVehicleDriver)
  // After the crossing rule (-50), before the follower moves (0).
  static constexpr int kExecutionOrder = -40;
  Handle<SplineFollower> Walker;                  // the vehicle's follower, found on this object
  Handle<GameObject> Body;                        // the model, turned to face the way of travel
  std::vector<Handle<RoadVehicleDriver>> Others;  // the other vehicles of the same road
  float LaneOffset = 1.6f;                        // road centre to lane centre
  float Length = 4.5f;                            // bumper to bumper
  float Gap = 3.0f;                               // kept clear in front

  // True while this vehicle drives toward increasing position.
  bool forward() const;
  // The distance along the road from this vehicle to one ahead in its lane, or a negative value.
  float DistanceAhead(const RoadVehicleDriver& other) const;

  void Start() override;
  void Update() override;

 private:
  void Face();
};

}  // namespace fp
