/*
 * Keeps enabled cameras in a shared live list and converts points between world, camera, viewport
 * (0..1) and pixel space. The static lookups filter that list by the current world. The instance
 * conversions all start from pixelRect, which gives the aspect ratio, and from the transform's
 * position and rotation. Nothing is cached, so a change to a field, the transform or the screen
 * size shows in the next call.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/live_list.h"
#include "platform/render/render_settings.h"

namespace fp {

void Camera::OnEnable() { detail::AddLive(this); }
void Camera::OnDisable() { detail::RemoveLive(this); }
// Removes here as well as in OnDisable, so the list keeps no pointer to a destroyed camera
// whichever hook runs.
void Camera::OnDestroy() { detail::RemoveLive(this); }

Camera* Camera::main() {
  if (!World::HasCurrent()) return nullptr;
  const World* w = &World::Current();
  Camera* best = nullptr;
  for (Camera* c : detail::LiveList<Camera>()) {
    if (&c->world() != w || !c->CompareTag("MainCamera")) continue;
    // The lowest sequence wins, so the result does not depend on the live list's order.
    if (!best || c->gameObject()->sequence() < best->gameObject()->sequence()) best = c;
  }
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (!World::HasCurrent()) return out;
  const World* w = &World::Current();
  for (Camera* c : detail::LiveList<Camera>())
    if (&c->world() == w) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    // std::sort is not stable; the sequence gives cameras of equal depth a fixed order.
    return a->gameObject()->sequence() < b->gameObject()->sequence();
  });
  return out;
}

Rect Camera::pixelRect() const {
  const float sw = static_cast<float>(Screen::width), sh = static_cast<float>(Screen::height);
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  // Clamps the edges, not the size: x -0.25 with width 0.5 leaves 0..0.25, a quarter of the
  // screen.
  const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  return {x0 * sw, y0 * sh, std::max(0.0f, x1 - x0) * sw, std::max(0.0f, y1 - y0) * sh};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Unit scale keeps camera-space z in world units even when the object is scaled.
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  Matrix4x4 p;
  // Keeps far beyond near; equal planes would divide by zero below.
  const float n = nearClipPlane, f = std::max(farClipPlane, nearClipPlane + 1e-3f);
  const float a = aspect();
  if (orthographic) {
    const float h = std::max(orthographicSize, 1e-4f);
    p.m[0][0] = 1.0f / (h * a);
    p.m[1][1] = 1.0f / h;
    p.m[2][2] = 2.0f / (f - n);
    p.m[3][2] = -(f + n) / (f - n);
  } else {
    // Camera space looks along +Z and so does OpenGL's clip space once w = z: with x right and
    // y up both frames agree on handedness after the divide, so only depth needs remapping.
    const float t = 1.0f / std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    p.m[0][0] = t / a * lensZoom;
    p.m[1][1] = t * lensZoom;
    // This column is multiplied by z and later divided by it, so the shift is constant on screen.
    // Zoom 2 with shift x 1 maps -1..0 to -1..1: the left half fills the width.
    p.m[2][0] = lensShift.x;
    p.m[2][1] = lensShift.y;
    // With n = 1 and f = 3 the terms are 2 and -3: z = 1 gives -1/1 = -1, z = 3 gives 3/3 = 1.
    p.m[2][2] = (f + n) / (f - n);
    p.m[3][2] = -2.0f * f * n / (f - n);
    p.m[2][3] = 1.0f;
    p.m[3][3] = 0.0f;
  }
  return p;
}

// Left unnormalized with z exactly 1, so callers can multiply by a depth to reach that plane. At
// 90 degrees and aspect 2, (1, 0.5) gives (2, 0, 1).
Vector3 Camera::ViewportToCameraDirection(Vector2 v) const {
  const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
  const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  return {nx * t * aspect(), ny * t, 1.0f};
}

Ray Camera::ViewportPointToRay(Vector2 v) const {
  const Quaternion r = transform()->rotation();
  const Vector3 p = transform()->position();
  if (orthographic) {
    const Vector3 local{(v.x * 2.0f - 1.0f) * orthographicSize * aspect(), (v.y * 2.0f - 1.0f) * orthographicSize,
                        nearClipPlane};
    // Orthographic rays are parallel; only their origins differ.
    return {p + r * local, r * Vector3::forward()};
  }
  const Vector3 d = ViewportToCameraDirection(v);
  return {p + r * (d * nearClipPlane), (r * d).normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
  const Rect pr = pixelRect();
  // An empty rectangle would divide by zero, so it yields the centre ray.
  if (pr.width <= 0.0f || pr.height <= 0.0f) return ViewportPointToRay({0.5f, 0.5f});
  return ViewportPointToRay({(pixel.x - pr.x) / pr.width, (pixel.y - pr.y) / pr.height});
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 c = worldToCameraMatrix().MultiplyPoint(world);
  if (orthographic) {
    const float a = aspect();
    return {c.x / (orthographicSize * a) * 0.5f + 0.5f, c.y / orthographicSize * 0.5f + 0.5f, c.z};
  }
  const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // A point exactly in the camera plane has no projection; keep it finite.
  const float z = std::fabs(c.z) < 1e-6f ? 1e-6f : c.z;
  // Returns the original c.z, so callers can test its sign: behind the camera, x and y come out
  // mirrored.
  return {c.x / (z * t * aspect()) * 0.5f + 0.5f, c.y / (z * t) * 0.5f + 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  const Rect pr = pixelRect();
  return {pr.x + v.x * pr.width, pr.y + v.y * pr.height, v.z};
}

// Inverts WorldToScreenPoint. In perspective, z is depth along the view direction, not length
// along the ray, and z = 0 gives the camera's position for every pixel.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Rect pr = pixelRect();
  const Vector2 v{pr.width > 0 ? (screen.x - pr.x) / pr.width : 0.5f,
                  pr.height > 0 ? (screen.y - pr.y) / pr.height : 0.5f};
  Vector3 local;
  if (orthographic)
    local = {(v.x * 2 - 1) * orthographicSize * aspect(), (v.y * 2 - 1) * orthographicSize, screen.z};
  else
    local = ViewportToCameraDirection(v) * screen.z;
  return transform()->position() + transform()->rotation() * local;
}

}  // namespace fp
