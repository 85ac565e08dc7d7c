/*
 * Keeps decals and outlines in live lists while they are enabled, and answers where a decal's box
 * lies and which part of its picture a point shows. Both decal queries first take the point into
 * the decal's local frame, so moving, turning or scaling the object changes them at once.
 */
#include "platform/render/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/live_list.h"

namespace fp {

void Decal::AddReceiver(GameObject* receiver) {
  if (!receiver) return;
  const Handle<GameObject> h(receiver);
  if (std::find(receivers.begin(), receivers.end(), h) == receivers.end()) receivers.push_back(h);
}

bool Decal::Contains(Vector3 world) const {
  const Vector3 p = transform()->worldToLocalMatrix().MultiplyPoint(world);
  // Points exactly on a face count as inside.
  return std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 0.5f && std::fabs(p.z) <= 0.5f;
}

Vector2 Decal::ProjectedUV(Vector3 world) const {
  const Vector3 p = transform()->worldToLocalMatrix().MultiplyPoint(world);
  // Local z is dropped, so the picture repeats unchanged through the box's depth: local (0.25,
  // -0.5) reads (0.75, 0) at any z.
  return {p.x + 0.5f, p.y + 0.5f};
}

void Decal::OnEnable() { detail::AddLive(this); }
void Decal::OnDisable() { detail::RemoveLive(this); }
void Decal::OnDestroy() { detail::RemoveLive(this); }

void Outline::OnEnable() { detail::AddLive(this); }
void Outline::OnDisable() { detail::RemoveLive(this); }
void Outline::OnDestroy() { detail::RemoveLive(this); }

}  // namespace fp
