/*
 * Shows and hides trackside pieces around the player's train, sets wires to the height the driven
 * engine needs, and answers where a contact wire hangs. The two controllers settle their cull
 * distance once in Start from the stored performance level, then walk their direct children every
 * Update and switch them by the selected engine and the squared distance to the train. ContactWire
 * only answers questions: Add gathers its runs and HeightOver measures against them, whether or
 * not the drawn pieces show.
 */
#include "game/scenery/lineside_controllers.h"

#include <algorithm>
#include <cmath>

#include "game/menu/settings.h"
#include "game/train/engine_info.h"
#include "game/train/train_controller.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

double DistanceSquared(const Vector3& a, const Vector3& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
               dz = static_cast<double>(a.z) - b.z;
  return dx * dx + dy * dy + dz * dz;
}

void SetActive(Transform* child, bool active) {
  if (child->gameObject()->activeSelf() != active) child->gameObject()->SetActive(active);
}

std::string StoredPerformanceLevel() { return Prefs::GetString(std::string(settings::kPerformanceLevel), ""); }

}  // namespace

TrainController* FindPlayerTrain() {
  GameObject* player = GameObject::FindWithTag("Player");
  return player ? player->GetComponent<TrainController>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// FenceController

void FenceController::Start() {
  const std::string level = StoredPerformanceLevel();
  // Any level but these two sets the distance to 0, which Update takes as the order to destroy the
  // pieces rather than hide them.
  if (level != "High" && level != "Very High") CullDistance = 0.0;
}

void FenceController::Update() {
  Transform* group = transform();
  if (CullDistance == 0.0) {
    for (int i = 0; i < group->childCount(); ++i) world().Destroy(group->GetChild(i)->gameObject());
    return;
  }
  TrainController* train = Trains.get();
  if (!train) return;
  const int engine = train->SelectedEngine;
  const bool fenceless =
      std::find(kFencelessEngines.begin(), kFencelessEngines.end(), engine) != kFencelessEngines.end();
  const Vector3 at = train->transform()->position();
  const double limit = CullDistance * CullDistance;
  for (int i = 0; i < group->childCount(); ++i) {
    Transform* piece = group->GetChild(i);
    SetActive(piece, !fenceless && DistanceSquared(piece->position(), at) <= limit);
  }
}

// ---------------------------------------------------------------------------------------------
// ElectricalWireController

void ElectricalWireController::Start() {
  Train = FindPlayerTrain();
  const std::string level = StoredPerformanceLevel();
  // The default 200 becomes 100 on the low levels and about 133 on Medium. The field itself is
  // changed, so a second run would shrink it again.
  if (level == "Very Low" || level == "Low")
    CullDistance *= 0.5;
  else if (level == "Medium")
    CullDistance /= 1.5;
}

void ElectricalWireController::Update() {
  Transform* group = transform();
  const TrainController* train = Train.get();
  const EngineInfo* engine = train ? train->SelectedEntry() : nullptr;
  // False without a train or a selected engine, so every piece hides and the zero position below
  // is never measured against.
  const bool pantograph = engine && engine->HasPantograph;
  const Vector3 at = train ? train->transform()->position() : Vector3{};
  const double limit = CullDistance * CullDistance;
  for (int i = 0; i < group->childCount(); ++i) {
    Transform* piece = group->GetChild(i);
    SetActive(piece, pantograph && (IsElectricLines || DistanceSquared(piece->position(), at) <= limit));
  }
}

// ---------------------------------------------------------------------------------------------
// ElectricalWirePositioner

void ElectricalWirePositioner::Start() {
  Train = FindPlayerTrain();
  if (TrainController* train = Train.get())
    if (SplineFollower* walker = train->SplineWalkerNew.get())
      if (Spline* line = walker->spline()) splineY = line->transform()->position().y;
}

void ElectricalWirePositioner::Update() {
  const TrainController* train = Train.get();
  const EngineInfo* engine = train ? train->SelectedEntry() : nullptr;
  if (!engine) return;
  Vector3 p = transform()->position();
  // Rebuilt from splineY each frame rather than added to the last height, so changing engines
  // cannot make it drift: a line at 2 with an offset of 5.5 gives 7.5.
  p.y = splineY + engine->ElectricWiresOffset;
  transform()->SetPosition(p);
}

// ---------------------------------------------------------------------------------------------
// ContactWire

void ContactWire::Add(Vector3 from, Vector3 to) {
  Runs.push_back({from, to});
  minX_ = std::min({minX_, from.x, to.x});
  maxX_ = std::max({maxX_, from.x, to.x});
  minZ_ = std::min({minZ_, from.z, to.z});
  maxZ_ = std::max({maxZ_, from.z, to.z});
}

std::optional<float> ContactWire::HeightOver(Vector3 at, float sway) const {
  const Vector3 local = at - transform()->position();
  // While no run has been added the extents are still infinite, and every point is turned away
  // here.
  if (local.x < minX_ - sway || local.x > maxX_ + sway || local.z < minZ_ - sway || local.z > maxZ_ + sway) return {};
  std::optional<float> best;
  float nearest = sway * sway;
  for (const Run& r : Runs) {
    const float dx = r.to.x - r.from.x, dz = r.to.z - r.from.z;
    const float length2 = dx * dx + dz * dz;
    // Projects the point onto the run across the ground. A run from z 0 to z 40 passed at z 10
    // gives 0.25, so end heights of 5.0 and 5.4 yield 5.1. A run without ground length would
    // divide by zero and counts as its start point instead.
    const float u = length2 > 0.0f ? ((local.x - r.from.x) * dx + (local.z - r.from.z) * dz) / length2 : 0.0f;
    const float k = std::clamp(u, 0.0f, 1.0f);
    const float ex = r.from.x + dx * k - local.x, ez = r.from.z + dz * k - local.z;
    if (const float d2 = ex * ex + ez * ez; d2 <= nearest) {
      nearest = d2;
      best = transform()->position().y + r.from.y + (r.to.y - r.from.y) * k;
    }
  }
  return best;
}

}  // namespace fp
