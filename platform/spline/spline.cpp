#include "platform/spline/spline.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace fp {

namespace {

// Three-point Gauss-Legendre rule on [-1, 1]: exact for the polynomial part of a cubic's speed,
// so a sample's length is right to float precision without sampling the curve finely.
constexpr float kGaussNode = 0.7745966692414834f;  // sqrt(3/5)
constexpr float kGaussOuter = 5.0f / 9.0f;
constexpr float kGaussInner = 8.0f / 9.0f;

// Knot intervals below this are treated as this long, so that two points at one place give a
// flat segment instead of a division by zero.
constexpr float kMinKnot = 1e-4f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// ControlPoint

ControlPoint::ControlPoint(Spline* spline, std::string pointName, Vector3 localPosition, int index)
    : spline_(spline), localPosition_(localPosition), index_(index) {
  name = std::move(pointName);
}

ControlPoint::~ControlPoint() { DisconnectControlPoint(this); }

Vector3 ControlPoint::position() const { return spline_->transform()->TransformPoint(localPosition_); }

bool ControlPoint::isLast() const { return index_ == spline_->controlPointCount() - 1; }

float ControlPoint::distanceFromStart() const {
  if (!spline_->initialized()) return 0.0f;
  return spline_->SegmentStartDistance(std::min(index_, spline_->segmentCount()));
}

// ---------------------------------------------------------------------------------------------
// Connection

ControlPoint* Connection::PointOn(const Spline* spline) const {
  for (ControlPoint* p : points_)
    if (p->spline() == spline) return p;
  return nullptr;
}

bool Connection::HasFirstPoint() const {
  return std::any_of(points_.begin(), points_.end(), [](const ControlPoint* p) { return p->isFirst(); });
}

bool Connection::HasLastPoint() const {
  return std::any_of(points_.begin(), points_.end(), [](const ControlPoint* p) { return p->isLast(); });
}

Connection* ConnectControlPoints(std::initializer_list<ControlPoint*> points) {
  // Gather every point that will end up in the junction, keeping the order of first mention.
  std::vector<ControlPoint*> members;
  auto addUnique = [&](ControlPoint* p) {
    if (p && std::find(members.begin(), members.end(), p) == members.end()) members.push_back(p);
  };
  for (ControlPoint* p : points) {
    if (!p) continue;
    if (p->connection_)
      for (ControlPoint* q : p->connection_->points_) addUnique(q);
    addUnique(p);
  }
  if (members.size() < 2) {
    Log::Warning("ConnectControlPoints needs at least two control points");
    return nullptr;
  }
  auto joined = std::make_shared<Connection>();
  joined->points_ = members;
  for (ControlPoint* p : members) p->connection_ = joined;  // old connections die with their last owner
  return joined.get();
}

void DisconnectControlPoint(ControlPoint* point) {
  if (!point || !point->connection_) return;
  std::shared_ptr<Connection> c = std::move(point->connection_);
  std::erase(c->points_, point);
  if (c->points_.size() == 1) {
    // A junction of one point joins nothing; the survivor goes back to being a plain point.
    ControlPoint* last = c->points_.front();
    c->points_.clear();
    last->connection_.reset();
  }
}

// ---------------------------------------------------------------------------------------------
// Spline: shape

Spline::Spline() = default;

Spline::~Spline() {
  // Points leave their connections before the splines of the other members can notice.
  for (auto& p : points_) DisconnectControlPoint(p.get());
}

const std::string& Spline::splineName() const {
  static const std::string kNone;
  return gameObject() ? gameObject()->name : kNone;
}

bool SameSpline(const Spline* a, const Spline* b) { return a && b && (a == b || a->splineName() == b->splineName()); }

void Spline::SetClosed(bool closed) {
  if (closed_ == closed) return;
  closed_ = closed;
  RebuildAll();
  NotifyChanged();
}

ControlPoint* Spline::AddControlPoint(std::string pointName, Vector3 localPosition) {
  if (FindControlPoint(pointName)) {
    Log::Warning("Spline " + splineName() + " already has a control point named " + pointName);
    return nullptr;
  }
  const int index = controlPointCount();
  points_.push_back(std::make_unique<ControlPoint>(this, pointName, localPosition, index));
  pointList_.push_back(points_.back().get());
  byName_.emplace(std::move(pointName), pointList_.back());
  const int n = controlPointCount();
  const int count = n < 2 ? 0 : (closed_ ? n : n - 1);
  if (n <= 4) {
    RebuildAll();
  } else {
    // The new point shapes the segments around it; on a closed spline that includes the first
    // segment, whose "previous" neighbour it now is.
    segments_.resize(static_cast<size_t>(count));
    changedAll_ = true;  // the segments after it are numbered anew
    RebuildAround({index});
  }
  NotifyChanged();
  return pointList_.back();
}

ControlPoint* Spline::FindControlPoint(std::string_view pointName) const {
  const auto it = byName_.find(std::string(pointName));
  return it != byName_.end() ? it->second : nullptr;
}

void Spline::SetControlPointPosition(int index, Vector3 localPosition) {
  if (index < 0 || index >= controlPointCount()) {
    Log::Warning("Spline " + splineName() + " has no control point " + std::to_string(index));
    return;
  }
  MovePoint(*pointList_[static_cast<size_t>(index)], localPosition, true);
}

void Spline::SetControlPointPosition(ControlPoint& point, Vector3 localPosition) {
  if (point.spline_ != this) {
    Log::Warning("Spline " + splineName() + " was asked to move control point " + point.name + " of another spline");
    return;
  }
  MovePoint(point, localPosition, true);
}

void Spline::SetControlPointWorldPosition(ControlPoint& point, Vector3 worldPosition) {
  SetControlPointPosition(point, transform()->InverseTransformPoint(worldPosition));
}

void Spline::MovePoint(ControlPoint& point, Vector3 localPosition, bool moveConnected) {
  point.localPosition_ = localPosition;
  RebuildAround({point.index_});
  NotifyChanged();
  if (!moveConnected || !point.connection_) return;
  // A junction is one place: dragging one of its points drags the other splines' ends along.
  const Vector3 world = point.position();
  const std::shared_ptr<Connection> keep = point.connection_;
  for (ControlPoint* other : keep->controlPoints()) {
    if (other == &point) continue;
    Spline* s = other->spline_;
    s->MovePoint(*other, s->transform()->InverseTransformPoint(world), false);
  }
}

void Spline::NotifyChanged() {
  ++version_;
  Changed.Invoke(*this);
  changedSegments_.clear();
  changedAll_ = false;
}

// ---------------------------------------------------------------------------------------------
// Spline: tables

Vector3 Spline::PointAt(int i) const {
  const int n = controlPointCount();
  if (closed_) return pointList_[static_cast<size_t>(((i % n) + n) % n)]->localPosition_;
  // Past the open ends, mirror the neighbour so the end tangent follows the last chord.
  if (i < 0) return pointList_[0]->localPosition_ * 2.0f - pointList_[1]->localPosition_;
  if (i >= n)
    return pointList_[static_cast<size_t>(n - 1)]->localPosition_ * 2.0f -
           pointList_[static_cast<size_t>(n - 2)]->localPosition_;
  return pointList_[static_cast<size_t>(i)]->localPosition_;
}

void Spline::RebuildSegment(int i) {
  const Vector3 p0 = PointAt(i - 1), p1 = PointAt(i), p2 = PointAt(i + 1), p3 = PointAt(i + 2);
  // Centripetal knots (square root of the chord), turned into Hermite tangents over the
  // segment's own knot interval so that the piece runs on u in 0..1.
  const float t01 = std::max(std::sqrt((p1 - p0).magnitude()), kMinKnot);
  const float t12 = std::max(std::sqrt((p2 - p1).magnitude()), kMinKnot);
  const float t23 = std::max(std::sqrt((p3 - p2).magnitude()), kMinKnot);
  const Vector3 m1 = ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12) * t12;
  const Vector3 m2 = ((p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23) * t12;
  Segment& s = segments_[static_cast<size_t>(i)];
  s.a = p1 * 2.0f - p2 * 2.0f + m1 + m2;
  s.b = p1 * -3.0f + p2 * 3.0f - m1 * 2.0f - m2;
  s.c = m1;
  s.d = p1;

  auto speed = [&s](float u) { return ((s.a * (3.0f * u) + s.b * 2.0f) * u + s.c).magnitude(); };
  constexpr float h = 1.0f / kSamplesPerSegment;
  double total = 0.0;
  s.cumulative[0] = 0.0f;
  for (int k = 0; k < kSamplesPerSegment; ++k) {
    const float mid = (k + 0.5f) * h;
    const float off = 0.5f * h * kGaussNode;
    const float len = 0.5f * h * (kGaussOuter * (speed(mid - off) + speed(mid + off)) + kGaussInner * speed(mid));
    total += len;
    s.cumulative[k + 1] = static_cast<float>(total);
  }
}

void Spline::BuildTables() const {
  tablesStale_ = false;
  segmentStart_.resize(segments_.size() + 1);
  double total = 0.0;
  segmentStart_[0] = 0.0f;
  for (size_t i = 0; i < segments_.size(); ++i) {
    total += segments_[i].cumulative[kSamplesPerSegment];
    segmentStart_[i + 1] = static_cast<float>(total);
  }
  length_ = static_cast<float>(total);

  // Buckets of equal track length, each naming the segment its start lies in: a lookup jumps
  // to its bucket and steps over at most a segment or two, instead of a binary search whose
  // branches a train's scattered queries mispredict.
  const int count = static_cast<int>(segments_.size());
  const int buckets = std::max(1, count * 2);
  bucketFirst_.resize(static_cast<size_t>(buckets));
  bucketScale_ = length_ > 0.0f ? static_cast<float>(buckets) / length_ : 0.0f;
  int seg = 0;
  for (int b = 0; b < buckets; ++b) {
    const float at = static_cast<float>(b) / static_cast<float>(buckets) * length_;
    while (seg + 1 < count && segmentStart_[static_cast<size_t>(seg) + 1] <= at) ++seg;
    bucketFirst_[static_cast<size_t>(b)] = seg;
  }
}

void Spline::RebuildAll() {
  const int n = controlPointCount();
  const int count = n < 2 ? 0 : (closed_ ? n : n - 1);
  segments_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) RebuildSegment(i);
  changedAll_ = true;
  RebuildDistances();
}

