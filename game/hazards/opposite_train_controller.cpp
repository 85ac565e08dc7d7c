/*
 * Makes opposing trains halt at stations in two steps each frame. A board first puts a train that
 * has just run over it back on the stop and moves itself to the train's reference point; the
 * timetable, which runs later, then asks the train for a station and halts it. The Stopped flag
 * ties the two together: while it is set, the timetable takes no new stop and the boards do not
 * catch the train.
 */
#include "game/hazards/opposite_train_controller.h"

#include "game/train/train_controller.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace fp {

namespace {

constexpr float kDepartureSpeed = 10.0f;
constexpr float kStopSeconds = 60.0f;
constexpr float kLeavingSeconds = 5.0f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// OppositeTrainController

void OppositeTrainController::Start() {
  OppositeTrain = GetComponent<TrainController>();
  Stopped = false;
}

void OppositeTrainController::Update() {
  if (!OppositeTrain) {
    Log::Warning("OppositeTrainController found null OppositeTrain");
    return;
  }
  TrainController& train = *OppositeTrain;
  // SpawnPassengerOpposite stands last so that it is called only for a moving train with no stop
  // in progress.
  if (!Stopped && train.CurrentSpeed > 0.0f && train.SpawnPassengerOpposite()) {
    train.StopTrain();
    // Set at once, so that the next Update cannot start a second StartAgain.
    Stopped = true;
    StartCoroutine(StartAgain());
  }
}

Routine OppositeTrainController::StartAgain() {
  co_await WaitForSeconds(kStopSeconds);
  // The handle is tested again because the train may have gone during the wait.
  if (OppositeTrain) {
    if (OppositeTrain->SplineWalkerNew) OppositeTrain->SplineWalkerNew->SetSpeed(kDepartureSpeed);
    OppositeTrain->CurrentSpeed = kDepartureSpeed;
  }
  // Stopped stays set while the train is already moving, 65 seconds in all, or the same station
  // could halt it again.
  co_await WaitForSeconds(kLeavingSeconds);
  Stopped = false;
}

// ---------------------------------------------------------------------------------------------
// StationStopBoard

void StationStopBoard::Start() {
  // The list is built once, so a train created later is not watched.
  for (TrainController* train : World::Current().FindObjectsOfType<TrainController>(true))
    if (train->IsOppositeTrain) trains_.push_back({train, 0.0f, false});
}

TrainController* StationStopBoard::trainStanding() const {
  TrainController* train = standing_.get();
  if (!train) return nullptr;
  const OppositeTrainController* timetable = train->GetComponent<OppositeTrainController>();
  return timetable && timetable->Stopped ? train : nullptr;
}

void StationStopBoard::Update() {
  if (!Line) return;
  const float length = Line->length();
  for (Watched& w : trains_) {
    TrainController* train = w.train.get();
    SplineFollower* walker = train ? train->SplineWalkerNew.get() : nullptr;
    if (!walker || !train->gameObject()->activeInHierarchy() || !SameSpline(walker->spline(), Line.get())) {
      // The next frame on this line then only records a position, so a change of line is not taken
      // for a run over the board.
      w.seen = false;
      continue;
    }
    const float now = walker->position();
    const float before = w.lastPosition;
    w.lastPosition = now;
    if (!w.seen) {
      w.seen = true;
      continue;
    }
    const OppositeTrainController* timetable = train->GetComponent<OppositeTrainController>();
    if (walker->direction() != SplineDirection::Forward || train->CurrentSpeed <= 0.0f ||
        (timetable && timetable->Stopped))
      continue;
    // Passed this frame, the seam of a closed line included.
    float travelled = now - before;
    if (travelled < 0.0f && Line->closed()) travelled += length;
    float toBoard = Distance - before;
    if (toBoard < 0.0f && Line->closed()) toBoard += length;
    // A train that begins the frame exactly on the board has 0 to go and is not caught, which lets
    // it depart.
    if (travelled <= 0.0f || toBoard <= 0.0f || toBoard > travelled) continue;
    walker->SetPosition(Distance);
    walker->PlaceObject();
    // Keeps the corrected place, so the next frame measures from the board and not from beyond it.
    w.lastPosition = walker->position();
    // The board marks where the train's own reference point stands at the stop.
    transform()->SetPosition(train->transform()->position());
    standing_ = train;
  }
}

}  // namespace fp
