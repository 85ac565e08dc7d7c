/*
 * Couples one car straight to the engine or to other cars, and moves it while it hangs on the
 * engine. Update first passes the car's state to its FlexibleCarSpacer and to the train's
 * CartSpacer; HandleCarsConnectedToTrain then tests the coupler distances, links cars, lets go
 * when the lock is open and corrects the position. The flags in CoupleController are shared by the
 * cars, so one car's coupling changes how others behave. When the train's cars change, yard cars
 * go back to where they started. A separate controller at the end picks which yard layout is
 * shown.
 */
#include "game/consist/shunting_controller.h"

#include <chrono>
#include <cmath>

#include "game/consist/cart_spacer.h"
#include "game/consist/couple_controller.h"
#include "game/consist/double_engine_controller.h"
#include "game/consist/flexible_car_spacer.h"
#include "game/train/engine_info.h"
#include "game/train/rumble.h"
#include "game/train/train_controller.h"
#include "platform/core/log.h"
#include "platform/math/random.h"

namespace fp {

namespace {

// The engine's own reach terms as the coupling table gives them.
constexpr float kTrainReachSlack = 6.15f;
constexpr float kBackHoldSlack = 0.6f;
constexpr float kBackHoldBody = 10.0f;
constexpr float kFrontHoldSlack = 0.9f;
constexpr float kFrontHoldSeamSlack = 0.3f;
constexpr float kRearLinkSlack = 0.15f;
constexpr float kDefaultFrontReach = 12.0f;
constexpr float kDefaultBackReach = 14.0f;

// Reads both objects without a check, so callers test the couplers for null first.
float Distance(const GameObject* a, const GameObject* b) {
  return Vector3::Distance(a->transform()->position(), b->transform()->position());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// References

void ShuntingController::GetMissingComponents() {
  // Called again on each update; a reference that is already set is not looked up anew, so one
  // assigned in the scene wins.
  if (!MyWalker) MyWalker = GetComponent<SplineFollower>();
  if (!MyFlexibleCarSpacer) MyFlexibleCarSpacer = GetComponent<FlexibleCarSpacer>();
  if (!MyTrainController || !MyCoupleController)
    if (GameObject* player = GameObject::FindWithTag("Player")) {
      if (!MyTrainController) MyTrainController = player->GetComponent<TrainController>();
      if (!MyCoupleController) MyCoupleController = player->GetComponent<CoupleController>();
    }
  if (!MyDoubleEngineController)
    if (GameObject* doubles = GameObject::FindWithTag("DoubleEngine"))
      MyDoubleEngineController = doubles->GetComponentInChildren<DoubleEngineController>();
}

void ShuntingController::FindShuntingCars() {
  ShuntingCars.clear();
  for (GameObject* car : GameObject::FindGameObjectsWithTag("ShuntingCar")) ShuntingCars.emplace_back(car);
}

bool ShuntingController::IsYardCar() const { return MyFlexibleCarSpacer && MyFlexibleCarSpacer->isNewFlexibleCar; }

// Touches just the train's own cars. A car that runs its own Update writes this flag again from
// the state of the train's CartSpacer.
void ShuntingController::SetCarSpacerFlag(bool flag) {
  for (const auto& car : ShuntingCars) {
    if (!car) continue;
    auto* spacer = car->GetComponent<FlexibleCarSpacer>();
    if (spacer && !spacer->isNewFlexibleCar) spacer->CarSpacerEnabled = flag;
  }
}

// ---------------------------------------------------------------------------------------------
// Reach

float ShuntingController::AdjustBackCoupleDistance() const {
  // Adds up what stands between the engine and a car behind it: the second engine, if it runs, and
  // the tender, if active. Roster index 24 with its tender and no second engine gives 9.4; an
  // engine with neither gives 0.
  float reach = 0.0f;
  const TrainController* train = MyTrainController.get();
  if (!train) return reach;
  if (const DoubleEngineController* doubles = MyDoubleEngineController.get(); doubles && doubles->DoubleEngineEnabled) {
    const int engine = train->SelectedEngine;
    if (engine >= 0 && engine < static_cast<int>(doubles->DoubleEngines.size()))
      if (const GameObject* second = doubles->DoubleEngines[static_cast<size_t>(engine)].get())
        if (const auto* spacer = second->GetComponent<CartSpacer>())
          reach += spacer->Distance + spacer->InitDistanceOffset + 1.0f;
  }
  if (train->GetTenderActive()) reach += consist::ValueFor(consist::kTenderReach, train->SelectedEngine);
  return reach;
}

float ShuntingController::AdjustDistance() const {
  // Without a train, -1 equals kAnyEngine and so asks for the default row.
  return consist::ValueFor(consist::kShuntingAdjustment, MyTrainController ? MyTrainController->SelectedEngine : -1);
}

// ---------------------------------------------------------------------------------------------
// Hooks

void ShuntingController::OnEnable() {
  FindShuntingCars();
  // A nonzero carsChanged_ means already subscribed, which keeps a second enable from adding the
  // handler twice. OnDisable sets it back to zero so that the next enable subscribes again.
  if (!carsChanged_) carsChanged_ = TrainController::OnChangedCars.Add([this] { ResetToStart(); }, this);
}

void ShuntingController::OnDisable() {
  TrainController::OnChangedCars.Remove(carsChanged_);
  carsChanged_ = 0;
}

void ShuntingController::Start() {
  GetMissingComponents();
  // Cars made after this one was enabled are in the yard too.
  FindShuntingCars();
  // Only yard cars have a place of their own to return to; the train's cars are put back by other
  // means than ResetToStart, which passes over them.
  if (IsYardCar() && MyWalker) {
    OriginalPosition = MyWalker->position();
    OriginalSpline = MyWalker->spline();
  }
  started_ = true;
}

void ShuntingController::ResetToStart() {
  FindShuntingCars();
  // The event can arrive between OnEnable and Start, when no starting place has been recorded yet;
  // started_ keeps the car from being sent to an unset position.
  if (!IsYardCar() || !started_) return;
  if (SplineFollower* walker = MyWalker.get()) {
    // The spline goes first, because the position is a distance along it.
    if (OriginalSpline) walker->SetSpline(OriginalSpline.get());
    walker->SetPosition(OriginalPosition);
    walker->SetSpeed(0.0f);
    walker->PlaceObject();
  }
  ReleaseFromTrain();
  MyFlexibleCarSpacer->BackCoupled = false;
  MyFlexibleCarSpacer->FrontCoupled = false;
}

void ShuntingController::ReleaseFromTrain() {
  FrontCoupledToTrain = false;
  BackCoupledToTrain = false;
}

void ShuntingController::Update() {
  GetMissingComponents();
  if (!MyCoupleController || !MyFlexibleCarSpacer || !MyTrainController || !MyWalker) {
    Log::Warning("ShuntingController Found Nulls");
    return;
  }
  CoupleController& couple = *MyCoupleController;
  FlexibleCarSpacer& spacer = *MyFlexibleCarSpacer;
  // Raised when a yard car and one of the train's own cars are linked; two cars of the same kind
  // do not count. Nothing in this class lowers it again.
  if (!couple.IsFlexibleCoupled) {
    for (const FlexibleCarSpacer* neighbour : {spacer.FrontCoupledTo.get(), spacer.BackCoupledTo.get()})
      if (neighbour && neighbour->isNewFlexibleCar != spacer.isNewFlexibleCar) couple.IsFlexibleCoupled = true;
  }
  if (IsCoupledToTrain()) {
    // Makes FlexibleCarSpacer::FixedUpdate return early, so that a car coupled to the engine is
    // moved from here and not by both.
    spacer.ShuntingCar = true;
    if (IsYardCar())
      if (auto* trainSpacer = dynamic_cast<CartSpacer*>(MyTrainController->CurrentCartSpacer.get())) {
        trainSpacer->FlexibleCarsEnabled = true;
        trainSpacer->EnableAllCars();
      }
  } else {
    spacer.ShuntingCar = false;
  }
  const Component* trainSpacer = MyTrainController->CurrentCartSpacer.get();
  // Refreshed before the coupling work below, which may switch it off for the rest of this update
  // when a yard car joins the train.
  CarSpacerEnabled = trainSpacer && trainSpacer->enabled();
  spacer.CarSpacerEnabled = CarSpacerEnabled;
  HandleCarsConnectedToTrain();
}

// ---------------------------------------------------------------------------------------------
// Linking and moving

void ShuntingController::HandleCarsConnectedToTrain() {
  // The counter stops one above kShuntingStartFrames, so it cannot overflow. Coupling starts on
  // the update in which it reaches that number.
  if (Frames <= consist::kShuntingStartFrames) ++Frames;
  if (Frames < consist::kShuntingStartFrames) return;

  TrainController& train = *MyTrainController;
  SplineFollower* engine = train.SplineWalkerNew.get();
  SplineFollower& walker = *MyWalker;
  FlexibleCarSpacer& spacer = *MyFlexibleCarSpacer;
  CoupleController& couple = *MyCoupleController;
  if (!engine) return;
  walker.SetDirection(engine->direction());
  const EngineInfo* entry = train.SelectedEntry();
  const float frontReach = entry ? entry->FrontCouplingDistance : kDefaultFrontReach;
  const float backReach = entry ? entry->BackCoupleDistance : kDefaultBackReach;
  const bool sameSpline = SameSpline(walker.spline(), engine->spline());

  // Coupling to the engine.
  const bool wasOnTrain = FrontCoupledToTrain || BackCoupledToTrain;
  if (sameSpline) {
    const GameObject* engineObject = train.gameObject();
    if (spacer.trainInFront) {
      // If the car in front already hangs on the engine, this one belongs behind it and must not
      // couple to the engine too, even when it is within reach.
      const bool neighbourCoupled = spacer.FrontCoupledTo &&
                                    spacer.FrontCoupledTo->GetComponent<ShuntingController>() &&
                                    spacer.FrontCoupledTo->GetComponent<ShuntingController>()->FrontCoupledToTrain;
      // The engine is ahead, so the second engine and tender lie between it and the car and
      // lengthen the reach. With a tender of 9.4 and a car of 14 the limit is
      // FrontCoupleTrainDistance + 17.25.
      if (spacer.FrontCoupler &&
          Distance(engineObject, spacer.FrontCoupler.get()) <=
              AdjustBackCoupleDistance() + FrontCoupleTrainDistance + spacer.MyWidth - kTrainReachSlack &&
          !neighbourCoupled)
        FrontCoupledToTrain = true;
    } else {
      // The engine is behind the car in position, so the car sits at its other end: tender and
      // second engine play no part and the engine's own backReach is enough.
      const bool neighbourCoupled = spacer.BackCoupledTo && spacer.BackCoupledTo->GetComponent<ShuntingController>() &&
                                    spacer.BackCoupledTo->GetComponent<ShuntingController>()->BackCoupledToTrain;
      if (spacer.RearCoupler && Distance(engineObject, spacer.RearCoupler.get()) <= backReach && !neighbourCoupled)
        BackCoupledToTrain = true;
    }
  }
  // Compared with the state before the tests, so a car that stays coupled does not rumble on each
  // update.
  if (!wasOnTrain && (FrontCoupledToTrain || BackCoupledToTrain)) rumble::Feel(Jolt::Coupling);

  // Linking to other cars.
  for (const auto& other : ShuntingCars) {
    // Cars are also told apart by name, so two cars with the same name never link to each other.
    if (!other || other.get() == gameObject() || other->name == gameObject()->name || !other->activeInHierarchy())
      continue;
    auto* o = other->GetComponent<FlexibleCarSpacer>();
    if (!o) continue;
    bool linked = false;
    // An end that already has a link is not tested, so an existing neighbour is not replaced. Just
    // this car's side is written; the other car finds its own link in its own update. The rear
    // test reaches 0.15 further than the front one, so at FrontCoupleDistance + 0.1 the rear link
    // is made and the front link is not.
    if (!spacer.BackCoupledTo && spacer.RearCoupler && o->FrontCoupler &&
        Distance(spacer.RearCoupler.get(), o->FrontCoupler.get()) <= FrontCoupleDistance + kRearLinkSlack) {
      spacer.BackCoupledTo = o;
      spacer.BackCoupled = true;
      linked = true;
    }
    if (!spacer.FrontCoupledTo && spacer.FrontCoupler && o->RearCoupler &&
        Distance(spacer.FrontCoupler.get(), o->RearCoupler.get()) <= FrontCoupleDistance) {
      spacer.FrontCoupledTo = o;
      spacer.FrontCoupled = true;
      linked = true;
    }
    if (linked) rumble::Feel(Jolt::Coupling);
    // One of the train's own cars has met a yard car. From here the cars are spaced by their
    // links, so the CartSpacer flag is taken off the train's cars.
    if (linked && o->isNewFlexibleCar && !spacer.isNewFlexibleCar) {
      CarSpacerEnabled = false;
      SetCarSpacerFlag(false);
    }
  }

  // Letting go of the engine when the lock is open and the engine heads away.
  if (!couple.CoupleLocked) {
    // A car at the back-coupled side has the larger position, so an engine going Backward leaves
    // it; for the front-coupled side it is Forward. The shared flag is lowered too, but another
    // car still on the engine raises it again in its own update.
    if (BackCoupledToTrain && engine->direction() == SplineDirection::Backward) {
      BackCoupledToTrain = false;
      couple.IsShuntingBackCoupled = false;
      walker.SetSpeed(0.0f);
    }
    if (FrontCoupledToTrain && engine->direction() == SplineDirection::Forward) {
      FrontCoupledToTrain = false;
      couple.IsShuntingFrontCoupled = false;
      walker.SetSpeed(0.0f);
    }
  }

  // Moving a car that hangs straight on the engine.
  if (IsCoupledToTrain()) {
    walker.SetSpeed(engine->speed());
    // Matching speeds is enough on different splines or while the CartSpacer is in charge; the
    // target below needs two positions on one spline.
    if (sameSpline && !CarSpacerEnabled) {
      const float p = engine->position(), c = walker.position(), w = spacer.MyWidth;
      float target = c;
      if (BackCoupledToTrain) {
        // With the default reach of 12 and a car of 14 this is 12 - 0.6 + 4 = 15.4, so an engine
        // at 100 wants the car at 115.4. If the engine's position is the larger one, the seam lies
        // between them: at 4995 on a line of 5000 the target is 10.4.
        const float hold = frontReach - kBackHoldSlack - (kBackHoldBody - w);
        target = p < c ? p + hold : p + hold - walker.spline()->length();
      } else {
        // The same measure for a car behind the engine, with tender, second engine and per-engine
        // correction included. For k = 30 an engine at 100 puts the car at 70.9; across the seam,
        // an engine at 10 on a line of 5000 puts it at 4980.3.
        const float k = AdjustDistance() + AdjustBackCoupleDistance() + FrontCoupleTrainDistance + w;
        target = p > c ? p - (k - kFrontHoldSlack) : p + engine->spline()->length() - (k - kFrontHoldSeamSlack);
      }
      const float error = std::fabs(c - target);
      // Errors below Limit are left, and the matched speed alone carries the car.
      if (error >= Limit) walker.TeleportBy(error, c > target ? SplineDirection::Backward : SplineDirection::Forward);
    }
  }
  // Comes after the letting go, so a car released in this update does not raise the flag again.
  // FlexibleCarSpacer reads these flags to decide whether yard cars may move.
  if (FrontCoupledToTrain) couple.IsShuntingFrontCoupled = true;
  if (BackCoupledToTrain) couple.IsShuntingBackCoupled = true;
}

// ---------------------------------------------------------------------------------------------
// The layout

void ShuntingSetController::ChooseLayout() {
  for (const auto& set : ShuntingSets)
    if (set) set->SetActive(false);
  // randomIndex is used below without a check, so an empty list must leave here.
  if (ShuntingSets.empty()) return;
  // A new yard every visit, unless a seed asks for the same one again.
  const uint64_t seed =
      Seed ? *Seed : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  Random rng(seed);
  // The same seed with the same number of sets gives the same yard; a missing set at the chosen
  // index leaves all of them hidden.
  randomIndex = rng.Range(0, static_cast<int>(ShuntingSets.size()));
  if (GameObject* chosen = ShuntingSets[static_cast<size_t>(randomIndex)].get()) chosen->SetActive(true);
}

}  // namespace fp
