/*
 * Subscribes to the follower's control-point notification and, at a point that carries a
 * connection, turns the choice, the direction of travel and the connection's shape into an
 * instruction to stay or move. Start makes the subscription; OnCPReached then asks
 * track::StaysOnSpline first, and CheckForDivergentConnections can only turn a move into a stay.
 * The choice is read afresh each time, so a flip between two junctions takes effect at the next
 * one.
 */
#include "game/track/connection_handler.h"

#include "game/track/connection_controller.h"
#include "game/track/junction_rules.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fp {

namespace {
constexpr const char* kMainLine = "MainSpline";
}

void ConnectionHandler::Start() {
  if (!MySplineController) MySplineController = GetComponent<SplineFollower>();
  if (!MyConnectionController) MyConnectionController = FindObjectOfType<ConnectionController>();
  if (!MySplineController) {
    Log::Warning("ConnectionHandler found null MySplineController");
    return;
  }
  // A repeated Start must not subscribe again, or each point would be handled twice.
  if (listening_) return;
  listening_ = true;
  MySplineController->ControlPointReached.Add(
      [this](SplineFollower& follower, ControlPoint& point) { OnCPReached(follower, point); }, this);
}

void ConnectionHandler::OnCPReached(SplineFollower& follower, ControlPoint& point) {
  const Connection* connection = point.connection();
  if (!connection) return;
  if (!MyConnectionController) MyConnectionController = FindObjectOfType<ConnectionController>();
  // Without the level's choice a follower keeps straight on, the way the button starts.
  bool straight = true;
  if (MyConnectionController) {
    straight = MyConnectionController->Straight;
    // Rearms the warning, so losing the controller later is logged once more, not at every
    // junction.
    warnedNoController_ = false;
  } else if (!warnedNoController_) {
    Log::Warning("ConnectionHandler found null MyConnectionController");
    warnedNoController_ = true;
  }
  follower.RejectDivergentSplines = false;

  const bool onMainLine = follower.spline() && follower.spline()->splineName() == kMainLine;
  // Forward on the main line with the diverging choice, a connection where no spline ends gives
  // false || false and the follower moves; where one ends, false || true keeps it on.
  const bool stays = track::StaysOnSpline(follower.direction(), onMainLine, straight, connection->HasFirstPoint(),
                                          connection->HasLastPoint());
  if (stays || CheckForDivergentConnections(follower))
    follower.SetConnectionBehaviour(ConnectionBehaviour::StayOnSpline);
  else
    follower.SetConnectionBehaviour(ConnectionBehaviour::MoveToConnectedSpline);
}

bool ConnectionHandler::CheckForDivergentConnections(const SplineFollower& follower) const {
  const Spline* track = follower.spline();
  if (!track || !track->initialized() || track->splineName() != kMainLine) return false;
  if (follower.direction() != SplineDirection::Backward) return false;
  const float position = Mathf::Clamp(follower.position(), 0.0f, track->length());
  const ControlPoint* start = track->SegmentStartPoint(position);
  if (!start || !start->connection()) return false;
  // Another member on the main line itself (not the point the follower stands at) means the
  // line is joined to itself here, and reversing through must not run onto it.
  for (const ControlPoint* member : start->connection()->controlPoints())
    if (member != start && !member->isFirst() && member->spline()->splineName() == track->splineName()) return true;
  return false;
}

}  // namespace fp