void Spline::RebuildAround(std::initializer_list<int> pointIndices) {
  const int count = segmentCount();
  if (count == 0 || count <= 4) {
    RebuildAll();
    return;
  }
  // Segment i is shaped by points i-1 .. i+2, so point k shapes segments k-2 .. k+1.
  int done[16];
  int doneCount = 0;
  auto& changed = changedSegments_;
  for (int k : pointIndices) {
    for (int i = k - 2; i <= k + 1; ++i) {
      int seg = i;
      if (closed_) {
        seg = ((seg % count) + count) % count;
      } else if (seg < 0 || seg >= count) {
        continue;
      }
      if (std::find(done, done + doneCount, seg) != done + doneCount) continue;
      if (doneCount < 16) done[doneCount++] = seg;
      if (std::find(changed.begin(), changed.end(), seg) == changed.end()) changed.push_back(seg);
      RebuildSegment(seg);
    }
  }
  RebuildDistances();
}

// ---------------------------------------------------------------------------------------------
// Spline: lookups

float Spline::SegmentLength(int segment) const {
  if (segment < 0 || segment >= segmentCount()) return 0.0f;
  return segments_[static_cast<size_t>(segment)].cumulative[kSamplesPerSegment];
}

float Spline::NormalizeDistance(float d) const {
  EnsureTables();
  if (!(length_ > 0.0f)) return 0.0f;
  if (closed_) {
    if (d >= 0.0f && d < length_) return d;
    float w = std::fmod(d, length_);
    if (w < 0.0f) w += length_;
    return w >= length_ ? 0.0f : w;  // fmod of a hair below a multiple can round up to length
  }
  return Mathf::Clamp(d, 0.0f, length_);
}

