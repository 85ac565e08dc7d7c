// The spline package: track lines made of named control points, the junctions that join them,
// the followers that move vehicles along them and the track mesh laid over them.
//
// A Spline is a component; its name is the name of its game object, and its control points are
// in that object's own coordinates. The curve is a centripetal Catmull-Rom curve: it passes
// through every control point and cannot form cusps or loops inside a segment, however unevenly
// the points are spaced (the editor lets players drag them anywhere).
//
// Positions along a spline are distances in world units from its first control point, measured
// along the curve ("absolute positions"). A relative position is the same thing as a fraction of
// the spline's length, so equal steps of relative position are equal distances of track.
//
// Sections: enums · ControlPoint · Connection · Spline
// Followers and the track mesh live in spline_follower.h and track_extrusion.h (included below).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/math/math.h"

namespace fp {

class Spline;
class Connection;

// How far from the world's origin, on each axis, a track may be laid (about 33 km at the
// speedometer's scale, far beyond the longest line). Level files and stored markers outside it
// are refused: far points cost a track mesh of their length and lose float precision.
inline constexpr float kWorldExtent = 20000.0f;

// True when every coordinate of p is a number within kWorldExtent of the origin.
inline bool InWorld(Vector3 p) {
  for (float c : {p.x, p.y, p.z})
    if (!(c >= -kWorldExtent && c <= kWorldExtent)) return false;
  return true;
}

// What is said of a place beyond kWorldExtent, naming the limit.
inline std::string OutsideTheWorld() {
  const std::string extent = std::to_string(static_cast<int>(kWorldExtent));
  return "lies outside the world (every coordinate from -" + extent + " to " + extent + ")";
}

// ---------------------------------------------------------------------------------------------
// Which way a follower travels: Forward is toward increasing position.
enum class SplineDirection { Forward, Backward };

// What a follower does at a control point that has a connection.
enum class ConnectionBehaviour {
  StayOnSpline,           // carry on along the current spline
  MoveToConnectedSpline,  // leave for another spline of the connection
};

// The direction opposite to d.
constexpr SplineDirection Opposite(SplineDirection d) {
  return d == SplineDirection::Forward ? SplineDirection::Backward : SplineDirection::Forward;
}

// ---------------------------------------------------------------------------------------------
// ControlPoint: a named point of one spline. Owned by its spline; `name` (from Object) is unique
// within the spline and is how saved track edits find the point again. Handle<ControlPoint>
// works, so other objects may keep one across frames.
class ControlPoint : public Object {
 public:
  ControlPoint(Spline* spline, std::string pointName, Vector3 localPosition, int index);
  ~ControlPoint() override;

  // The spline that owns this point.
  Spline* spline() const { return spline_; }
  // Position in the spline object's coordinates.
  Vector3 localPosition() const { return localPosition_; }
  // Position in the world (the spline object's transform applied).
  Vector3 position() const;
  // Place in the spline's ordered list of points.
  int index() const { return index_; }
  // The first point of its spline (position 0).
  bool isFirst() const { return index_ == 0; }
  // The last point of its spline; on a closed spline the point before the seam.
  bool isLast() const;
  // Distance along the curve from the spline's first point.
  float distanceFromStart() const;
  // The junction this point belongs to, or nullptr.
  Connection* connection() const { return connection_.get(); }

 private:
  friend class Spline;
  friend class Connection;
  friend Connection* ConnectControlPoints(std::initializer_list<ControlPoint*> points);
  friend void DisconnectControlPoint(ControlPoint* point);
  Spline* spline_;
  Vector3 localPosition_;
  int index_;
  std::shared_ptr<Connection> connection_;  // shared by every member; dies with the last one
};

// ---------------------------------------------------------------------------------------------
// Connection: a junction, the control points of several splines that meet at one place.
//
// Made by ConnectControlPoints. It lives as long as any of its points: a point that is destroyed
// with its spline leaves the connection on its own, so the list never holds a dead point.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The member points, in the order they were connected.
  const std::vector<ControlPoint*>& controlPoints() const { return points_; }
  // The member that lies on this spline, or nullptr.
  ControlPoint* PointOn(const Spline* spline) const;
  // Some member is the first point of its spline (a spline begins here).
  bool HasFirstPoint() const;
  // Some member is the last point of its spline (a spline ends here).
  bool HasLastPoint() const;

