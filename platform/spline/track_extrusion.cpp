#include "platform/spline/track_extrusion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace fp {

namespace {

// A count of pieces from a length that damaged geometry may have made NaN or huge: never below
// zero and never past a hundred million, so that no conversion overflows (a line the level
// files allow stays far below that).
int CountOf(float x) { return x > 0.0f ? static_cast<int>(std::min(x, 1e8f)) : 0; }

// Right and up of the track at a tangent: level sideways, so the rails stay flat across even
// where the line climbs.
void TrackFrame(Vector3 tangent, Vector3& right, Vector3& up) {
  right = Vector3::Cross(Vector3::up(), tangent);
  const float m = right.magnitude();
  right = m > 1e-6f ? right / m : Vector3::right();
  up = Vector3::Cross(tangent, right);
}

// Appends a quad a-b-c-d, wound clockwise seen from the side its normal points to.
void AddQuad(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Vector2 uvA, Vector2 uvC) {
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {a, b, c, d});
  mesh.normals.insert(mesh.normals.end(), {normal, normal, normal, normal});
  mesh.uv.insert(mesh.uv.end(), {uvA, {uvA.x, uvC.y}, uvC, {uvC.x, uvA.y}});
  mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Appends b's vertices, normals, uv and triangles to a.
void Append(Mesh& a, const Mesh& b) {
  const uint32_t base = static_cast<uint32_t>(a.vertices.size());
  a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
  a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
  a.uv.insert(a.uv.end(), b.uv.begin(), b.uv.end());
  for (uint32_t i : b.triangles) a.triangles.push_back(base + i);
}

}  // namespace

TrackExtrusion::TrackExtrusion() { mesh_.name = "Track"; }

void TrackExtrusion::Awake() { Bind(); }

void TrackExtrusion::Bind() {
  if (spline_) return;
  Spline* s = GetComponent<Spline>();
  if (!s) return;
  spline_ = s;
  dirty_ = true;
  wholeStale_ = true;
  s->Changed.Add(
      [this](Spline& changed) {
        dirty_ = true;
        if (wholeStale_ || changed.changedAllSegments() ||
            changed.segmentCount() != static_cast<int>(chunkOfSegment_.size())) {
          wholeStale_ = true;
          layoutStale_ = true;
          return;
        }
        for (int seg : changed.changedSegments()) MarkSegmentsStale(seg, 1);
      },
      this);
}

void TrackExtrusion::SetSideScale(float scale) {
  if (scale == sideScale_) return;
  sideScale_ = scale;
  BuildAll();
}

const Mesh& TrackExtrusion::mesh() const {
  if (dirty_ || !spline_) const_cast<TrackExtrusion*>(this)->RebuildStale();
  return mesh_;
}

const std::vector<TrackExtrusion::Chunk>& TrackExtrusion::chunks() const {
  if (dirty_ || !spline_) const_cast<TrackExtrusion*>(this)->RebuildStale();
  return chunks_;
}

void TrackExtrusion::LateUpdate() {
  if (dirty_ || !spline_) RebuildStale();
}

void TrackExtrusion::MarkSegmentsStale(int first, int count) {
  const int segments = static_cast<int>(chunkOfSegment_.size());
  if (segments == 0) return;
  for (int k = 0; k < count; ++k) {
    int seg = first + k;
    if (seg < 0 || seg >= segments) {
      const Spline* s = spline_.get();
      if (!s || !s->closed()) continue;
      seg = ((seg % segments) + segments) % segments;
    }
    // A segment cut into pieces is remembered by its last piece; the others lie just before it.
    const int chunk = chunkOfSegment_[static_cast<size_t>(seg)];
    if (chunk < 0 || chunk >= static_cast<int>(chunkStale_.size())) continue;
    for (int k = chunk - (chunks_[static_cast<size_t>(chunk)].pieces - 1); k <= chunk; ++k)
      chunkStale_[static_cast<size_t>(k)] = true;
  }
}

void TrackExtrusion::RebuildSegments(int first, int count) {
  Bind();
  const Spline* s = spline_.get();
  if (!s || s->segmentCount() != static_cast<int>(chunkOfSegment_.size())) wholeStale_ = true;
  MarkSegmentsStale(first, count);
  dirty_ = true;
  RebuildStale();
}