int Spline::SegmentIndexAtDistance(float d) const {
  const int count = segmentCount();
  if (count == 0) return 0;
  d = NormalizeDistance(d);  // builds the tables when they are stale
  const int buckets = static_cast<int>(bucketFirst_.size());
  const int b = std::min(static_cast<int>(d * bucketScale_), buckets - 1);
  int seg = bucketFirst_[static_cast<size_t>(b)];
  while (seg + 1 < count && segmentStart_[static_cast<size_t>(seg) + 1] <= d) ++seg;
  return seg;
}

ControlPoint* Spline::SegmentStartPoint(float d) const {
  if (!initialized()) return nullptr;
  return pointList_[static_cast<size_t>(SegmentIndexAtDistance(d))];
}

ControlPoint* Spline::SegmentEndPoint(float d) const {
  if (!initialized()) return nullptr;
  const int next = SegmentIndexAtDistance(d) + 1;
  return pointList_[static_cast<size_t>(next % controlPointCount())];
}

void Spline::Locate(float d, int& segment, float& u) const {
  segment = SegmentIndexAtDistance(d);
  const Segment& s = segments_[static_cast<size_t>(segment)];
  const float local = NormalizeDistance(d) - segmentStart_[static_cast<size_t>(segment)];
  const float* c = s.cumulative;
  // Samples are close to evenly spaced in length, so the proportional guess is at most a step
  // or two off.
  const float segLength = c[kSamplesPerSegment];
  int k = segLength > 0.0f ? static_cast<int>(local / segLength * kSamplesPerSegment) : 0;
  k = std::clamp(k, 0, kSamplesPerSegment - 1);
  while (k > 0 && c[k] > local) --k;
  while (k < kSamplesPerSegment - 1 && c[k + 1] <= local) ++k;
  const float span = c[k + 1] - c[k];
  const float frac = span > 0.0f ? Mathf::Clamp01((local - c[k]) / span) : 0.0f;
  u = (static_cast<float>(k) + frac) * (1.0f / kSamplesPerSegment);
}

