/*
 * Holds a set of cars in line with an engine: each frame it hands them speed and direction, works
 * out the coupling, switches the car followers on or off and then closes gap errors from the front
 * car backwards. The coupling flags live in the train's CoupleController, which CoupleLogic
 * changes and the other steps read, so the order of steps in Update matters. Opposite trains and a
 * second engine bypass the coupling rules and take the engine's speed regardless of the flags.
 */
#include "game/consist/cart_spacer.h"

#include <cmath>

#include "game/consist/couple_controller.h"
#include "game/consist/double_engine_controller.h"
#include "game/consist/reach_tables.h"
#include "game/train/engine_info.h"
#include "game/train/rumble.h"
#include "game/train/train_controller.h"
#include "platform/core/log.h"
#include "platform/math/math.h"

namespace fp {

namespace {

// The gauge factor never squeezes or widens a car beyond what its model still looks right at.
constexpr float kMinGaugeFactor = 0.7f;
constexpr float kMaxGaugeFactor = 1.2f;
// A built sideways scale below this counts as not yet read.
constexpr float kUnreadScale = 0.1f;
// Reversing couples once the first car is within the car gap and one unit more.
constexpr float kReachSlack = 1.0f;
// Chained spacing takes over after this many frames of a yard car being coupled.
constexpr int kHandOverFrames = 10;
// The first car of the camera car set is a camera dolly, not a car that couples.
constexpr const char* kCameraCarName = "CameraCar";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Small helpers

bool CartSpacer::IsPlayerTrain() const { return trainController && !trainController->IsOppositeTrain; }

bool CartSpacer::DoubleEngineOn() const {
  return doubleEngineController && doubleEngineController->DoubleEngineEnabled;
}

SplineFollower* CartSpacer::FirstCar() const { return Carts.empty() ? nullptr : Carts.front().get(); }

SplineFollower* CartSpacer::EngineFollower() const {
  return trainController ? trainController->SplineWalkerNew.get() : nullptr;
}

// Returns a snapshot, so a step that runs after CoupleLogic has to call it again to see that
// frame's changes.
CartSpacer::Coupling CartSpacer::ReadCoupling() const {
  Coupling c;
  if (const CoupleController* cc = coupleController.get()) {
    c.front = cc->IsFrontCoupled;
    c.back = cc->IsBackCoupled;
    c.flexible = cc->IsFlexibleCoupled;
    c.locked = cc->CoupleLocked;
  }
  return c;
}

// unlessCrashed holds back enabling only; disabling goes through during a crash too.
void CartSpacer::SetCarsEnabled(bool enabled, bool unlessCrashed) {
  if (enabled && unlessCrashed && TrainController::Crashed) return;
  for (const auto& car : Carts)
    if (car && car->enabled() != enabled) car->SetEnabled(enabled);
}

void CartSpacer::SetCarSpeeds(float speed, SplineDirection direction, bool copyDirection) {
  for (const auto& car : Carts) {
    if (!car) continue;
    car->SetSpeed(speed);
    if (copyDirection) car->SetDirection(direction);
  }
}

void CartSpacer::EnableAllCars() { SetCarsEnabled(true, true); }

float CartSpacer::GetCustomDistance(float distance) const {
  const int engine = trainController ? trainController->SelectedEngine : consist::kAnyEngine;
  return consist::TenderGapFor(engine, distance);
}

// ---------------------------------------------------------------------------------------------
// Hooks

void CartSpacer::Awake() {
  // OnEnable multiplies this width, so it has to be read before the first car is scaled. A width
  // already set to 0.1 or more is kept.
  if (OriginalX < kUnreadScale)
    if (SplineFollower* first = FirstCar()) OriginalX = first->transform()->localScale().x;
}

void CartSpacer::OnEnable() {
  NewCarXPercentage = 1.0f;
  if (DefaultTrackWidth > 0.0f && trainController)
    if (const EngineInfo* entry = trainController->SelectedEntry())
      NewCarXPercentage = Mathf::Clamp(entry->TrackWidth / DefaultTrackWidth, kMinGaugeFactor, kMaxGaugeFactor);
  if (TrainController::Crashed) return;
  // Every car takes the first car's built width, so a car set of mixed widths comes out even.
  for (const auto& car : Carts) {
    if (!car) continue;
    if (!car->enabled()) car->SetEnabled(true);
    Transform* t = car->transform();
    const Vector3 scale = t->localScale();
    // Scaling starts from OriginalX, not from the current width, so enabling the component again
    // does not shrink or widen the cars further.
    t->SetLocalScale({OriginalX * NewCarXPercentage, scale.y, scale.z});
  }
}

void CartSpacer::Start() {
  if (SplineFollower* engine = EngineFollower())
    for (const auto& car : Carts)
      if (car) car->SetSpline(engine->spline());
  if (GameObject* doubleEngines = GameObject::FindWithTag("DoubleEngine"))
    if (auto* found = doubleEngines->GetComponentInChildren<DoubleEngineController>()) doubleEngineController = found;
  if (IsPlayerTrain())
    if (auto* found = trainController->GetComponent<CoupleController>()) coupleController = found;
}

void CartSpacer::Update() {
  if (!trainController) {
    if (!warnedNoTrain_) Log::Warning("CartSpacer found null trainController");
    warnedNoTrain_ = true;
    return;
  }
  // Rearms the warning, so a train lost again later is logged once more.
  warnedNoTrain_ = false;

  AdjustSpeed();
  // Tried again each frame until found, for an opposite train as well; until then ReadCoupling
  // gives its defaults, which count as front coupled.
  if (!coupleController) coupleController = trainController->GetComponent<CoupleController>();
  if (IsPlayerTrain() && !DoubleEngine && coupleController && coupleController->IsFlexibleCoupled)
    SetCarsEnabled(true, false);
  if (!IsPlayerTrain()) {
    // An opposite train never leaves the engine's line; a car that missed a junction rejoins it.
    if (SplineFollower* engine = EngineFollower())
      for (const auto& car : Carts)
        if (car && car->spline() != engine->spline()) car->SetSpline(engine->spline());
  }
  // Coupling comes first because the next two steps act on its flags: cars coupled in this frame
  // are spaced in this frame, while their speed follows with the next AdjustSpeed.
  CoupleLogic();
  ToggleSplineWalkers();
  SpaceCars();

  // Counting from 0, the eleventh frame disables this component, after its cars have been spaced
  // one last time.
  if (FlexibleCarsEnabled && ++Frames > kHandOverFrames) SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// The steps of a frame

void CartSpacer::AdjustSpeed() {
  // Only a player's set coupled at neither end is stopped. It keeps its own direction, since just
  // the speed is written.
  const SplineFollower* engine = EngineFollower();
  if (!engine) return;
  const Coupling c = ReadCoupling();
  if (!IsPlayerTrain() || DoubleEngine || c.front || c.back)
    SetCarSpeeds(engine->speed(), engine->direction(), true);
  else
    SetCarSpeeds(0.0f, engine->direction(), false);
}

// Adds up everything that may stand between the engine and the first car. With Distance 10 and
// offset 2 the reach is 13; a second engine whose spacer has 8 and 0 adds 9, making 22, before the
// tender and engine adjustments. An engine index outside DoubleEngines adds nothing for a second
// engine.
float CartSpacer::CoupleReach() const {
  float reach = Distance + InitDistanceOffset + kReachSlack;
  const int engine = trainController ? trainController->SelectedEngine : consist::kAnyEngine;
  if (DoubleEngineOn() && engine >= 0 && static_cast<size_t>(engine) < doubleEngineController->DoubleEngines.size())
    if (const GameObject* second = doubleEngineController->DoubleEngines[static_cast<size_t>(engine)].get())
      if (const CartSpacer* spacer = second->GetComponent<CartSpacer>())
        reach += spacer->Distance + spacer->InitDistanceOffset + kReachSlack;
  if (trainController && trainController->GetTenderActive()) reach += consist::ValueFor(consist::kTenderReach, engine);
  reach += consist::ValueFor(consist::kReachAdjustment, engine);
  return reach;
}

void CartSpacer::CoupleLogic() {
  if (!IsPlayerTrain() || DoubleEngine) return;
  SplineFollower* first = FirstCar();
  const SplineFollower* engine = EngineFollower();
  CoupleController* couple = coupleController.get();
  if (!first || !engine || !couple) return;
  if (first->gameObject()->name == kCameraCarName) return;
  // The reach is a straight line, so without this check cars on a neighbouring track could couple.
  if (!SameSpline(first->spline(), engine->spline())) return;

  // The sign of the speed picks the case: reversing can couple the front flag and release the back
  // one, driving forward does the opposite, and at exactly 0 nothing changes. A closed lock
  // prevents both releases.
  const float speed = trainController->CurrentSpeed;
  const Vector3 enginePosition = trainController->transform()->position();
  if (speed < 0.0f) {
    if (couple->IsBackCoupled && !couple->CoupleLocked) couple->IsBackCoupled = false;
    if (Vector3::Distance(first->transform()->position(), enginePosition) < CoupleReach()) {
      // Held against its cars the engine stays coupled every frame; the clank is for the moment
      // it meets them, not for every frame it keeps pushing.
      const bool wasCoupled = couple->IsFrontCoupled;
      couple->IsFrontCoupled = true;
      if (!wasCoupled) {
        couple->PlayCoupleSound();
        rumble::Feel(Jolt::Coupling);
      }
      EnableAllCars();
    }
  } else if (speed > 0.0f) {
    if (couple->IsFrontCoupled && !couple->CoupleLocked) couple->IsFrontCoupled = false;
    const EngineInfo* entry = trainController->SelectedEntry();
    if (RearCoupler && entry && !couple->IsBackCoupled &&
        Vector3::Distance(enginePosition, RearCoupler->transform()->position()) <= entry->BackCoupleDistance) {
      // Reached only while not yet back coupled. BackCouple raises an achievement count and plays
      // the sound, so calling it every frame would repeat both.
      couple->BackCouple();
      EnableAllCars();
    }
  }
}

void CartSpacer::ToggleSplineWalkers() {
  if (!IsPlayerTrain()) return;
  // A coupled player's set is left alone here, as CoupleLogic enabled its cars when they met. A
  // second engine is enabled every frame, except in a crash.
  const Coupling c = ReadCoupling();
  if (!c.front && !c.back && !DoubleEngine && !c.flexible)
    SetCarsEnabled(false, false);
  else if (DoubleEngine)
    EnableAllCars();
}

void CartSpacer::SpaceCars() {
  const SplineFollower* engine = EngineFollower();
  SplineFollower* first = FirstCar();
  if (!engine || !first) return;
  // A back-coupled set is pushed ahead of the engine, and the spacing below would pull it behind.
  // Uncoupled cars stay where they stand.
  if (IsPlayerTrain() && !DoubleEngine && !ReadCoupling().front) return;

  const float tenderGap = GetCustomDistance(Distance);
  // CartDistance would not move a second engine on another spline, but it would still copy the
  // direction; leaving here avoids that too.
  if (DoubleEngine && DoubleEngineOn() && !SameSpline(first->spline(), engine->spline())) return;

  const EngineInfo* entry = trainController->SelectedEntry();
  const float sizeOffset = entry ? entry->SizeOffset : 0.0f;
  SplineFollower* tender = trainController->TenderController.get();
  const SplineFollower* leader = engine;
  // With Distance 10, size offset 1 and initial offset 2 the first car belongs 11 behind the
  // engine. Behind an active tender with a gap of 3 it belongs 8 behind the tender.
  float firstSpacing = Distance - sizeOffset + InitDistanceOffset;
  if (tender && trainController->GetTenderActive()) {
    // The tender is placed before the cars, so that the first car is measured from its corrected
    // position.
    CartDistance(tender, engine, consist::kTenderSpacing);
    leader = tender;
    firstSpacing -= tenderGap;
  } else if (IsPlayerTrain() && !DoubleEngine && DoubleEngineOn() && doubleEngineController->ActiveDoubleEngine) {
    leader = doubleEngineController->ActiveDoubleEngine.get();
  }

  CartDistance(first, leader, firstSpacing);
  // Front to back, each car is measured from a leader already corrected, so one shift runs through
  // the whole set in a single frame.
  for (size_t i = 1; i < Carts.size(); ++i) CartDistance(Carts[i].get(), Carts[i - 1].get(), Distance);
}

void CartSpacer::CartDistance(SplineFollower* car, const SplineFollower* leader, float spacing) const {
  if (!car || !leader) return;
  const Spline* track = car->spline();
  if (!track || !leader->spline()) return;
  if (SameSpline(track, leader->spline())) {
    // Positive when the car is too far forward. With the leader at 50 and spacing 10, a car at 42
    // has error 2 and moves back 2; one at 39.9 is within the default Limit and stays. On a closed
    // line of 100 with the leader at 3, a car at 93 gives 100, which the next step reduces to 0.
    float error = car->position() - (leader->position() - spacing);
    // On a closed line the gap is measured the short way round: a leader that has just passed
    // the seam is a few units ahead, not a whole lap behind.
    if (track->closed() && track->length() > 0.0f) error -= track->length() * std::round(error / track->length());
    if (std::fabs(error) >= Limit)
      car->TeleportBy(std::fabs(error), error > 0.0f ? SplineDirection::Backward : SplineDirection::Forward);
  }
  // Copied even when the two are on different splines, where positions cannot be compared and no
  // move is made.
  car->SetDirection(leader->direction());
}

}  // namespace fp
