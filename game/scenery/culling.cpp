/*
 * Switches scenery on or off by its distance from a reference point, by the stored performance
 * level, or by the train's place along a line. Where a component has a Start, it settles its limit
 * or level once, and Update applies that every frame. The distance components leave their own
 * object active, so their Update keeps running and can bring things back. QualityCull instead
 * destroys its children for good.
 */
#include "game/scenery/culling.h"

#include "game/menu/settings.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "platform/services/device.h"

namespace fp {

namespace {

double Distance(const Vector3& a, const Vector3& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
               dz = static_cast<double>(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The player, or the station camera while it is looking.
bool ReferencePoint(const Handle<GameObject>& player, const Handle<GameObject>& camera, Vector3& out) {
  if (camera && camera->activeInHierarchy()) {
    out = camera->transform()->position();
    return true;
  }
  // With neither a camera nor a player, out is left unset, and false tells the caller to keep
  // everything as it is.
  if (!player) return false;
  out = player->transform()->position();
  return true;
}

void SetActive(GameObject* go, bool active) {
  // Callers ask this for every child on every frame, so only a real change reaches the engine.
  if (go->activeSelf() != active) go->SetActive(active);
}

std::string StoredPerformanceLevel(const char* fallback) {
  return Prefs::GetString(std::string(settings::kPerformanceLevel), fallback);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void DistanceCull::Start() {
  if (GameObject* p = GameObject::FindWithTag("Player")) Player = p;
  // Only the top level stretches the limit, from 200 to 400 by default; the other levels keep the
  // value set on the component.
  if (StoredPerformanceLevel("") == "Very High") CullDistance *= 2.0;
}

void DistanceCull::Update() {
  Vector3 at;
  if (!ReferencePoint(Player, StationCamera_, at)) return;
  Transform* group = transform();
  for (int i = 0; i < group->childCount(); ++i) {
    Transform* child = group->GetChild(i);
    SetActive(child->gameObject(), Distance(child->position(), at) <= CullDistance);
  }
}

// ---------------------------------------------------------------------------------------------

void DistanceRenderer::Start() {
  if (GameObject* p = GameObject::FindWithTag("Player")) Player = p;
  // Devices with 512 MB or less cull sooner: the default 200 becomes about 133.
  if (Device::SystemMemoryMB() <= 512) CullDistance /= 1.5;
}

void DistanceRenderer::Update() {
  Vector3 at;
  if (!MyPosition || !ReferencePoint(Player, StationCamera_, at)) return;
  const double d = Distance(at, MyPosition->transform()->position());
  const bool off = d > CullDistance;
  // The walk through the whole tree below happens only on the frame the limit is crossed. This
  // relies on culled matching the real state, so it must change together with the renderers and
  // colliders.
  if (off == culled) return;
  culled = off;
  for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(!off);
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(!off);
}

// ---------------------------------------------------------------------------------------------

void DisableWhenClose::Update() {
  if (!Player) return;
  const Vector3 at = Player->transform()->position();
  Transform* group = transform();
  for (int i = 0; i < group->childCount(); ++i) {
    Transform* child = group->GetChild(i);
    // The reverse of DistanceCull: a child at exactly CullDistance stays on, and only nearer ones
    // go off.
    SetActive(child->gameObject(), Distance(child->position(), at) >= CullDistance);
  }
}

// ---------------------------------------------------------------------------------------------

void QualityCull::Start() { performanceLevel = StoredPerformanceLevel("Medium"); }

void QualityCull::Update() {
  const bool low = performanceLevel == "Very Low" || performanceLevel == "Low";
  // Memory counts only on Medium: a device with 2047 MB loses the detail, one with 2048 MB keeps
  // it.
  const bool smallMedium = performanceLevel == "Medium" && Device::SystemMemoryMB() < 2048;
  if (!low && !smallMedium) {
    // Nothing to remove at this level, so the component stops its own updates.
    SetEnabled(false);
    return;
  }
  Transform* group = transform();
  // Reached on an Update after the children are gone; the empty group then goes too.
  if (group->childCount() == 0) {
    world().Destroy(gameObject());
    return;
  }
  for (int i = 0; i < group->childCount(); ++i) world().Destroy(group->GetChild(i)->gameObject());
}

// ---------------------------------------------------------------------------------------------

std::array<bool, 4> TrackCull::PiecesAt(float t) {
  // The limits are exclusive: t = 0.2 already falls in the second range and draws pieces 0 and 1.
  // Past 0.7 the result equals that of the start, because pieces 3 and 0 meet where the loop
  // closes.
  if (t < 0.2f) return {true, false, false, true};
  if (t < 0.45f) return {true, true, false, false};
  if (t < 0.7f) return {false, true, true, false};
  return {true, false, false, true};
}

void TrackCull::Update() {
  const SplineFollower* follower = TrainFollower.get();
  if (!follower || follower->position() <= 0.0f) return;
  const Spline* line = follower->spline();
  if (Loop && line != Loop.get()) return;
  // PiecesAt needs a fraction, not a distance. Without a line t is 0, which draws pieces 0 and 3.
  const float t = line ? line->DistanceToRelative(follower->position()) : 0.0f;
  const std::array<bool, 4> on = PiecesAt(t);
  for (size_t i = 0; i < Tracks.size(); ++i)
    if (Tracks[i])
      if (Renderer* r = Tracks[i]->GetComponent<Renderer>(); r && r->enabled() != on[i]) r->SetEnabled(on[i]);
}

}  // namespace fp
