/*
 * Sets the emission rate of the tagged smoke objects from the train's speed each frame, then flips
 * their rotation when the walker's direction changes. SteamRotated remembers which way they were
 * last turned.
 */
#include "game/train/steam_controller.h"

#include <algorithm>
#include <cmath>

#include "game/train/engine_info.h"
#include "game/train/train_controller.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/spline/spline_follower.h"

namespace fp {

namespace {

constexpr float kLeastShare = 0.1f;
constexpr float kParticlesAtFullShare = 100.0f;

void Collect(std::vector<Handle<GameObject>>& steams) {
  steams.clear();
  for (GameObject* smoke : GameObject::FindGameObjectsWithTag("SmokeLarge")) steams.emplace_back(smoke);
}

}  // namespace

float SteamController::EmissionFor(float speed, float topSpeed) {
  const float share = topSpeed > 0.0f ? std::clamp(std::abs(speed) / topSpeed, 0.0f, 1.0f) : 0.0f;
  // Standing gives 10 particles a second, half the top speed 0.1 + 0.9 × 0.5 = 55, and the top
  // speed 100.
  return (kLeastShare + (1.0f - kLeastShare) * share) * kParticlesAtFullShare;
}

void SteamController::Start() {
  Collect(Steams);
  // With the flag cleared, the next Update turns the smoke again if the train is running backward.
  TrainController::OnChangedEngine.Add([this] { SteamRotated = false; }, this);
}

void SteamController::Update() {
  Collect(Steams);
  const TrainController* train = MyTrainController.get();
  if (Steams.empty() || !train) return;
  const EngineInfo* entry = train->SelectedEntry();
  const float rate = EmissionFor(train->CurrentSpeed, entry ? entry->BendyTopSpeed : 40.0f);
  for (const auto& smoke : Steams)
    if (auto* emitter = smoke->GetComponent<ParticleEmitter>()) emitter->emissionRate = rate;
  const SplineFollower* walker = train->SplineWalkerNew.get();
  if (!walker) return;
  const bool backward = walker->direction() == SplineDirection::Backward;
  // The turn is multiplied onto the current rotation, so without this return the smoke would flip
  // every frame.
  if (backward == SteamRotated) return;
  // -70 and 290 degrees are the same angle, and with the half turn about z a second application
  // cancels the first.
  const Vector3 turn = backward ? Vector3{-70, 0, 180} : Vector3{290, 0, 180};
  for (const auto& smoke : Steams) {
    const Transform* parent = smoke->transform()->parent();
    if (parent && parent->gameObject()->CompareTag("Steam"))
      smoke->transform()->SetLocalRotation(smoke->transform()->localRotation() * Quaternion::Euler(turn));
  }
  SteamRotated = backward;
}

}  // namespace fp
