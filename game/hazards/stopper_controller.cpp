/*
 * Each frame the distance from the buffer stop to the player's engine and to the yard cars is
 * measured, and the first one within reach on the stop's own track starts a crash through the
 * CrashHandler. Start looks up the train before its crash handler, because the handler is taken
 * from the train's object. Afterwards the stop is set on its track's end point, whether or not a
 * train was found.
 */
#include "game/hazards/stopper_controller.h"

#include "game/hazards/crash_handler.h"
#include "game/train/engine_info.h"
#include "game/train/train_controller.h"
#include "platform/core/log.h"
#include "platform/spline/spline_follower.h"

namespace fp {

void StopperController::FindShuntingCars() {
  ShuntingCars.clear();
  for (GameObject* car : GameObject::FindGameObjectsWithTag("ShuntingCar")) ShuntingCars.emplace_back(car);
}

void StopperController::OnEnable() {
  // The callback holds this object's pointer, so the returned id is kept for OnDisable to remove
  // the subscription.
  carsChanged_ = TrainController::OnChangedCars.Add([this] { FindShuntingCars(); }, this);
}

void StopperController::OnDisable() { TrainController::OnChangedCars.Remove(carsChanged_); }

void StopperController::Start() {
  if (!MyTrainController)
    if (GameObject* player = GameObject::FindWithTag("Player"))
      MyTrainController = player->GetComponent<TrainController>();
  if (!MyCrashHandler && MyTrainController) MyCrashHandler = MyTrainController->GetComponent<CrashHandler>();
  FindShuntingCars();
}

void StopperController::StartCrash(const char* logLine) {
  // Both flags go in before DoCrash, so the crash is already marked as a buffer-stop one when it
  // begins.
  MyCrashHandler->TrackEndCrash = true;
  MyCrashHandler->GoBackAfterCrash = true;
  MyCrashHandler->DoCrash(false);
  Log::Info(logLine);
}

bool StopperController::OnMyTrack(const GameObject& vehicle) const {
  if (!MySpline) return true;
  const auto* follower = vehicle.GetComponent<SplineFollower>();
  // A vehicle without a follower has no track to compare, so distance alone decides for it.
  return !follower || follower->spline() == MySpline.get();
}

void StopperController::Update() {
  const Vector3 here = transform()->position();
  if (MyTrainController && MyCrashHandler) {
    const EngineInfo* entry = MyTrainController->SelectedEntry();
    // Without a roster entry the engine's reach is 12 - 5 = 7 units.
    const float reach = (entry ? entry->FrontCouplingDistance : kDefaultFrontReach) - kEngineStopSlack;
    if (!MyCrashHandler->Crashed && Vector3::Distance(MyTrainController->transform()->position(), here) < reach &&
        OnMyTrack(*MyTrainController->gameObject()))
      StartCrash("Stopper Controler Carsh!");
    for (const auto& car : ShuntingCars) {
      // Crashed is read again for every car, so once it is set the remaining cars are passed over.
      if (!car || !car->activeInHierarchy() || MyCrashHandler->Crashed) continue;
      if (Vector3::Distance(car->transform()->position(), here) < kShuntingCarStopReach && OnMyTrack(*car))
        StartCrash("Stopper Carsh!");
    }
  }
  if (const ControlPoint* end = MySplinePoint.get()) FollowEnd(*end);
}

void StopperController::FollowEnd(const ControlPoint& end) {
  const Spline* track = end.spline();
  if (!track || !track->initialized()) {
    transform()->SetPosition(end.position());
    return;
  }
  // Facing the train that runs into it, however the end was turned.
  Vector3 at, tangent;
  const bool last = !end.isFirst();
  track->GetPointAndTangentAtDistance(last ? track->length() : 0.0f, at, tangent);
  // The tangent points towards growing distance, the way a train arrives at the last point, so it
  // is turned round there; at the first point trains arrive against it and it serves as it is.
  const Vector3 facing = last ? -tangent : tangent;
  // A zero tangent gives no direction to look in, so the stop then keeps its rotation and only
  // moves.
  if (facing.sqrMagnitude() > 0.0f)
    transform()->SetPositionAndRotation(end.position(), Quaternion::LookRotation(facing, Vector3::up()));
  else
    transform()->SetPosition(end.position());
}

}  // namespace fp
