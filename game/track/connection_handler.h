// ConnectionHandler: makes one follower obey the player's junction choice. It listens to the
// follower's control-point-reached notification and, just before the follower passes a
// junction, tells it whether to stay on its spline or move onto the other one.
#pragma once

#include "platform/core/component.h"
#include "platform/spline/spline.h"

namespace fp {

class ConnectionController;

class ConnectionHandler : public Component {
 public:
  FP_COMPONENT(ConnectionHandler)

  Handle<SplineFollower> MySplineController;            // the follower on this object
  Handle<ConnectionController> MyConnectionController;  // the level's junction choice; found if not set

  // The follower reached a control point: decides the way at its connection.
  void OnCPReached(SplineFollower& follower, ControlPoint& point);
  // Reversing on the main line where it is joined to itself: the follower must not leave.
  bool CheckForDivergentConnections(const SplineFollower& follower) const;

  void Start() override;

 private:
  bool listening_ = false;
  bool warnedNoController_ = false;
};

}  // namespace fp
