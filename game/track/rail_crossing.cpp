/*
 * Turns distances into a crossing's State and a road vehicle's speed. RailCrossing::Update
 * measures both ends of the train, drives arm and bell only when State changes, and starts one
 * FlashStep at a time, with flashing as the latch between them. CarRailCrossingController only
 * reads State; it executes at -50 and the crossings at 45, so it acts on the State left by the
 * previous frame.
 */
#include "game/track/rail_crossing.h"

#include <cmath>

#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/transform.h"

namespace fp {

namespace {

// Straight-line distance in double precision, as the crossing rules compare it.
double DistanceBetween(const Vector3& a, const Vector3& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
               dz = static_cast<double>(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RailCrossing

void RailCrossing::Start() {
  if (!Player)
    if (GameObject* player = GameObject::FindWithTag("Player")) Player = player;
}

bool RailCrossing::isBellPlaying() const {
  const AudioSource* bell = GetComponent<AudioSource>();
  return bell && bell->isPlaying();
}

void RailCrossing::Update() {
  // A train switched off for the level (opposing traffic off) is nowhere near.
  if (!Player || !Player->activeInHierarchy()) return;
  const Vector3 here = transform()->position();
  const double d1 = DistanceBetween(Player->transform()->position(), here);
  // Without a rear marker both distances are the front's, and the two tests below reduce to one.
  const double d2 = TrainRear ? DistanceBetween(TrainRear->transform()->position(), here) : d1;
  frontDistance_ = d1;
  rearDistance_ = d2;
  AudioSource* bell = GetComponent<AudioSource>();
  Animation* arm = Arm ? Arm->GetComponent<Animation>() : nullptr;
  // With Distance 50, a front at 60 and a rear at 40 keep the barrier down; it rises only once
  // both exceed 50. Testing State as well makes arm and bell start once per change.
  if (!State && (d1 <= Distance || d2 <= Distance)) {
    State = true;
    if (arm) arm->Play("RailCrossingDown");
    if (bell) bell->Play();
  } else if (State && d1 > Distance && d2 > Distance) {
    State = false;
    if (arm) arm->Play("RailCrossingUp");
    if (bell) bell->Stop();
  }

  if (!RailLight1 || !RailLight2) return;
  if (!State) {
    RailLight1->SetEnabled(false);
    RailLight2->SetEnabled(false);
  } else if (!flashing) {
    flashing = true;
    StartCoroutine(FlashStep());
  }
}

Routine RailCrossing::FlashStep() {
  co_await WaitForSeconds(1.0f);
  if (RailLight1 && RailLight2) {
    RailLight1->SetEnabled(!RailLight1->enabled());
    RailLight2->SetEnabled(!RailLight2->enabled());
    // Lamps that were equal are still equal after both swaps, so flipping the first one puts them
    // in opposition.
    if (RailLight1->enabled() == RailLight2->enabled()) RailLight1->SetEnabled(!RailLight1->enabled());
  }
  flashing = false;
}

// ---------------------------------------------------------------------------------------------
// CarRailCrossingController

void CarRailCrossingController::Start() {
  if (!myWalker) myWalker = GetComponent<SplineFollower>();
  // Must be read before Update first writes a speed, because this is the value restored when the
  // way clears.
  if (myWalker) initialSpeed = myWalker->speed();
}

void CarRailCrossingController::Update() {
  if (!myWalker) return;
  const Vector3 here = transform()->position();
  bool wait = false;
  for (const auto& crossing : allCrossings)
    if (crossing && crossing->State && DistanceBetween(crossing->transform()->position(), here) <= kStopDistance) {
      wait = true;
      break;
    }
  // Written every frame, which also lifts a stop RoadVehicleDriver may have set in the previous
  // one.
  myWalker->SetSpeed(wait ? 0.0f : initialSpeed);
}

}  // namespace fp
