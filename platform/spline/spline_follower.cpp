#include "platform/spline/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace fp {

namespace {
// A move never visits more points than this; only a track of zero-length segments joined in a
// ring could ask for more, and a frame must end.
constexpr int kMaxPointsPerMove = 100000;

constexpr float Sign(SplineDirection d) { return d == SplineDirection::Forward ? 1.0f : -1.0f; }

// The rotation whose forward is the unit vector f with no roll: a yaw about up after a pitch
// about right, each built from half-angle identities. Same answer as LookRotation(f, up), for a
// third of the cost, which matters with every car of every train placed every frame.
Quaternion HeadingRotation(Vector3 f) {
  const float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
  if (horizontal < 1e-4f) return Quaternion::LookRotation(f, Vector3::up());
  // Pitch: turns forward to (0, f.y, horizontal); the half angle's cosine is never below
  // sqrt(1/2) since the pitch stays within a right angle.
  const float cp = std::sqrt(0.5f * (1.0f + horizontal));
  const float sp = -f.y / (2.0f * cp);
  // Yaw: turns (0, 0, 1) to the horizontal direction; a heading straight back has no half
  // angle cosine to divide by.
  const float cosYaw = f.z / horizontal, sinYaw = f.x / horizontal;
  float cy = std::sqrt(std::max(0.0f, 0.5f * (1.0f + cosYaw)));
  float sy;
  if (cy > 1e-3f) {
    sy = sinYaw / (2.0f * cy);
  } else {
    cy = 0.0f;
    sy = 1.0f;
  }
  return {cy * sp, sy * cp, -sy * sp, cy * cp};
}
}  // namespace

void SplineFollower::SetSpeed(float speed) { speed_ = std::fabs(speed); }

void SplineFollower::SetDirection(SplineDirection direction) {
  if (direction_ == direction) return;
  direction_ = direction;
  ++epoch_;
}

void SplineFollower::SetSpline(Spline* spline) {
  spline_ = spline;
  facing_ = 1.0f;
  if (spline && spline->initialized()) position_ = spline->NormalizeDistance(position_);
  ++epoch_;
  if (isActiveAndEnabled()) PlaceObject();
}

void SplineFollower::SetPosition(float position) {
  Spline* s = spline_.get();
  position_ = s && s->initialized() ? s->NormalizeDistance(position) : position;
  ++epoch_;
  if (isActiveAndEnabled()) PlaceObject();
}

float SplineFollower::relativePosition() const {
  const Spline* s = spline_.get();
  return s ? s->DistanceToRelative(position_) : 0.0f;
}

void SplineFollower::TeleportBy(float distance, SplineDirection direction) {
  if (!(distance > 0.0f)) return;  // also refuses NaN
  ++epoch_;                        // a teleport from a listener ends the move that raised it
  Travel(distance, direction, false);
  if (isActiveAndEnabled()) PlaceObject();
}

void SplineFollower::OnEnable() { PlaceObject(); }

void SplineFollower::Update() {
  if (!spline_) {
    if (!warnedNoSpline_) {
      Log::Warning("SplineFollower on " + gameObject()->name + " found null spline");
      warnedNoSpline_ = true;
    }
    return;
  }
  Travel(speed_ * Time::deltaTime(), direction_, true);
  PlaceObject();
}

void SplineFollower::Travel(float distance, SplineDirection travel, bool fromUpdate) {
  Spline* s = spline_.get();
  if (!s || !s->initialized()) return;
  position_ = s->NormalizeDistance(position_);
  float remaining = distance;
  const uint32_t epoch = epoch_;
  for (int visits = 0; remaining > 0.0f && visits < kMaxPointsPerMove; ++visits) {
    const float length = s->length();
    const int count = s->segmentCount();
    const bool closed = s->closed();
    // The next control point ahead, as an index into the segment starts (count on a closed
    // spline is the seam, which is the first point again).
    int k;
    if (travel == SplineDirection::Forward) {
      k = s->SegmentIndexAtDistance(position_) + 1;
      if (s->SegmentStartDistance(k) <= position_) {  // at the end of an open spline
        position_ = length;
        return;
      }
    } else {
      // A closed spline's position may sit on the seam from the far side (length) here.
      k = closed && position_ >= length ? count - 1 : s->SegmentIndexAtDistance(position_);
      if (s->SegmentStartDistance(k) >= position_) {
        if (k == 0) {
          if (!closed) {  // at the start of an open spline
            position_ = 0.0f;
            return;
          }
          position_ = length;  // standing on the first point: go round the seam
          continue;
        }
        --k;
      }
    }
    const float at = s->SegmentStartDistance(k);
    // Compare where the step lands, not the step with the gap: a landing that rounds onto the
    // point must count as reaching it, or the point would be skipped for good.
    const float next = position_ + Sign(travel) * remaining;
    if (travel == SplineDirection::Forward ? next < at : next > at) {
      position_ = next;
      return;
    }
    remaining = std::max(0.0f, remaining - std::fabs(at - position_));
    position_ = at;

    ControlPoint& point = *s->controlPoints()[static_cast<size_t>(k % s->controlPointCount())];
    ControlPointReached.Invoke(*this, point);
    if (epoch_ != epoch || (fromUpdate && !isActiveAndEnabled())) return;

    if (point.connection() && behaviour_ == ConnectionBehaviour::MoveToConnectedSpline && SwitchAt(point, travel)) {
      s = spline_.get();
      continue;
    }
    if (travel == SplineDirection::Forward && k == count) {
      if (!closed) return;  // ran into the end: stop there, speed kept
      position_ = 0.0f;
    } else if (travel == SplineDirection::Backward && k == 0) {
      if (!closed) return;
      position_ = length;
    }
  }
}

bool SplineFollower::SwitchAt(ControlPoint& point, SplineDirection& travel) {
  Spline* current = spline_.get();
  const Vector3 heading = current->GetTangentAtDistance(point.distanceFromStart()) * Sign(travel);
  for (ControlPoint* member : point.connection()->controlPoints()) {
    Spline* target = member->spline();
    if (target == current || !target->initialized()) continue;
    const float at = member->distanceFromStart();
    const Vector3 tangent = target->GetTangentAtDistance(at);
    SplineDirection next;
    if (!target->closed() && member->isFirst())
      next = SplineDirection::Forward;
    else if (!target->closed() && member->isLast())
      next = SplineDirection::Backward;
    else
      next = Vector3::Dot(tangent, heading) >= 0.0f ? SplineDirection::Forward : SplineDirection::Backward;
    if (RejectDivergentSplines && Vector3::Angle(heading, tangent * Sign(next)) > MaxDivergenceAngle) continue;

    if (next != travel) {
      // The new spline runs the other way: the vehicle keeps going and keeps facing the same
      // way in the world, so both its direction and its facing turn over.
      direction_ = Opposite(direction_);
      facing_ = -facing_;
    }
    travel = next;
    spline_ = target;
    position_ = target->NormalizeDistance(at);
    return true;
  }
  return false;
}

void SplineFollower::PlaceObject() {
  const Spline* s = spline_.get();
  if (!s || !s->initialized()) return;
  Vector3 point, tangent;
  s->GetPointAndTangentAtDistance(position_, point, tangent);
  const Quaternion rotation = HeadingRotation(tangent * facing_);
  if (RadiusOffset != 0.0f) point += (rotation * Vector3::right()) * RadiusOffset;
  Transform* t = transform();
  if (t->parent()) {
    t->SetPositionAndRotation(point, rotation);
  } else {
    t->SetLocalPosition(point);
    t->SetLocalRotation(rotation);
  }
}

}  // namespace fp