 private:
  friend class ControlPoint;
  friend Connection* ConnectControlPoints(std::initializer_list<ControlPoint*> points);
  friend void DisconnectControlPoint(ControlPoint* point);
  std::vector<ControlPoint*> points_;
};

// Joins the points into one connection and returns it. Points that already belong to a
// connection bring their fellow members along (the connections merge); null entries are
// skipped. Fewer than two distinct points make no connection (nullptr, with a warning).
// The points should already lie at one place; moving one later moves the others with it.
Connection* ConnectControlPoints(std::initializer_list<ControlPoint*> points);
// Takes the point out of its connection (if any); a connection left with one point dissolves.
void DisconnectControlPoint(ControlPoint* point);

// ---------------------------------------------------------------------------------------------
// Spline: a curve through an ordered list of named control points, open or closed.
class Spline : public Component {
 public:
  FP_COMPONENT(Spline)
  Spline();
  ~Spline() override;

  // Arc-length samples per segment. The tables are exact to well under a millimetre on track
  // curves, and a fixed count keeps every lookup a pair of binary searches.
  static constexpr int kSamplesPerSegment = 32;

  // --- shape ---
  // The spline's name: its game object's name (splines are compared by name).
  const std::string& splineName() const;
  // A closed spline's last point joins back to its first; positions wrap around the seam.
  bool closed() const { return closed_; }
  // Opens or closes the spline and rebuilds it.
  void SetClosed(bool closed);
  // Appends a point (in the spline object's coordinates) and rebuilds the segments it shapes.
  // Refused, with a warning and nullptr, when the name is already used on this spline.
  ControlPoint* AddControlPoint(std::string pointName, Vector3 localPosition);
  // Moves a point and rebuilds the curve and its tables at once; points joined to it by a
  // connection are moved to the same place in the world.
  void SetControlPointPosition(int index, Vector3 localPosition);
  void SetControlPointPosition(ControlPoint& point, Vector3 localPosition);
  // The same with a world position (what the editor's markers hold).
  void SetControlPointWorldPosition(ControlPoint& point, Vector3 worldPosition);
  // The points, in order. Pointers stay valid as long as the spline lives.
  const std::vector<ControlPoint*>& controlPoints() const { return pointList_; }
  int controlPointCount() const { return static_cast<int>(pointList_.size()); }
  // The point with this name, or nullptr.
  ControlPoint* FindControlPoint(std::string_view pointName) const;
  // True once the spline has at least one segment and its tables are built (code that waits
  // for the track to be ready polls this).
  bool initialized() const { return !segments_.empty(); }
  // Raised after every change of shape (point added or moved, closed flag changed).
  Event<Spline&> Changed;
  // Bumped by every change of shape, for code that polls instead of listening.
  uint64_t version() const { return version_; }
  // While Changed runs: the segments the change reshaped, unless it reshaped them all (a point
  // added, the spline opened or closed). A listener that keeps something per segment (the track
  // mesh) redoes only these.
  const std::vector<int>& changedSegments() const { return changedSegments_; }
  bool changedAllSegments() const { return changedAll_; }

  // --- lengths and segments ---
  // Length along the curve, in world units of the spline's own coordinates.
  float length() const {
    EnsureTables();
    return length_;
  }
  // Segments: one between each pair of consecutive points; a closed spline has one more, from
  // its last point back to its first.
  int segmentCount() const { return static_cast<int>(segments_.size()); }
  // Length of one segment.
  float SegmentLength(int segment) const;
  // Distance from the start at which a segment begins; segmentCount() gives length().
  float SegmentStartDistance(int segment) const {
    EnsureTables();
    return segmentStart_[segment];
  }
  // Index of the control point that starts the segment holding distance d (d wraps on a closed
  // spline and is clamped on an open one; the end of an open spline lies in its last segment).
  // A distance exactly on a point belongs to the segment that point starts. 0 without segments.
  int SegmentIndexAtDistance(float d) const;
  // The control point that starts / ends the segment holding distance d (the end of a closed
  // spline's last segment is its first point); nullptr without segments.
  ControlPoint* SegmentStartPoint(float d) const;
  ControlPoint* SegmentEndPoint(float d) const;

