/*
 * Keeps a car at the right distance from its neighbour on the engine's side, one physics step at a
 * time. FixedUpdate refreshes the positions, works out on which side the engine lies, stops the
 * car if it belongs to no moving group, and otherwise follows the front or rear link and corrects
 * the gap. The links and the ShuntingCar flag are set by ShuntingController; while that flag is up
 * this class leaves the car alone. Two cars linked to each other do not chase one another, because
 * both look towards the engine.
 */
#include "game/consist/flexible_car_spacer.h"

#include <cmath>

#include "game/consist/car_couple_status.h"
#include "game/consist/couple_controller.h"
#include "game/train/train_controller.h"
#include "platform/core/log.h"

namespace fp {

namespace {

// How far from either end of the closed main line a car and the engine count as lying across
// its seam from each other.
constexpr float kSeamBand = 400.0f;
// A yard car let go by a hidden car set rolls back this far so that it is clear of the train.
constexpr float kReleaseRollBack = 200.0f;
constexpr const char* kMainLine = "MainSpline";

bool OnMainLine(const SplineFollower& f) { return f.spline() && f.spline()->splineName() == kMainLine; }

// A car of the train's own set whose set was hidden.
bool InHiddenSet(const FlexibleCarSpacer* car) {
  // Yard cars are ruled out first: the test is meant for the neighbour, which must be one of the
  // train's own cars under an inactive parent.
  if (!car || car->isNewFlexibleCar) return false;
  const Transform* parent = car->transform()->parent();
  return parent && !parent->gameObject()->activeInHierarchy();
}

}  // namespace

void FlexibleCarSpacer::GetMissingComponents() {
  if (!MyWalker) MyWalker = GetComponent<SplineFollower>();
  if (!MyCoupleController || !MyTrainController) {
    if (GameObject* player = GameObject::FindWithTag("Player")) {
      if (!MyCoupleController) MyCoupleController = player->GetComponent<CoupleController>();
      if (!MyTrainController) MyTrainController = player->GetComponent<TrainController>();
    }
  }
}

void FlexibleCarSpacer::Start() { GetMissingComponents(); }

void FlexibleCarSpacer::ReleaseFromHiddenSet() {
  SplineFollower& walker = *MyWalker;
  // Runs once per link. Dropping the link as well as the flag matters, since FixedUpdate raises
  // the flag again for a link that is still set.
  auto release = [&](Handle<FlexibleCarSpacer>& link, bool& flag) {
    if (!InHiddenSet(link.get())) return;
    flag = false;
    link.reset();
    walker.SetSpeed(0.0f);
    CarSpacerEnabled = false;
    // A car at 500 goes back to 300, while one at 150 stays where it is, as the step would take it
    // below zero.
    if (walker.position() > kReleaseRollBack) walker.SetPosition(walker.position() - kReleaseRollBack);
  };
  release(FrontCoupledTo, FrontCoupled);
  release(BackCoupledTo, BackCoupled);
}

void FlexibleCarSpacer::UpdateEngineSide(const SplineFollower& engine) {
  const SplineFollower& walker = *MyWalker;
  // Positions on different splines cannot be compared, so trainInFront keeps its last value until
  // both are on one spline again.
  if (!SameSpline(walker.spline(), engine.spline())) return;
  const float length = walker.spline()->length();
  const bool main = OnMainLine(walker);
  trainInFront = false;
  // On a closed line of length 5000, an engine at 100 and a car at 4900 are 200 apart across the
  // seam, and the engine is ahead although its position is smaller. The next branch covers the
  // reverse, engine at 4900 and car at 100.
  if (main && MyTrainDistance < kSeamBand && MyDistance > length - kSeamBand)
    trainInFront = true;  // the engine has passed the seam and is just ahead
  else if (main && MyTrainDistance > length - kSeamBand && MyDistance < kSeamBand)
    trainInFront = false;  // the car has passed the seam and the engine is just behind
  else
    trainInFront = MyTrainDistance > MyDistance;
}

bool FlexibleCarSpacer::ShouldStand(const SplineFollower& engine) const {
  if (isNewFlexibleCar) {
    const CoupleController* couple = MyCoupleController.get();
    const bool back = couple && couple->IsShuntingBackCoupled;
    const bool front = couple && couple->IsShuntingFrontCoupled;
    if (!back && !front) return true;
    const SplineFollower& walker = *MyWalker;
    if (SameSpline(walker.spline(), engine.spline()) && !CarSpacerEnabled) {
      const float length = walker.spline()->length();
      // Near the ends a plain comparison of positions would misjudge the side, so there the car is
      // allowed to move. Elsewhere, with the engine at 1000 and just IsShuntingBackCoupled set, a
      // yard car at 900 stands and one at 1100 may follow.
      const bool clearOfEnds = MyDistance > kSeamBand && MyDistance < length - kSeamBand;
      // On the wrong side of the engine to belong to the coupled group.
      if (clearOfEnds && back && !front && MyDistance < MyTrainDistance) return true;
      if (clearOfEnds && front && !back && MyDistance > MyTrainDistance) return true;
    }
    return false;
  }
  // The train's own cars follow the train's coupling status; a missing status or one of another
  // type counts as not connected.
  const auto* status = dynamic_cast<const CarCoupleStatus*>(MyTrainController->CurrentCarCoupleStatus.get());
  return !status || !status->ConnectedToTrain;
}

void FlexibleCarSpacer::FixedUpdate() {
  GetMissingComponents();
  SplineFollower* walkerPtr = MyWalker.get();
  const SplineFollower* engine = MyTrainController ? MyTrainController->SplineWalkerNew.get() : nullptr;
  if (!walkerPtr || !engine) {
    if (!warnedMissing_)
      Log::Warning(!walkerPtr ? "FlexibleCarSpacer found null MyWalker"
                              : "FlexibleCarSpacer found null MyTrainController");
    warnedMissing_ = true;
    return;
  }
  warnedMissing_ = false;
  SplineFollower& walker = *walkerPtr;
  if (ShuntingCar) return;

  walker.SetDirection(engine->direction());
  // Has to come before the positions are read, because a release may move the car.
  if (isNewFlexibleCar) ReleaseFromHiddenSet();
  MyDistance = walker.position();
  MyTrainDistance = engine->position();
  UpdateEngineSide(*engine);

  if (ShouldStand(*engine)) {
    walker.SetSpeed(0.0f);
    return;
  }

  // Picks the link that leads to the engine. If there is no link on that side, the flags stay as
  // they were, so the car may go on following the other neighbour.
  if (!trainInFront && BackCoupledTo) {
    BackCoupled = true;
    FrontCoupled = false;
  } else if (trainInFront && FrontCoupledTo) {
    FrontCoupled = true;
    BackCoupled = false;
  }

  float error = 0.0f;
  if (BackCoupledTo && BackCoupled) {
    const FlexibleCarSpacer& rear = *BackCoupledTo;
    const SplineFollower* neighbour = rear.MyWalker.get();
    if (!neighbour) return;
    walker.SetSpeed(neighbour->speed());
    if (!SameSpline(walker.spline(), neighbour->spline())) {
      walker.SetDirection(neighbour->direction());
      return;
    }
    // The speed is already matched; the place is left to the train's CartSpacer, so that two
    // spacers do not both move the car.
    if (CarSpacerEnabled && !isNewFlexibleCar) return;
    if (!neighbour->spline() || neighbour->position() + MyWidth > neighbour->spline()->length()) return;
    // The length used is that of the leading car of the pair: this car's own here, the front
    // neighbour's in the branch below. With the rear neighbour at 100 and MyWidth 14 the target is
    // 114, so a car at 115 has error 1 and moves back by 1. Targets past the end of the spline
    // were left out above.
    error = walker.position() - (neighbour->position() + MyWidth);
  } else if (FrontCoupledTo && FrontCoupled) {
    const FlexibleCarSpacer& front = *FrontCoupledTo;
    const SplineFollower* neighbour = front.MyWalker.get();
    if (!neighbour) return;
    walker.SetSpeed(neighbour->speed());
    if (!SameSpline(walker.spline(), neighbour->spline())) return;
    if (CarSpacerEnabled && !isNewFlexibleCar) return;
    if (neighbour->position() < front.MyWidth) return;
    error = walker.position() - (neighbour->position() - front.MyWidth);
  } else {
    return;
  }
  if (std::fabs(error) >= Limit)
    walker.TeleportBy(std::fabs(error), error > 0.0f ? SplineDirection::Backward : SplineDirection::Forward);
}

}  // namespace fp
