// TrackExtrusion: lays a track mesh (two rails on sleepers) along the spline of its object.
//
// The mesh is in the spline object's own coordinates, so the renderer draws it with that
// object's transform. Every cross-section measure runs across the track and is multiplied by
// SideScale, which is how the track takes the gauge of the chosen engine.
//
// The mesh is rebuilt when the side scale changes (at once) and when the spline changes shape:
// then it is marked stale and rebuilt on the next mesh() call or LateUpdate, whichever comes
// first, so a level that adds two hundred points builds its track once, and a dragged control
// point is reflected before the frame is drawn.
//
// Next to the whole mesh the same track is kept in chunks of about ChunkLength of line, rails and
// sleepers apart: a long line drawn as one mesh can never be culled, and far away the sleepers
// are too thin to be worth their triangles. A chunk is a run of whole spline segments and is
// built from them alone (its sleepers spaced evenly over it, its rail texture starting afresh),
// so a moved control point rebuilds only the chunks holding the segments it reshapes: dragging
// a point of a long line in the editor costs the few metres around it, not the whole line.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh.h"
#include "platform/spline/spline.h"

namespace fp {

class TrackExtrusion : public Component {
 public:
  FP_COMPONENT(TrackExtrusion)
  TrackExtrusion();

  // --- the cross-section, in world units before SideScale ---
  float Gauge = 1.5f;           // between the rail centres
  float RailWidth = 0.12f;      // across one rail head
  float RailHeight = 0.16f;     // rail top above the sleeper tops
  float SleeperLength = 2.5f;   // across the track
  float SleeperWidth = 0.26f;   // along the track
  float SleeperHeight = 0.14f;  // sleeper top above the spline line
  float SleeperSpacing = 0.7f;  // centre to centre along the track
  // Longest stretch of rail between two cross-sections; curves are cut finer than this only by
  // the segment boundaries, which is enough for the gentle curves of track.
  float RailStep = 1.0f;
  // How far a rail head may stray from the curve where sections are left out of straight
  // stretches: a couple of millimetres, under half a pixel seen from the cab.
  float RailTolerance = 0.002f;
  // Track length over which a rail's texture repeats once.
  float RailUvLength = 4.0f;
  // Longest stretch of rail between two cross-sections of a chunk's far rails.
  float FarRailStep = 8.0f;
  // Length of line a chunk covers; the line is cut into equal chunks as near this as can be.
  float ChunkLength = 128.0f;

  // One stretch of the track, in the same coordinates as the whole mesh.
  struct Chunk {
    float from = 0.0f, to = 0.0f;  // distances along the spline
    int firstSegment = 0;          // the spline segments it covers:
    int segmentCount = 0;          // firstSegment .. firstSegment + segmentCount - 1
    int piece = 0, pieces = 1;     // or piece `piece` of `pieces` of one long segment
    Mesh rails;                    // both rails of the stretch
    Mesh farRails;                 // the same, cut into FarRailStep stretches for far views
    Mesh sleepers;                 // the sleepers whose centres lie on the stretch
  };

  // Sideways scale of the cross-section (the gauge factor).
  float SideScale() const { return sideScale_; }
  // Changes the sideways scale and rebuilds the mesh when it differs.
  void SetSideScale(float scale);

  // The track mesh, rebuilt first if the spline changed since the last build.
  const Mesh& mesh() const;
  // The track in chunks along the line, rebuilt together with mesh() (so first if stale).
  const std::vector<Chunk>& chunks() const;
  // The spline changed since the last build (mesh() or the next LateUpdate will rebuild).
  bool stale() const { return dirty_; }
  // Rebuilds the mesh now from the spline on this object, the chunks laid out afresh.
  void Rebuild();
  // Rebuilds now only the chunks holding segments first .. first + count - 1 (wrapping on a
  // closed spline), then the whole mesh from the chunks. A spline whose segments were added or
  // removed since the last build is built whole instead.
  void RebuildSegments(int first, int count);
  // Chunks built by the last rebuild (all of them after a whole build).
  int lastRebuiltChunks() const { return lastRebuilt_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void Bind();          // finds the spline on this object and listens to its changes
  void RebuildStale();  // the whole track, or only its stale chunks
  void BuildChunk(Chunk& chunk);
  void AssembleWhole();  // the whole mesh from the chunks
  void MarkSegmentsStale(int first, int count);
  void LayOutChunks();                  // which segments go into which chunk
  void PlaceChunk(Chunk& chunk) const;  // its distances along the line
  void BuildAll();                      // every chunk, laid out again only when the segments changed

  Mesh mesh_;
  std::vector<Chunk> chunks_;
  std::vector<int> chunkOfSegment_;  // which chunk each segment is in
  std::vector<bool> chunkStale_;
  Handle<Spline> spline_;
  bool dirty_ = true;
  bool wholeStale_ = true;   // every chunk must be built again
  bool layoutStale_ = true;  // the chunks must be laid out again
  int lastRebuilt_ = 0;
  bool warnedNoSpline_ = false;
  float sideScale_ = 1.0f;
};

}  // namespace fp
