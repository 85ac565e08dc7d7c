// Culling and quality: groups of scenery that decide each frame whether they are worth drawing.
//
// DistanceCull shows only the group's children near the train (or near an active station
// camera); DistanceRenderer switches drawing and collision of one object tree off far away;
// DisableWhenClose hides children near the player; QualityCull removes optional detail on low
// performance levels and small devices; TrackCull draws only the pieces of a looped line near
// the train's place along it.
#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"

namespace fp {

class DistanceCull : public Component {
 public:
  FP_COMPONENT(DistanceCull)
  Handle<GameObject> Player;          // the object tagged "Player", found at start
  Handle<GameObject> StationCamera_;  // a station camera whose view keeps the group drawn (optional)
  double CullDistance = 200.0;        // children farther than this are switched off

  void Start() override;
  void Update() override;
};

class DistanceRenderer : public Component {
 public:
  FP_COMPONENT(DistanceRenderer)
  Handle<GameObject> Player;          // the object tagged "Player", found at start
  Handle<GameObject> MyPosition;      // the object whose distance counts
  Handle<GameObject> StationCamera_;  // a station camera whose view keeps it drawn (optional)
  double CullDistance = 200.0;        // beyond this drawing and collision are off
  bool culled = false;                // drawing is switched off now

  void Start() override;
  void Update() override;
};

class DisableWhenClose : public Component {
 public:
  FP_COMPONENT(DisableWhenClose)
  Handle<GameObject> Player;    // the player's train, set in the level
  double CullDistance = 200.0;  // children nearer than this are switched off

  void Update() override;
};

class QualityCull : public Component {
 public:
  FP_COMPONENT(QualityCull)
  std::string performanceLevel;  // the stored performance level, "Medium" when none

  void Start() override;
  void Update() override;
};

class TrackCull : public Component {
 public:
  FP_COMPONENT(TrackCull)
  Handle<SplineFollower> TrainFollower;      // the train's follower on the loop
  std::array<Handle<GameObject>, 4> Tracks;  // the four pieces of the loop, each with a renderer
  // The looped line itself (optional): while the train runs on another line (a siding, a passing
  // loop) its place there says nothing about the loop, and the pieces stay as they were.
  Handle<Spline> Loop;

  // Which pieces draw at relative position t along the loop.
  static std::array<bool, 4> PiecesAt(float t);

  void Update() override;
};

}  // namespace fp
