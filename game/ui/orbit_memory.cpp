#include "game/ui/orbit_memory.h"

#include <cmath>

#include "game/ui/free_cameras.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

bool Usable(const Vector3& v, const BetterMouseOrbit& orbit) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
         v.z >= static_cast<float>(orbit.distanceMin) && v.z <= static_cast<float>(orbit.distanceMax) &&
         v.y >= static_cast<float>(orbit.yMinLimit) && v.y <= static_cast<float>(orbit.yMaxLimit);
}

}  // namespace

void OrbitMemory::Start() {
  if (!Orbit) Orbit = gameObject()->GetComponent<BetterMouseOrbit>();
  Key = "FreeCamera" + world().scenes().activeSceneName();
  const BetterMouseOrbit* orbit = Orbit.get();
  if (!orbit || !Prefs::HasKey(Key)) return;
  const Vector3 v = Prefs::GetVector3(Key);
  // A stored value out of the orbit's limits is someone else's: the scene's own view stays.
  if (!Usable(v, *orbit)) {
    Log::Warning("OrbitMemory found an unusable " + Key + "; keeping the level's own view");
    return;
  }
  stored_ = v;
  haveStored_ = true;
}

void OrbitMemory::LateUpdate() {
  BetterMouseOrbit* orbit = Orbit.get();
  const bool running = orbit && orbit->enabled();
  // The orbit starts from the chase view's heading, at the height and distance the player last
  // left it. Its first frame takes the camera's angles once more (its own start), so the kept
  // ones go in on both of its first two frames.
  restoreFrames_ = running ? (wasRunning_ ? restoreFrames_ : 2) : 0;
  if (running && restoreFrames_ > 0 && haveStored_) {
    orbit->y = stored_.y;
    orbit->distance = stored_.z;
    --restoreFrames_;
  }
  wasRunning_ = running;
  if (!running) return;
  const Vector3 now{orbit->x, orbit->y, orbit->distance};
  if (haveStored_ && Vector3::Distance(now, stored_) < 0.01f) return;
  // The orbit runs only while the player moves the view: what it shows is the player's choice.
  Prefs::SetVector3(Key, now);
  stored_ = now;
  haveStored_ = true;
}

}  // namespace fp