void TrackExtrusion::RebuildStale() {
  Bind();
  const Spline* s = spline_.get();
  if (wholeStale_ || !s || s->segmentCount() != static_cast<int>(chunkOfSegment_.size())) {
    BuildAll();
    return;
  }
  dirty_ = false;
  lastRebuilt_ = 0;
  // The lengths before a chunk changed with the move, its place along the line with them.
  for (Chunk& c : chunks_) PlaceChunk(c);
  for (size_t i = 0; i < chunks_.size(); ++i) {
    if (!chunkStale_[i]) continue;
    chunkStale_[i] = false;
    BuildChunk(chunks_[i]);
    ++lastRebuilt_;
  }
  if (lastRebuilt_ > 0) AssembleWhole();
}

void TrackExtrusion::Rebuild() {
  layoutStale_ = true;
  BuildAll();
}

void TrackExtrusion::BuildAll() {
  Bind();
  dirty_ = false;
  wholeStale_ = false;
  lastRebuilt_ = 0;
  const Spline* s = spline_.get();
  if (!s) {
    if (!warnedNoSpline_) Log::Warning("TrackExtrusion on " + gameObject()->name + " found null Spline");
    warnedNoSpline_ = true;
    dirty_ = true;  // try again once a spline is added
    wholeStale_ = true;
  }
  if (!s || !s->initialized() || !(s->length() > 0.0f)) {
    chunks_.clear();
    chunkOfSegment_.clear();
    chunkStale_.clear();
    mesh_.Clear();
    mesh_.RecalculateBounds();
    return;
  }

  // The chunks keep their segments while the spline keeps its segments (a dragged point only
  // stretches them), so that a whole build and a partial one lay the same pieces.
  if (layoutStale_ || s->segmentCount() != static_cast<int>(chunkOfSegment_.size())) LayOutChunks();
  for (Chunk& c : chunks_) {
    PlaceChunk(c);
    c.rails.name = mesh_.name + "Rails";
    c.farRails.name = mesh_.name + "FarRails";
    c.sleepers.name = mesh_.name + "Sleepers";
    BuildChunk(c);
    ++lastRebuilt_;
  }
  AssembleWhole();
}

void TrackExtrusion::LayOutChunks() {
  layoutStale_ = false;
  const Spline* s = spline_.get();
  // Chunks of whole segments, each segment in the chunk its middle lies in; a segment much
  // longer than a chunk (a line of few points) is cut into chunks of its own.
  const float length = s->length();
  const float wanted = ChunkLength > 1.0f ? ChunkLength : 1.0f;
  const int slots = std::max(1, CountOf(std::round(length / wanted)));
  const float slotLength = length / static_cast<float>(slots);
  const int segments = s->segmentCount();
  chunkOfSegment_.assign(static_cast<size_t>(segments), 0);
  std::vector<Chunk> laid;
  int lastSlot = -1;
  for (int i = 0; i < segments; ++i) {
    const float segLength = s->SegmentLength(i);
    const int pieces = segLength > 1.5f * slotLength ? std::max(1, CountOf(std::round(segLength / slotLength))) : 1;
    const float middle = s->SegmentStartDistance(i) + 0.5f * segLength;
    const int slot = std::min(CountOf(std::floor(middle / slotLength)), slots - 1);
    if (pieces > 1 || slot != lastSlot || laid.empty() || laid.back().pieces > 1) {
      for (int k = 0; k < pieces; ++k) {
        Chunk c;
        c.firstSegment = i;
        c.segmentCount = 1;
        c.piece = k;
        c.pieces = pieces;
        laid.push_back(std::move(c));
      }
      lastSlot = pieces > 1 ? -1 : slot;
    }
    laid.back().segmentCount = laid.back().firstSegment == i ? 1 : i - laid.back().firstSegment + 1;
    chunkOfSegment_[static_cast<size_t>(i)] = static_cast<int>(laid.size()) - 1;
  }
  // Kept, not dropped, so that every chunk mesh's version keeps counting up across rebuilds.
  chunks_.resize(laid.size());
  for (size_t k = 0; k < laid.size(); ++k) {
    chunks_[k].firstSegment = laid[k].firstSegment;
    chunks_[k].segmentCount = laid[k].segmentCount;
    chunks_[k].piece = laid[k].piece;
    chunks_[k].pieces = laid[k].pieces;
  }
  chunkStale_.assign(laid.size(), false);
}

void TrackExtrusion::PlaceChunk(Chunk& c) const {
  const Spline* s = spline_.get();
  const float start = s->SegmentStartDistance(c.firstSegment);
  if (c.pieces > 1) {
    const float segLength = s->SegmentLength(c.firstSegment);
    c.from = start + segLength * static_cast<float>(c.piece) / static_cast<float>(c.pieces);
    c.to = c.piece + 1 == c.pieces ? s->SegmentStartDistance(c.firstSegment + 1)
                                   : start + segLength * static_cast<float>(c.piece + 1) / static_cast<float>(c.pieces);
  } else {
    c.from = start;
    c.to = s->SegmentStartDistance(c.firstSegment + c.segmentCount);
  }
}