  // --- positions (world space: the spline object's transform applies) ---
  // Relative position 0..1 for a distance, clamped to the ends (on closed splines too).
  float DistanceToRelative(float d) const;
  // Distance for a relative position, clamped to 0..length().
  float RelativeToDistance(float t) const;
  // Point at a distance along the curve; wraps on a closed spline, clamps on an open one.
  Vector3 GetPointAtDistance(float d) const;
  // Unit tangent (toward increasing distance) at a distance; wraps or clamps like the point.
  Vector3 GetTangentAtDistance(float d) const;
  // Point at a relative position; wraps on a closed spline, clamps on an open one.
  Vector3 GetPointAtRelative(float t) const;
  // Unit tangent at a relative position.
  Vector3 GetTangentAtRelative(float t) const;

  // --- the same in the spline object's own coordinates (mesh building, the ground camera) ---
  Vector3 GetLocalPointAtDistance(float d) const;
  Vector3 GetLocalTangentAtDistance(float d) const;
  Vector3 GetLocalPointAtRelative(float t) const;
  // Point and unit tangent together, cheaper than asking twice.
  void GetLocalPointAndTangentAtDistance(float d, Vector3& point, Vector3& tangent) const;
  void GetPointAndTangentAtDistance(float d, Vector3& point, Vector3& tangent) const;

  // Brings a distance into the spline's range: wrapped into [0, length) on a closed spline,
  // clamped into [0, length] on an open one.
  float NormalizeDistance(float d) const;

 private:
  // One cubic piece p(u) = ((a u + b) u + c) u + d, u in 0..1, plus its arc-length samples:
  // cumulative[k] is the length from u = 0 to u = k / kSamplesPerSegment.
  struct Segment {
    Vector3 a, b, c, d;
    float cumulative[kSamplesPerSegment + 1];
  };

  void RebuildAll();
  // Rebuilds the segments shaped by the given points, then the distances of every point.
  void RebuildAround(std::initializer_list<int> pointIndices);
  void RebuildSegment(int segment);
  // Marks the distance tables for building at the next lookup: a load that adds points one by
  // one then costs one pass over them, not one per point.
  void RebuildDistances() { tablesStale_ = true; }
  void EnsureTables() const {
    if (tablesStale_) BuildTables();
  }
  void BuildTables() const;
  void NotifyChanged();
  Vector3 PointAt(int index) const;  // with the open ends' mirrored neighbours
  void Locate(float d, int& segment, float& u) const;
  void MovePoint(ControlPoint& point, Vector3 localPosition, bool moveConnected);

  std::vector<std::unique_ptr<ControlPoint>> points_;
  std::vector<ControlPoint*> pointList_;
  std::vector<Segment> segments_;
  // The distance tables, built from the segments when first asked for after a change.
  mutable std::vector<float> segmentStart_;  // segmentCount() + 1 entries; the last is the length
  mutable std::vector<int> bucketFirst_;     // segment holding the start of each equal-length bucket
  mutable float bucketScale_ = 0.0f;         // buckets per unit of length
  mutable float length_ = 0.0f;
  mutable bool tablesStale_ = true;
  // The points by name (a point keeps the name it was added with).
  std::unordered_map<std::string, ControlPoint*> byName_;
  bool closed_ = false;
  uint64_t version_ = 0;
  std::vector<int> changedSegments_;  // reshaped since the last notification
  bool changedAll_ = false;
};

// True when both splines are set and have the same name (how the game compares track).
bool SameSpline(const Spline* a, const Spline* b);

}  // namespace fp

#include "platform/spline/spline_follower.h"
#include "platform/spline/track_extrusion.h"
