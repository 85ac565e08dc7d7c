/*
 * Turns touch, mouse, key and controller input into camera movement, mostly by polling the input
 * state every frame. Views driven by a pointer first ask whether the interface holds it, and the
 * orbit and look views also require it to be inside the touch-free area. The components keep their
 * own state and mostly run independently. The exception is the orbit pair, where OrbitWhenDragged
 * decides whether the orbit or the chase component is enabled, and the orbit places the camera
 * while it is on. Gestures that span frames store a baseline on their first frame and act only on
 * later ones, so a new touch never makes the view jump.
 */
#include "game/ui/free_cameras.h"

#include <algorithm>
#include <cmath>

#include "game/menu/key_bindings.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

// The zero depth keeps TransformDirection from moving the map camera along its line of sight; pans
// stay in its view plane.
Vector3 Flat(Vector2 v) { return {v.x, v.y, 0.0f}; }

// Where the player points: the first touch, else the mouse.
Vector2 PointerNow() { return Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition(); }

// A press or drag on the interface is the interface's: no view moves under a button.
bool InterfaceHasPointer() { return UiSystem::PointerTaken(World::Current()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Touch-free area

bool InTouchFreeArea(Vector2 p, int screenWidth, int screenHeight) {
  // The edges count as inside. On a 1280x720 screen band is 700 / 6 = 116, left is 128 + 92 = 220
  // and right is 1280 - 105 = 1175, so x from 220 to 1175 and y from 116 to 604 is free.
  const int w = screenWidth, h = screenHeight;
  const int band = (h - 20) / 6;
  const float columnExtra = w > 1200 ? 92.0f : (w >= 800 ? 46.0f : 23.0f);
  const float left = 0.1f * static_cast<float>(w) + columnExtra;
  const float right = static_cast<float>(w - (w - 20) / 12);
  if (p.x < left || p.x > right) return false;
  return p.y >= static_cast<float>(band) && p.y <= static_cast<float>(h - band);
}

// ---------------------------------------------------------------------------------------------
// Orbit

void BetterMouseOrbit::TakeAnglesFromCamera() {
  const Vector3 angles = transform()->eulerAngles();
  x = angles.y;
  // Euler angles may come back as 0 to 360, while the pitch limits are signed. A camera at 350
  // becomes -10 here; left at 350, LateUpdate would clamp it to yMaxLimit and the view would jump.
  y = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
}

void BetterMouseOrbit::LateUpdate() {
  const int touches = Input::touchCount();
  isDragging = touches > 0;
  GameObject* around = target.get();
  if (!around) return;

  // Zoom comes before the pointer test, so the wheel works wherever the pointer is. The clamp also
  // applies with no input: with the default limits, a starting distance of 30 becomes 15 on the
  // first pass.
  distance = Mathf::Clamp(distance - 5.0f * Input::GetAxis("Mouse ScrollWheel"), static_cast<float>(distanceMin),
                          static_cast<float>(distanceMax));
  const bool controller = Input::anyControllerConnected();
  if (controller)
    distance = Mathf::Clamp(distance - 5.0f * Input::GetAxis("Vertical2"), static_cast<float>(distanceMin),
                            static_cast<float>(distanceMax));

  // Gates finger and mouse drags only; the controller axes below turn the view regardless of the
  // pointer.
  if (InTouchFreeArea(PointerNow(), Screen::width, Screen::height) && !InterfaceHasPointer()) {
    if (touches == 1) {
      touch = Input::GetTouch(0);
      if (touch.phase == TouchPhase::Moved && isDragging) {
        x += touch.deltaPosition.x * xSpeed * distance * 0.01f;
        y -= touch.deltaPosition.y * ySpeed * 0.01f;
        isDragging = true;
      }
    } else if (touches == 0 && Input::GetMouseButton(0)) {
      // On a desktop the mouse orbits while its button is held, as a finger does while it drags.
      x += Input::GetAxis("Mouse X") * xSpeed * distance * 0.02f;
      y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    }
  }
  if (controller) {
    x += Input::GetAxis("Horizontal") * xSpeed * distance * 0.02f;
    y -= Input::GetAxis("Vertical") * ySpeed * 0.02f;
  }

  // Brings the pitch back by one turn before clamping, so -370 is treated as -10 and not simply
  // pushed to the lower limit.
  if (y < -360.0f) y += 360.0f;
  if (y > 360.0f) y -= 360.0f;
  y = Mathf::Clamp(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

  // The offset is rotated together with the camera, so the target stays straight ahead at the
  // chosen distance. With x and y both 0 the camera sits at the target's position plus (0, 0,
  // -distance).
  const Quaternion rotation = Quaternion::Euler(y, x, 0.0f);
  transform()->SetPositionAndRotation(around->transform()->position() + rotation * Vector3{0, 0, -distance}, rotation);
}

// The wheel counts anywhere, as it does in the orbit's own zoom. A resting finger, a held but
// still mouse, and two or more fingers do not count, so the hand-back timer keeps running through
// them.
bool OrbitWhenDragged::PlayerMovesView() {
  if (Input::GetAxis("Mouse ScrollWheel") != 0.0f) return true;
  if (!InTouchFreeArea(PointerNow(), Screen::width, Screen::height) || InterfaceHasPointer()) return false;
  const int touches = Input::touchCount();
  if (touches == 1) return Input::GetTouch(0).phase == TouchPhase::Moved;
  return touches == 0 && Input::GetMouseButton(0) &&
         (Input::GetAxis("Mouse X") != 0.0f || Input::GetAxis("Mouse Y") != 0.0f);
}

void OrbitWhenDragged::Update() {
  BetterMouseOrbit* orbit = Orbit.get();
  if (!orbit) return;
  if (PlayerMovesView()) {
    SinceInput = 0.0f;
    if (!orbit->enabled()) {
      // Must precede enabling: the orbit then starts from the heading the chase camera left, not
      // from the angles of its previous use.
      orbit->TakeAnglesFromCamera();
      orbit->SetEnabled(true);
      if (Chase) Chase->SetEnabled(false);
    }
    return;
  }
  // Keeps counting while the chase is in charge, which is harmless because the hand-back also
  // requires the orbit to be enabled.
  SinceInput += Time::deltaTime();
  if (orbit->enabled() && SinceInput > HandBackAfter) {
    orbit->SetEnabled(false);
    if (Chase) Chase->SetEnabled(true);
  }
}

// ---------------------------------------------------------------------------------------------
// Map camera

void TouchCamera::Update() {
  Camera* cam = camera.get();
  if (!cam) return;
  const int touches = Input::touchCount();
  const bool mouseHeld = touches == 0 && Input::GetMouseButton(0);
  // The two stored positions tell which gesture is under way: none set means idle, only the first
  // means a pan, both mean a two-finger gesture. Clearing them here makes the next touch start
  // afresh.
  if ((touches == 0 && !mouseHeld) || InterfaceHasPointer()) {
    oldTouchPositions[0].reset();
    oldTouchPositions[1].reset();
    return;
  }
  const Rect pixels = cam->pixelRect();
  if (touches == 1 || mouseHeld) {
    const Vector2 now = touches == 1 ? Input::GetTouch(0).position : Input::mousePosition();
    // A second position still stored means one of two fingers has just lifted. The remaining
    // finger only sets a new baseline, since panning from the old one could jump.
    if (!oldTouchPositions[0] || oldTouchPositions[1]) {
      oldTouchPositions[0] = now;
    } else {
      // orthographicSize is half the visible height, so size / height * 2 is world units per
      // pixel. At size 100 on 720 pixels, a 72 pixel drag pans 20 units, against the finger, so
      // the map stays under it.
      const Vector2 pan = (*oldTouchPositions[0] - now) * cam->orthographicSize / pixels.height * 2.0f;
      transform()->SetPosition(transform()->position() + transform()->TransformDirection(Flat(pan)));
      oldTouchPositions[0] = now;
    }
    oldTouchPositions[1].reset();
    return;
  }

  const Vector2 a2 = Input::GetTouch(0).position, b2 = Input::GetTouch(1).position;
  if (!oldTouchPositions[1]) {
    oldTouchPositions[0] = a2;
    oldTouchPositions[1] = b2;
    oldTouchVector = a2 - b2;
    oldTouchDistance = oldTouchVector.magnitude();
    return;
  }
  const Vector2 screen{pixels.width, pixels.height};
  const Vector2 a = *oldTouchPositions[0], b = *oldTouchPositions[1];
  const Vector2 v = a2 - b2;
  const float d = v.magnitude();
  if (d <= 0.0f || oldTouchDistance <= 0.0f) return;  // two fingers on one spot give no direction

  // Shifts the camera to the point under the old midpoint of the fingers, then turns and zooms,
  // then shifts back by the new midpoint at the new size. That order keeps the same map point
  // between the fingers; a + b - screen is twice the midpoint's offset from the centre.
  transform()->SetPosition(transform()->position() +
                           transform()->TransformDirection(Flat((a + b - screen) * cam->orthographicSize / screen.y)));
  // The cross product over both lengths is the sine of the angle between the old and new finger
  // vectors. From (100, 0) to about (87, 50) it is near -0.5, a turn of -30 degrees: the camera
  // turns against the fingers, so the map turns with them. The clamp stops rounding from taking
  // asin outside its domain.
  const float turn =
      std::asin(Mathf::Clamp((oldTouchVector.y * v.x - oldTouchVector.x * v.y) / oldTouchDistance / d, -1.0f, 1.0f));
  transform()->SetLocalRotation(transform()->localRotation() * Quaternion::Euler(0.0f, 0.0f, turn / 0.017453292f));
  // Fingers spreading from 100 to 200 pixels halve the size, which zooms in.
  cam->orthographicSize *= oldTouchDistance / d;
  transform()->SetPosition(transform()->position() - transform()->TransformDirection(
                                                         Flat((a2 + b2 - screen) * cam->orthographicSize / screen.y)));

  oldTouchPositions[0] = a2;
  oldTouchPositions[1] = b2;
  oldTouchVector = v;
  oldTouchDistance = d;
}

// ---------------------------------------------------------------------------------------------
// Pinch

void CameraZoomPinch::Update() {
  Camera* cam = selectedCamera.get();
  if (!cam || Input::touchCount() != 2 || InterfaceHasPointer()) return;
  const Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
  if (t0.phase != TouchPhase::Moved || t1.phase != TouchPhase::Moved) return;
  curDist = t0.position - t1.position;
  // Subtracting each finger's delta rebuilds last frame's gap, so no state has to survive between
  // frames. Both values are vectors between the fingers; only their lengths are compared.
  prevDist = (t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition);
  touchDelta = curDist.magnitude() - prevDist.magnitude();
  // Only the sign of the change matters: each frame steps by the full speed, so a field of view of
  // 60 goes to 64 when pinching and 56 when spreading, at the default speed.
  if (touchDelta < 0.0f) cam->fieldOfView = Mathf::Clamp(cam->fieldOfView + static_cast<float>(speed), 15.0f, 90.0f);
  if (touchDelta > 0.0f) cam->fieldOfView = Mathf::Clamp(cam->fieldOfView - static_cast<float>(speed), 15.0f, 90.0f);
}

// ---------------------------------------------------------------------------------------------
// Look

void TouchLook::Update() {
  if (Input::touchCount() == 0) return;
  const Touch first = Input::GetTouch(0);
  if (first.phase != TouchPhase::Moved) return;
  if (!InTouchFreeArea(first.position, Screen::width, Screen::height) || InterfaceHasPointer()) return;
  const float t = Time::deltaTime();
  float pitch = first.deltaPosition.y * sensitivityY * t;
  float yaw = first.deltaPosition.x * sensitivityX * t;
  // With the default flags pitch is negated and yaw is not: a 10 pixel upward drag at sensitivity
  // 100 and a 0.02 s frame gives a pitch change of -20 degrees.
  if (!invertY) pitch = -pitch;
  if (!invertX) yaw = -yaw;
  transform()->SetLocalEulerAngles(transform()->localEulerAngles() + Vector3{pitch, yaw, 0.0f});
}

// ---------------------------------------------------------------------------------------------
// Swipes

bool SwipeHandler::Active(const Handle<GameObject>& camera) const { return camera && camera->activeInHierarchy(); }

void SwipeHandler::Show(const Handle<GameObject>& camera, const Handle<GameObject>& cab) {
  // All cab models go off before the chosen one goes on, so a model assigned to more than one
  // window still ends up visible.
  for (const Handle<GameObject>* model : {&CabLeft, &CabRight, &CabFront})
    if (*model) (*model)->SetActive(false);
  if (cab) cab->SetActive(true);
  for (const Handle<GameObject>* view : {&CameraLeft, &CameraRight, &CameraFront})
    if (*view) (*view)->SetActive(view->get() == camera.get());
}

void SwipeHandler::Front() { Show(CameraFront, CabFront); }
void SwipeHandler::Left() { Show(CameraLeft, CabLeft); }
void SwipeHandler::Right() { Show(CameraRight, CabRight); }

void SwipeHandler::OnEnable() {
  // The tracked finger may lift while this component is disabled and its end would go unseen. A
  // stale id would then block every new swipe, since one starts only at -1.
  SwipeID = -1;
  // Every visit to the cab starts at the front window.
  if (CameraLeft) CameraLeft->SetActive(false);
  if (CameraRight) CameraRight->SetActive(false);
}

void SwipeHandler::Update() {
  if (!CameraLeft && !CameraRight && !CameraFront) return;
  // The windows form a row of left, front, right, and each press moves one step along it. The else
  // keeps a single press from stepping twice.
  if (bindings::KeyDown(bindings::Named("CabLeft"))) {
    if (Active(CameraFront))
      Left();
    else if (Active(CameraRight))
      Front();
  }
  if (bindings::KeyDown(bindings::Named("CabRight"))) {
    if (Active(CameraFront))
      Right();
    else if (Active(CameraLeft))
      Front();
  }
  const int touches = Input::touchCount();
  for (int i = 0; i < touches; ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.phase == TouchPhase::Began && SwipeID == -1 && !InterfaceHasPointer()) {
      SwipeID = t.fingerId;
      StartPos = t.position;
      continue;
    }
    if (t.fingerId != SwipeID) continue;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      SwipeID = -1;
      continue;
    }
    const Vector2 moved = t.position - StartPos;
    // Waits until the finger is more than minMovement from its start. A move from (400, 300) to
    // (430, 310) is about 31.6 pixels and mostly sideways, so from the front window it shows the
    // left one.
    if (t.phase != TouchPhase::Moved || moved.magnitude() <= minMovement) continue;
    // Released before the direction is judged, so one touch gives at most one step, and a mainly
    // vertical swipe is used up without any.
    SwipeID = -1;
    if (std::abs(moved.x) <= std::abs(moved.y)) continue;
    if (moved.x > 0.0f) {
      if (Active(CameraFront))
        Left();
      else if (Active(CameraRight))
        Front();
      else
        break;
    } else {
      if (Active(CameraFront))
        Right();
      else if (Active(CameraLeft))
        Front();
      else
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Follow

Rect FollowCamera::rec() {
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  return {0.1f * w, 0.2f * h, w, 0.8f * h};
}

void FollowCamera::CheckBoundries() {
  // Height has a floor but no ceiling, and z is left untouched.
  targetPos.y = std::max(targetPos.y, TrackModifier ? 120.0f : 80.0f);
  targetPos.x = Mathf::Clamp(targetPos.x, -500.0f, 520.0f);
}

void FollowCamera::Update() {
  Transform* self = transform();
  const float dt = Time::deltaTime();
  if (GameObject* followed = target.get()) {
    const Vector3 at = followed->transform()->position();
    // Exact equality is meant for a target still parked at its start; the return also skips the
    // edge-band slide below.
    if (startingPosition && at == startingPosition->transform()->position()) return;
    const float pointerY = Input::mousePosition().y;
    const float h = static_cast<float>(Screen::height);
    const Rect band = rec();
    // On a 720 pixel high screen the bands are below 144 and above 576. There the camera slides
    // towards a fixed z, covering 0.007 of the remaining way each frame, and following pauses.
    if (pointerY < h - band.height || pointerY > band.height) {
      targetPos.z = pointerY < h - band.height ? -250.0f : 170.0f;
      CheckBoundries();
      self->SetPosition(Vector3::Lerp(self->position(), targetPos, 0.007f));
      return;
    }
    Vector3 difference = at - self->position();
    // Depth is dropped, so following keeps whatever z the bands slid the camera to.
    difference.z = 0.0f;
    // Speed grows with distance, so the camera eases in. At 50 units away and a 0.02 s frame,
    // targetPos lies 2 units ahead and the camera moves 0.3 of that, 0.6 units.
    interpVelocity = difference.magnitude() * 2.0f;
    targetPos = self->position() + difference.normalized() * interpVelocity * dt;
    CheckBoundries();
    self->SetPosition(Vector3::Lerp(self->position(), targetPos, 0.3f));
    return;
  }
  // With nothing to follow, the camera rises until targetPos reaches 120; the 0.3 blend makes the
  // climb about 15 units per second.
  if (targetPos.y < 120.0f) {
    targetPos = self->position() + Vector3{0, 50.0f * dt, 0};
    self->SetPosition(Vector3::Lerp(self->position(), targetPos, 0.3f));
  }
}

// ---------------------------------------------------------------------------------------------
// Toggles

void UIClickWhenDragged::Start() { myToggle = GetComponent<Toggle>(); }

void UIClickWhenDragged::OnPointerUp() {
  if (Toggle* toggle = myToggle.get()) toggle->SetIsOn(!toggle->isOn);
}

void UIClickWhenDragged::OnEndDrag() { OnPointerUp(); }

void UIClickWhenDragged::Update() {
  Toggle* toggle = myToggle.get();
  if (!toggle) return;
  const Vector2 at = Input::mousePosition();
  const auto over = [&] { return ScreenRectOf(toggle->gameObject()).Contains(at); };
  if (Input::GetButtonDown("MouseClick")) {
    down_ = true;
    // Remembered for the whole press, because the toggle inverts itself for a press that began on
    // it; inverting here as well would cancel that out.
    onToggle_ = toggle->isPressed() || over();
    dragged_ = false;
    from_ = at;
  }
  // Stays set once reached, so a drag that returns near its start still counts. Tested before the
  // release so that the last frame's movement is included.
  if (down_ && Vector2::Distance(at, from_) > kDragPixels) dragged_ = true;
  if (down_ && Input::GetButtonUp("MouseClick")) {
    down_ = false;
    if (dragged_ && !onToggle_ && toggle->interactable && over()) OnEndDrag();
  }
}

}  // namespace fp