void TrackExtrusion::BuildChunk(Chunk& chunk) {
  chunk.rails.Clear();
  chunk.farRails.Clear();
  chunk.sleepers.Clear();
  const Spline* s = spline_.get();
  const float length = s->length();
  const float railHalf = RailWidth * 0.5f * sideScale_;
  const float railOffset = Gauge * 0.5f * sideScale_;
  const float railBottom = SleeperHeight, railTop = SleeperHeight + RailHeight;
  const float step = RailStep > 0.01f ? RailStep : 0.01f;

  // --- rails: a head of three faces (inner side, top, outer side) per rail ---
  // Every segment is cut into equal stretches no longer than the step, so each control point
  // gets a section of its own and a short curvy segment is not cut across. Of those cuts only
  // the ones the rails need are kept: a cut is left out while both rail heads between its
  // neighbours stay within RailTolerance of the straight stretch (on straight track and gentle
  // curves most are), which no one can see. The cuts between a long segment's pieces are always
  // kept, so that the pieces meet. Once at the rail step, once at the far step into the far rails
  // (the line's curves are gentle enough that no one sees the longer chords).
  struct Section {
    float d;
    Vector3 p, r, u;
  };
  auto sectionAt = [&](float d) {
    Section sec{d, {}, {}, {}};
    Vector3 t;
    // The end of a closed spline is its start again; ask for it as such so the seam closes.
    s->GetLocalPointAndTangentAtDistance(d >= length && s->closed() ? 0.0f : d, sec.p, t);
    TrackFrame(t, sec.r, sec.u);
    return sec;
  };
  auto head = [&](const Section& sec, float side) { return sec.p + sec.r * (side * railOffset) + sec.u * railTop; };
  // Whether the sections strictly between a and b lie on the straight stretch from a to b.
  auto straight = [&](const std::vector<Section>& secs, size_t a, size_t b) {
    for (size_t k = a + 1; k < b; ++k) {
      const float f = (secs[k].d - secs[a].d) / (secs[b].d - secs[a].d);
      for (float side : {-1.0f, 1.0f}) {
        const Vector3 onChord = head(secs[a], side) + (head(secs[b], side) - head(secs[a], side)) * f;
        if (Vector3::Distance(onChord, head(secs[k], side)) > RailTolerance) return false;
      }
    }
    return true;
  };
  auto layRails = [&](float railStep, Mesh& into) {
    Section prev{};
    bool havePrev = false;
    std::vector<Section> secs;
    std::vector<bool> keep;
    for (int i = chunk.firstSegment; i < chunk.firstSegment + chunk.segmentCount; ++i) {
      const float start = s->SegmentStartDistance(i), segLength = s->SegmentLength(i);
      const int64_t cuts = std::max<int64_t>(chunk.pieces, CountOf(std::ceil(segLength / railStep)));
      // A piece of a long segment lays its share of the segment's sections. The cuts between
      // pieces are always kept, so every piece finds the same cuts from its own first one on
      // as a build of the whole segment would: each looks at its own sections only, which
      // keeps a long segment's build linear in its length.
      const int64_t first = chunk.pieces > 1 ? cuts * chunk.piece / chunk.pieces : 0;
      const int64_t last = chunk.pieces > 1 ? cuts * (chunk.piece + 1) / chunk.pieces : cuts;
      secs.clear();
      for (int64_t c = first; c <= last; ++c)
        secs.push_back(sectionAt(start + segLength * static_cast<float>(c) / static_cast<float>(cuts)));
      keep.assign(secs.size(), false);
      keep.front() = keep.back() = true;
      // A stretch spans at most kLongestStretch steps, which keeps the test of a long straight
      // segment (an editor's track dragged out) linear in its length.
      constexpr size_t kLongestStretch = 32;
      for (size_t a = 0; a + 1 < secs.size();) {
        size_t b = a + 1;
        while (!keep[b] && b - a < kLongestStretch && straight(secs, a, b + 1)) ++b;
        keep[b] = true;
        a = b;
      }
      const bool opening = i == chunk.firstSegment;
      for (size_t c = opening ? 0 : 1; c < secs.size(); ++c) {
        if (!keep[c] && !(c == 0 && opening)) continue;
        const Section& cur = secs[c];
        if (havePrev) {
          const float v0 = (prev.d - chunk.from) / RailUvLength, v1 = (cur.d - chunk.from) / RailUvLength;
          for (float side : {-1.0f, 1.0f}) {
            const Vector3 c0 = prev.p + prev.r * (side * railOffset), c1 = cur.p + cur.r * (side * railOffset);
            const Vector3 l0b = c0 - prev.r * railHalf + prev.u * railBottom,
                          l0t = c0 - prev.r * railHalf + prev.u * railTop;
            const Vector3 r0b = c0 + prev.r * railHalf + prev.u * railBottom,
                          r0t = c0 + prev.r * railHalf + prev.u * railTop;
            const Vector3 l1b = c1 - cur.r * railHalf + cur.u * railBottom,
                          l1t = c1 - cur.r * railHalf + cur.u * railTop;
            const Vector3 r1b = c1 + cur.r * railHalf + cur.u * railBottom,
                          r1t = c1 + cur.r * railHalf + cur.u * railTop;
            const Vector3 up = (prev.u + cur.u).normalized(), right = (prev.r + cur.r).normalized();
            AddQuad(into, l0t, l1t, r1t, r0t, up, {0.0f, v0}, {1.0f, v1});
            AddQuad(into, r0t, r1t, r1b, r0b, right, {0.0f, v0}, {1.0f, v1});
            AddQuad(into, l0b, l1b, l1t, l0t, -right, {0.0f, v0}, {1.0f, v1});
          }
        }
        prev = cur;
        havePrev = true;
      }
    }
  };
  layRails(step, chunk.rails);
  layRails(std::max(step, FarRailStep), chunk.farRails);

  // --- sleepers: boxes without a bottom, centred between the rails, evenly over the chunk ---
  const float span = chunk.to - chunk.from;
  const int sleepers = SleeperSpacing > 0.01f ? CountOf(span / SleeperSpacing) : 0;
  const float spacing = sleepers > 0 ? span / static_cast<float>(sleepers) : 0.0f;
  const float hx = SleeperLength * 0.5f * sideScale_, hz = SleeperWidth * 0.5f, h = SleeperHeight;
  for (int k = 0; k < sleepers; ++k) {
    const float d = chunk.from + (static_cast<float>(k) + 0.5f) * spacing;
    Vector3 p, t, r, u;
    s->GetLocalPointAndTangentAtDistance(d, p, t);
    TrackFrame(t, r, u);
    auto corner = [&](float sx, float sy, float sz) { return p + r * (sx * hx) + u * (sy * h) + t * (sz * hz); };
    const Vector3 lbn = corner(-1, 0, -1), lbf = corner(-1, 0, 1), ltn = corner(-1, 1, -1), ltf = corner(-1, 1, 1);
    const Vector3 rbn = corner(1, 0, -1), rbf = corner(1, 0, 1), rtn = corner(1, 1, -1), rtf = corner(1, 1, 1);
    Mesh& m = chunk.sleepers;
    AddQuad(m, ltn, ltf, rtf, rtn, u, {0, 0}, {1, 1});
    AddQuad(m, rtn, rtf, rbf, rbn, r, {0, 0}, {1, 1});
    AddQuad(m, lbn, lbf, ltf, ltn, -r, {0, 0}, {1, 1});
    AddQuad(m, lbf, rbf, rtf, ltf, t, {0, 0}, {1, 1});
    AddQuad(m, lbn, ltn, rtn, rbn, -t, {0, 0}, {1, 1});
  }
  chunk.rails.RecalculateBounds();
  chunk.farRails.RecalculateBounds();
  chunk.sleepers.RecalculateBounds();
}

void TrackExtrusion::AssembleWhole() {
  mesh_.Clear();
  size_t vertices = 0, triangles = 0;
  for (const Chunk& c : chunks_) {
    vertices += c.rails.vertices.size() + c.sleepers.vertices.size();
    triangles += c.rails.triangles.size() + c.sleepers.triangles.size();
  }
  mesh_.vertices.reserve(vertices);
  mesh_.normals.reserve(vertices);
  mesh_.uv.reserve(vertices);
  mesh_.triangles.reserve(triangles);
  // All the rails first, then all the sleepers, as a single build lays them.
  for (const Chunk& c : chunks_) Append(mesh_, c.rails);
  for (const Chunk& c : chunks_) Append(mesh_, c.sleepers);
  mesh_.RecalculateBounds();
}

}  // namespace fp
