// Camera: a view of the world drawn into a rectangle of the screen.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/ray.h"

namespace fp {

// What a camera clears its rectangle to before drawing.
enum class CameraClearFlags {
  Skybox,      // the sky material, or the background colour when the scene has none
  SolidColor,  // the background colour
  Depth,       // only depth: draws over the cameras before it
  Nothing,     // keeps colour and depth
};

class Camera : public Component {
 public:
  FP_COMPONENT(Camera)

  // Vertical field of view in degrees (perspective only).
  float fieldOfView = 60.0f;
  // Nothing nearer than this is drawn.
  float nearClipPlane = 0.3f;
  // Nothing farther than this is drawn.
  float farClipPlane = 1000.0f;
  // Where on the screen the camera draws, as fractions 0..1 of the screen, origin bottom left.
  Rect rect{0, 0, 1, 1};
  // Parallel projection instead of perspective.
  bool orthographic = false;
  // Half the height of the view in world units when orthographic.
  float orthographicSize = 5.0f;
  // The clear colour for SolidColor (and Skybox without a sky material).
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // What the camera clears before drawing.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  // Cameras draw from low to high depth; later ones draw over earlier ones.
  float depth = 0.0f;
  // Bit i set: objects on layer i are drawn.
  uint32_t cullingMask = 0xffffffffu;
  // A part of the view blown up to the whole screen (perspective only): zoom 2 with a shift
  // of (+-1, +-1) draws one quarter, so that pictures larger than the screen can be made in
  // tiles. Zoom 1 and no shift is the ordinary view.
  float lensZoom = 1.0f;
  Vector2 lensShift{0.0f, 0.0f};

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();
  // The enabled cameras of the current world in the order they draw (depth, then creation).
  static std::vector<Camera*> allCameras();

  // The camera's rectangle on the screen in pixels (Screen::width x Screen::height).
  Rect pixelRect() const;
  // Width over height of the pixel rectangle.
  float aspect() const;
  // World to the camera's own frame (left-handed, looking along +Z, no scale).
  Matrix4x4 worldToCameraMatrix() const;
  // The camera's frame to OpenGL clip space (right-handed, depth -1..1): the one place the
  // game's left-handed frame is converted.
  Matrix4x4 projectionMatrix() const;

  // The ray from the camera through a pixel (origin bottom left), starting on the near plane.
  Ray ScreenPointToRay(Vector2 pixel) const;
  // The same through a point of the camera's rectangle given in 0..1.
  Ray ViewportPointToRay(Vector2 viewport) const;
  // Pixel position (origin bottom left) of a world point; z is its distance in front of the
  // camera along the view direction (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // As WorldToScreenPoint, with x and y as fractions 0..1 of the camera's rectangle.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // The world point at pixel (x, y) and z units in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Vector3 ViewportToCameraDirection(Vector2 viewport) const;
};

}  // namespace fp
