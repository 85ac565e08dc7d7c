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
#pragma once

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
  // Track length over which a rail's texture repeats once.
  float RailUvLength = 4.0f;

  // Sideways scale of the cross-section (the gauge factor).
  float SideScale() const { return sideScale_; }
  // Changes the sideways scale and rebuilds the mesh when it differs.
  void SetSideScale(float scale);

  // The track mesh, rebuilt first if the spline changed since the last build.
  const Mesh& mesh() const;
  // The spline changed since the last build (mesh() or the next LateUpdate will rebuild).
  bool stale() const { return dirty_; }
  // Rebuilds the mesh now from the spline on this object.
  void Rebuild();

  void Awake() override;
  void LateUpdate() override;

 private:
  void Bind();  // finds the spline on this object and listens to its changes

  Mesh mesh_;
  Handle<Spline> spline_;
  bool dirty_ = true;
  bool warnedNoSpline_ = false;
  float sideScale_ = 1.0f;
};

}  // namespace fp
