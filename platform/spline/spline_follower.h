// SplineFollower: moves one vehicle (engine, tender, car, road vehicle) along the track.
//
// Every frame an enabled follower travels speed × frame time in its direction and then puts its
// object on the curve: at the point of its position, facing along the track, shifted sideways by
// RadiusOffset. A disabled follower is not moved and does not touch its object, so a crashed car
// can be handed to physics by disabling it.
//
// Control points and junctions. Whenever the follower's position reaches a control point, in the
// middle of its movement, it raises ControlPointReached(follower, point): for every point passed,
// in order, several in one frame if the step is long (on a closed spline the seam counts as
// reaching the first point). Listeners run before the follower looks at the point's connection,
// so the connection behaviour a listener sets applies to this very junction:
//   StayOnSpline           carry on along the current spline;
//   MoveToConnectedSpline  continue from another member of the connection, on its spline, in the
//                          direction that carries the vehicle on the way it was going: a spline
//                          that begins at the junction is entered forward, one that ends there
//                          backward, and one passing through is entered along the member's
//                          tangent. The first member not on the current spline that qualifies is
//                          taken (members are tried in connection order); when none does, the
//                          follower stays. One notification is raised per junction, for the point
//                          of the spline being left; the point arrived at is not raised again.
// The behaviour is a setting, not a one-shot: it stays as last set until someone changes it.
// If a listener moves or re-seats the follower (SetPosition, SetSpline, SetDirection, TeleportBy)
// or disables it, the rest of that movement is dropped.
//
// RejectDivergentSplines (on by default): with it set, a connected spline only qualifies when the
// heading it would give differs from the current heading by at most MaxDivergenceAngle degrees,
// so a follower cannot be sent back down a spline that meets the junction at a sharp angle. The
// junction logic of the game makes its own decision and clears the flag.
//
// Ends. On a closed spline the position wraps around the seam. On an open spline the follower
// stops at the end it runs into (position clamped, speed kept), unless a connection there takes
// it onto another spline.
//
// Heading. The object's forward is the spline's tangent (toward increasing position), whatever
// the direction of travel: a reversing train does not turn round. When a junction takes the
// follower onto a spline that runs the other way (entered backward while travelling forward, or
// the reverse), its direction flips and so does its facing, so that the vehicle keeps its heading
// in the world; from then on its forward faces along decreasing position until SetSpline seats it
// afresh. RadiusOffset is measured along the object's right.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/spline/spline.h"

namespace fp {

class SplineFollower : public Component {
 public:
  FP_COMPONENT(SplineFollower)
  SplineFollower() = default;

  // Sideways offset of the object from the track line, along its right, in world units.
  float RadiusOffset = 0.0f;
  // Refuse connected splines whose heading turns away by more than MaxDivergenceAngle.
  bool RejectDivergentSplines = true;
  // Largest turn in degrees that RejectDivergentSplines lets a junction make.
  float MaxDivergenceAngle = 60.0f;
  // Raised from inside the movement for every control point reached, in order.
  Event<SplineFollower&, ControlPoint&> ControlPointReached;

  // Speed along the track in world units per second; always a magnitude.
  float speed() const { return speed_; }
  // Sets the speed; a negative value is stored as its magnitude.
  void SetSpeed(float speed);
  // Direction of travel: Forward is toward increasing position.
  SplineDirection direction() const { return direction_; }
  void SetDirection(SplineDirection direction);
  // The spline the follower is on, or nullptr.
  Spline* spline() const { return spline_.get(); }
  // Seats the follower on a spline; it keeps its position (brought into the spline's range) and
  // faces along increasing position.
  void SetSpline(Spline* spline);
  // Absolute position: distance along the current spline.
  float position() const { return position_; }
  // Moves to an absolute position (wrapped on a closed spline, clamped on an open one) without
  // passing the control points in between.
  void SetPosition(float position);
  // The position as a fraction of the spline's length, 0..1.
  float relativePosition() const;
  // What to do at the connection being reached; see the header comment.
  ConnectionBehaviour connectionBehaviour() const { return behaviour_; }
  void SetConnectionBehaviour(ConnectionBehaviour behaviour) { behaviour_ = behaviour; }
  // +1 while the object faces along increasing position, -1 after a junction reversed it.
  float facing() const { return facing_; }

  // Moves along the track by distance (>= 0) in the given direction, so that it ends at its old
  // position plus (Forward) or minus (Backward) the distance: wrapping on a closed spline,
  // stopping at the end of an open one. Control points passed on the way raise
  // ControlPointReached and connections are treated exactly as in a normal move, so a vehicle
  // pulled across a junction takes the same branch as one that drove over it. Works on a
  // disabled follower too (its object is then left where it is).
  void TeleportBy(float distance, SplineDirection direction);
  // Puts the object at its place on the track now (Update does this every frame).
  void PlaceObject();

  void OnEnable() override;
  void Update() override;

 private:
  void Travel(float distance, SplineDirection travel, bool fromUpdate);
  // Tries to leave the current spline at point; on success the follower is on the new spline
  // and travel holds the direction to carry on in.
  bool SwitchAt(ControlPoint& point, SplineDirection& travel);

  Handle<Spline> spline_;
  float speed_ = 0.0f;
  float position_ = 0.0f;
  float facing_ = 1.0f;
  SplineDirection direction_ = SplineDirection::Forward;
  ConnectionBehaviour behaviour_ = ConnectionBehaviour::StayOnSpline;
  uint32_t epoch_ = 0;  // bumped by every outside re-seat, so a move in progress can tell
  bool warnedNoSpline_ = false;
};

}  // namespace fp
