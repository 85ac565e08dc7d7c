#include "platform/spline/track_extrusion.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace fp {

namespace {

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

}  // namespace

TrackExtrusion::TrackExtrusion() { mesh_.name = "Track"; }

void TrackExtrusion::Awake() { Bind(); }

void TrackExtrusion::Bind() {
  if (spline_) return;
  Spline* s = GetComponent<Spline>();
  if (!s) return;
  spline_ = s;
  dirty_ = true;
  s->Changed.Add([this](Spline&) { dirty_ = true; }, this);
}

void TrackExtrusion::SetSideScale(float scale) {
  if (scale == sideScale_) return;
  sideScale_ = scale;
  Rebuild();
}

const Mesh& TrackExtrusion::mesh() const {
  if (dirty_ || !spline_) const_cast<TrackExtrusion*>(this)->Rebuild();
  return mesh_;
}

const std::vector<TrackExtrusion::Chunk>& TrackExtrusion::chunks() const {
  if (dirty_ || !spline_) const_cast<TrackExtrusion*>(this)->Rebuild();
  return chunks_;
}

void TrackExtrusion::LateUpdate() {
  if (dirty_ || !spline_) Rebuild();
}

void TrackExtrusion::Rebuild() {
  Bind();
  dirty_ = false;
  mesh_.Clear();
  // Cleared, not dropped, so that every chunk mesh's version keeps counting up across rebuilds.
  for (Chunk& c : chunks_) {
    c.rails.Clear();
    c.farRails.Clear();
    c.sleepers.Clear();
  }
  auto finish = [this] {
    mesh_.RecalculateBounds();
    for (Chunk& c : chunks_) {
      c.rails.RecalculateBounds();
      c.farRails.RecalculateBounds();
      c.sleepers.RecalculateBounds();
    }
  };
  const Spline* s = spline_.get();
  if (!s) {
    if (!warnedNoSpline_) Log::Warning("TrackExtrusion on " + gameObject()->name + " found null Spline");
    warnedNoSpline_ = true;
    dirty_ = true;  // try again once a spline is added
    chunks_.clear();
    finish();
    return;
  }
  if (!s->initialized() || !(s->length() > 0.0f)) {
    chunks_.clear();
    finish();
    return;
  }

  const float length = s->length();
  const float railHalf = RailWidth * 0.5f * sideScale_;
  const float railOffset = Gauge * 0.5f * sideScale_;
  const float railBottom = SleeperHeight, railTop = SleeperHeight + RailHeight;

  // Cross-sections: every segment is cut into equal stretches no longer than RailStep, so each
  // control point gets a section of its own and a short curvy segment is not cut across.
  const float step = RailStep > 0.01f ? RailStep : 0.01f;
  int sections = 1;
  for (int i = 0; i < s->segmentCount(); ++i) sections += std::max(1, static_cast<int>(std::ceil(s->SegmentLength(i) / step)));
  const int sleepers = SleeperSpacing > 0.01f ? static_cast<int>(length / SleeperSpacing) : 0;
  const size_t quads = static_cast<size_t>(sections - 1) * 6 + static_cast<size_t>(sleepers) * 5;
  mesh_.vertices.reserve(quads * 4);
  mesh_.normals.reserve(quads * 4);
  mesh_.uv.reserve(quads * 4);
  mesh_.triangles.reserve(quads * 6);

  const float wanted = ChunkLength > 1.0f ? ChunkLength : 1.0f;
  const int chunkCount = std::max(1, static_cast<int>(std::lround(length / wanted)));
  const float chunkLength = length / static_cast<float>(chunkCount);
  chunks_.resize(static_cast<size_t>(chunkCount));
  for (int i = 0; i < chunkCount; ++i) {
    Chunk& c = chunks_[static_cast<size_t>(i)];
    c.from = chunkLength * static_cast<float>(i);
    c.to = i + 1 == chunkCount ? length : chunkLength * static_cast<float>(i + 1);
    c.rails.name = mesh_.name + "Rails";
    c.farRails.name = mesh_.name + "FarRails";
    c.sleepers.name = mesh_.name + "Sleepers";
  }
  auto chunkAt = [&](float d) -> Chunk& {
    const int i = std::clamp(static_cast<int>(std::floor(d / chunkLength)), 0, chunkCount - 1);
    return chunks_[static_cast<size_t>(i)];
  };

  // --- rails: a head of three faces (inner side, top, outer side) per rail ---
  // Once at the rail step into the whole mesh and the chunks, once at the far step into the
  // chunks' far rails (the line's curves are gentle enough that no one sees the longer chords).
  auto layRails = [&](float railStep, bool far) {
    Vector3 prevP{}, prevR{}, prevU{};
    float prevD = 0.0f;
    bool havePrev = false;
    for (int i = 0; i < s->segmentCount(); ++i) {
      const float start = s->SegmentStartDistance(i), segLength = s->SegmentLength(i);
      const int cuts = std::max(1, static_cast<int>(std::ceil(segLength / railStep)));
      for (int c = (i == 0 ? 0 : 1); c <= cuts; ++c) {
        const float d = start + segLength * static_cast<float>(c) / static_cast<float>(cuts);
        Vector3 p, t, r, u;
        // The end of a closed spline is its start again; ask for it as such so the seam closes.
        s->GetLocalPointAndTangentAtDistance(d >= length && s->closed() ? 0.0f : d, p, t);
        TrackFrame(t, r, u);
        if (havePrev) {
          Chunk& chunk = chunkAt(0.5f * (prevD + d));
          const float v0 = prevD / RailUvLength, v1 = d / RailUvLength;
          for (float side : {-1.0f, 1.0f}) {
            const Vector3 c0 = prevP + prevR * (side * railOffset), c1 = p + r * (side * railOffset);
            const Vector3 l0b = c0 - prevR * railHalf + prevU * railBottom, l0t = c0 - prevR * railHalf + prevU * railTop;
            const Vector3 r0b = c0 + prevR * railHalf + prevU * railBottom, r0t = c0 + prevR * railHalf + prevU * railTop;
            const Vector3 l1b = c1 - r * railHalf + u * railBottom, l1t = c1 - r * railHalf + u * railTop;
            const Vector3 r1b = c1 + r * railHalf + u * railBottom, r1t = c1 + r * railHalf + u * railTop;
            const Vector3 up = (prevU + u).normalized(), right = (prevR + r).normalized();
            Mesh* near[] = {&mesh_, &chunk.rails};
            Mesh* farOnly[] = {&chunk.farRails};
            for (Mesh* m : far ? std::span<Mesh*>(farOnly) : std::span<Mesh*>(near)) {
              AddQuad(*m, l0t, l1t, r1t, r0t, up, {0.0f, v0}, {1.0f, v1});
              AddQuad(*m, r0t, r1t, r1b, r0b, right, {0.0f, v0}, {1.0f, v1});
              AddQuad(*m, l0b, l1b, l1t, l0t, -right, {0.0f, v0}, {1.0f, v1});
            }
          }
        }
        prevP = p;
        prevR = r;
        prevU = u;
        prevD = d;
        havePrev = true;
      }
    }
  };
  layRails(step, false);
  layRails(std::max(step, FarRailStep), true);

  // --- sleepers: boxes without a bottom, centred between the rails ---
  const float hx = SleeperLength * 0.5f * sideScale_, hz = SleeperWidth * 0.5f, h = SleeperHeight;
  for (int k = 0; k < sleepers; ++k) {
    const float d = (static_cast<float>(k) + 0.5f) * SleeperSpacing;
    Vector3 p, t, r, u;
    s->GetLocalPointAndTangentAtDistance(d, p, t);
    TrackFrame(t, r, u);
    auto corner = [&](float sx, float sy, float sz) { return p + r * (sx * hx) + u * (sy * h) + t * (sz * hz); };
    const Vector3 lbn = corner(-1, 0, -1), lbf = corner(-1, 0, 1), ltn = corner(-1, 1, -1), ltf = corner(-1, 1, 1);
    const Vector3 rbn = corner(1, 0, -1), rbf = corner(1, 0, 1), rtn = corner(1, 1, -1), rtf = corner(1, 1, 1);
    for (Mesh* m : {&mesh_, &chunkAt(d).sleepers}) {
      AddQuad(*m, ltn, ltf, rtf, rtn, u, {0, 0}, {1, 1});
      AddQuad(*m, rtn, rtf, rbf, rbn, r, {0, 0}, {1, 1});
      AddQuad(*m, lbn, lbf, ltf, ltn, -r, {0, 0}, {1, 1});
      AddQuad(*m, lbf, rbf, rtf, ltf, t, {0, 0}, {1, 1});
      AddQuad(*m, lbn, ltn, rtn, rbn, -t, {0, 0}, {1, 1});
    }
  }
  finish();
}

}  // namespace fp