float Spline::DistanceToRelative(float d) const {
  EnsureTables();
  if (!(length_ > 0.0f)) return 0.0f;
  return Mathf::Clamp01(d / length_);
}

float Spline::RelativeToDistance(float t) const { return Mathf::Clamp01(t) * length(); }

void Spline::GetLocalPointAndTangentAtDistance(float d, Vector3& point, Vector3& tangent) const {
  if (segments_.empty()) {
    point = pointList_.empty() ? Vector3::zero() : pointList_[0]->localPosition_;
    tangent = Vector3::forward();
    return;
  }
  int seg;
  float u;
  Locate(d, seg, u);
  const Segment& s = segments_[static_cast<size_t>(seg)];
  point = ((s.a * u + s.b) * u + s.c) * u + s.d;
  const Vector3 deriv = (s.a * (3.0f * u) + s.b * 2.0f) * u + s.c;
  const float m = deriv.magnitude();
  if (m > 1e-6f) {
    tangent = deriv / m;
  } else {
    // Only a segment between two points at one place has no speed; its chord direction is
    // zero too, so fall back on the direction of the whole neighbourhood.
    const Vector3 chord = PointAt(seg + 2) - PointAt(seg - 1);
    tangent = chord.sqrMagnitude() > 1e-12f ? chord.normalized() : Vector3::forward();
  }
}

Vector3 Spline::GetLocalPointAtDistance(float d) const {
  if (segments_.empty()) return pointList_.empty() ? Vector3::zero() : pointList_[0]->localPosition_;
  int seg;
  float u;
  Locate(d, seg, u);
  const Segment& s = segments_[static_cast<size_t>(seg)];
  return ((s.a * u + s.b) * u + s.c) * u + s.d;
}

Vector3 Spline::GetLocalTangentAtDistance(float d) const {
  Vector3 p, t;
  GetLocalPointAndTangentAtDistance(d, p, t);
  return t;
}

Vector3 Spline::GetLocalPointAtRelative(float t) const {
  if (closed_ && (t < 0.0f || t > 1.0f)) t -= std::floor(t);
  return GetLocalPointAtDistance(Mathf::Clamp01(t) * length());
}

void Spline::GetPointAndTangentAtDistance(float d, Vector3& point, Vector3& tangent) const {
  Vector3 p, t;
  GetLocalPointAndTangentAtDistance(d, p, t);
  const Matrix4x4& m = transform()->localToWorldMatrix();
  point = m.MultiplyPoint(p);
  tangent = m.MultiplyVector(t).normalized();
}

Vector3 Spline::GetPointAtDistance(float d) const {
  return transform()->localToWorldMatrix().MultiplyPoint(GetLocalPointAtDistance(d));
}

Vector3 Spline::GetTangentAtDistance(float d) const {
  return transform()->localToWorldMatrix().MultiplyVector(GetLocalTangentAtDistance(d)).normalized();
}

Vector3 Spline::GetPointAtRelative(float t) const {
  return transform()->localToWorldMatrix().MultiplyPoint(GetLocalPointAtRelative(t));
}

Vector3 Spline::GetTangentAtRelative(float t) const {
  if (closed_ && (t < 0.0f || t > 1.0f)) t -= std::floor(t);
  return GetTangentAtDistance(Mathf::Clamp01(t) * length());
}

}  // namespace fp
