// Cameras the player moves by hand: an orbit around a target, a panning and zooming map camera,
// a pinch zoom for perspective cameras, drag-to-look, a three-window cab switched by swipes, the
// environment editor's follow camera, and a toggle that flips when a drag on it ends. Each works
// alone on the object that carries it.
//
// Screen positions are pixels, origin bottom left; W and H are the screen's size.
//
// Sections: touch-free area · orbit · map camera · pinch · look · swipes · follow · toggles
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/math/vector.h"

namespace fp {

class Camera;
namespace ui {
class Slider;
class Toggle;
}  // namespace ui

// --- touch-free area ---

// True when a pointer at p lies where free cameras listen: off the edge columns and rows that
// hold the interface's buttons.
bool InTouchFreeArea(Vector2 p, int screenWidth, int screenHeight);

// --- orbit ---

class BetterMouseOrbit : public Component {
 public:
  FP_COMPONENT(BetterMouseOrbit)
  // After the train has moved, so that the camera circles where the target is now.
  static constexpr int kExecutionOrder = 210;
  Handle<GameObject> target;  // circled
  float distance = 30.0f;
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  int yMinLimit = -20;
  int yMaxLimit = 80;
  int distanceMin = 3;
  int distanceMax = 15;
  float x = 0.0f;  // yaw in degrees
  float y = 0.0f;  // pitch in degrees
  bool isDragging = false;
  Touch touch{};              // the last touch
  Handle<ui::Slider> Slider;  // kept for the scene; nothing reads it

  // Yaw and pitch from the camera's rotation now.
  void TakeAnglesFromCamera();
  void Start() override { TakeAnglesFromCamera(); }
  void LateUpdate() override;
};

// Lets the chase camera hand over to its orbit while the player drags (mouse, one finger) or
// zooms, and take over again a while after the last such input.
class OrbitWhenDragged : public Component {
 public:
  FP_COMPONENT(OrbitWhenDragged)
  Handle<Component> Chase;         // the chase camera component
  Handle<BetterMouseOrbit> Orbit;  // the orbit on the same camera
  float HandBackAfter = 6.0f;      // seconds without input before the chase takes over again
  float SinceInput = 0.0f;

  void Update() override;
  // True when the player is dragging or zooming the outside view this frame.
  static bool PlayerMovesView();
};

// --- map camera ---

class TouchCamera : public Component {
 public:
  FP_COMPONENT(TouchCamera)
  Handle<Camera> camera;                        // orthographic
  std::optional<Vector2> oldTouchPositions[2];  // both empty at first
  Vector2 oldTouchVector{};
  float oldTouchDistance = 0.0f;

  void Update() override;
};

// --- pinch ---

class CameraZoomPinch : public Component {
 public:
  FP_COMPONENT(CameraZoomPinch)
  int speed = 4;                                                       // degrees per frame
  Handle<Camera> selectedCamera;                                       // perspective
  float MINSCALE = 2.0f, MAXSCALE = 5.0f, varianceInDistances = 5.0f;  // kept for the scene
  float touchDelta = 0.0f;
  Vector2 prevDist{}, curDist{};
  float startAngleBetweenTouches = 0.0f;
  int vertOrHorzOrientation = 0;
  Vector2 midPoint{};

  void Update() override;
};

// --- look ---

class TouchLook : public Component {
 public:
  FP_COMPONENT(TouchLook)
  float sensitivityX = 100.0f;
  float sensitivityY = 100.0f;
  bool invertX = true;
  bool invertY = false;

  void Update() override;
};

// --- swipes ---

// A cab with a left, a front and a right window view. It lives on the cab's interior, so it
// listens only while the player sits in that cab, and each visit starts at the front window.
class SwipeHandler : public Component {
 public:
  FP_COMPONENT(SwipeHandler)
  Vector2 StartPos{};
  int SwipeID = -1;           // finger of the swipe tracked, -1 none
  float minMovement = 20.0f;  // pixels
  Handle<GameObject> CameraLeft, CameraRight, CameraFront;
  Handle<GameObject> CabLeft, CabRight, CabFront;

  void Front();
  void Left();
  void Right();
  void OnEnable() override;
  void Update() override;

 private:
  void Show(const Handle<GameObject>& camera, const Handle<GameObject>& cab);
  bool Active(const Handle<GameObject>& camera) const;
};

// --- follow ---

class FollowCamera : public Component {
 public:
  FP_COMPONENT(FollowCamera)
  float interpVelocity = 0.0f;
  Handle<GameObject> target;            // followed, or none
  Handle<GameObject> startingPosition;  // a target standing here is not followed
  Vector3 targetPos{};
  bool TrackModifier = false;  // editing track: the camera keeps higher

  // The screen rectangle whose bands slide the camera: x 0.1 W, y 0.2 H, W wide, 0.8 H high.
  static Rect rec();
  // Keeps targetPos inside the editor's limits.
  void CheckBoundries();
  void Start() override { targetPos = transform()->position(); }
  void Update() override;
};

// --- toggles ---

// A toggle that a drag let go over presses as a tap does. The toggle itself inverts on the
// release of a press that began on it (a tap, or a finger that slid about on it), which is the
// "released over it" case; this adds the drag that began elsewhere (a finger turning the
// turntable) and ended over the toggle. So one press inverts it once, never twice.
class UIClickWhenDragged : public Component {
 public:
  FP_COMPONENT(UIClickWhenDragged)
  // A pointer that moves this far while down is dragging, not tapping.
  static constexpr float kDragPixels = 10.0f;
  Handle<ui::Toggle> myToggle;  // on the same object, found at start

  void Start() override;
  // Follows the pointer: a drag from elsewhere let go over the toggle ends on it.
  void Update() override;
  // The pointer was released over the toggle: it inverts.
  void OnPointerUp() override;
  // A drag ended on the toggle: it inverts.
  void OnEndDrag();

 private:
  bool down_ = false;      // the pointer is down
  bool onToggle_ = false;  // it went down on the toggle, which then answers for itself
  bool dragged_ = false;   // it has moved far enough to be a drag
  Vector2 from_{};         // where it went down
};

}  // namespace fp
