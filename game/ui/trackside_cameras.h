// Cameras that place themselves by the driven train: the ground camera that stands beside the
// line a little ahead and waits for the train to pass, the station camera that watches the
// train from the station nearest to it, the camera pacer whose two markers ride on the first
// and last vehicle, and the rear camera that rides behind the pacer's tail marker.
//
// Sections: ground camera · station camera · camera pacer · pacer camera · hooks
#pragma once

#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace fp {

class CartSpacer;
class Spline;
class TrainController;

// --- ground camera ---

// How long the ground camera stays where it stood up before it jumps ahead again.
inline constexpr float kGroundCameraWait = 14.0f;
// How far ahead of the train it stands, as a share of the line's length.
inline constexpr float kGroundCameraLead = 0.005f;

class GroundCamera : public Component {
 public:
  FP_COMPONENT(GroundCamera)
  Handle<TrainController> Engine;         // the driven train
  bool GroundCameraPositionDone = false;  // placed; waiting for the train to pass
  float CameraTF = 0.0f;                  // where on the engine's spline it stands (0..1)
  Vector3 groundCameraPosition{};         // that point in the spline's own frame, with the offset

  // Places the camera near the relative position tf of the engine's spline, ahead of the train.
  void GroundCameraMove(float tf);
  // The offset from the line in this scene (lines with CloseTracksideCameras stand close in).
  static Vector3 OffsetFor(std::string_view sceneName);
  // The point at tf in the spline's own frame, moved off the line by as much as the offset
  // reaches sideways, on its side, and raised by its height.
  static Vector3 Beside(const Spline& spline, float tf, Vector3 offset);

  void Update() override;
  // A wait cut short by switching the view away must not pin the camera for good.
  void OnDisable() override;

 private:
  Routine WaitBeforeNextMove();
};

// --- station camera ---

class StationCamera : public Component {
 public:
  FP_COMPONENT(StationCamera)
  Handle<GameObject> Train;                         // the train watched
  std::vector<Handle<GameObject>> StationTriggers;  // where the camera may stand, one per station

  // The trigger nearest to the train (the first of equal ones), or nullptr.
  GameObject* NearestTrigger() const;

  void OnEnable() override;
  void Update() override;
};

// --- camera pacer ---

class CameraPacer : public Component {
 public:
  FP_COMPONENT(CameraPacer)
  // After the followers and the car spacing have placed the train for the frame.
  static constexpr int kExecutionOrder = 150;
  Handle<CartSpacer> MyCarSpacer;             // the shown car set's spacer, or none
  std::array<Handle<GameObject>, 2> Carts;    // the head and the tail marker
  Handle<TrainController> MyTrainController;  // the engine

  void LateUpdate() override;
  // Puts the markers where they belong now.
  void Place();
};

// --- pacer camera ---

// Keeps a camera a fixed distance behind and above a marker, looking forward past it: the rear
// view rides behind the last car this way, whatever the length of the train.
class PacerCamera : public Component {
 public:
  FP_COMPONENT(PacerCamera)
  // After the pacer has moved its markers.
  static constexpr int kExecutionOrder = 160;
  Handle<GameObject> Marker;  // followed
  Handle<GameObject> LookAt;  // looked at
  float Behind = 28.0f;       // along the marker's heading
  float Above = 7.0f;         // height over the marker

  void OnEnable() override { LateUpdate(); }
  void LateUpdate() override;
};

// --- hooks ---

// The pacer of a train (nullptr when it has none).
CameraPacer* PacerOf(TrainController& train);
// Fills the train's pacer hook: a shown car set points the pacer at its spacer.
void InstallPacerSeam();

}  // namespace fp
