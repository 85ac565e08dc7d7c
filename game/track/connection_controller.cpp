/*
 * Holds the one straight-or-diverging choice and works out each frame whether the player may
 * change it. Start fills the list of shunting cars, which is refilled whenever the train
 * controller reports changed cars. Update runs CanSwitchTrack over that list and shows or hides
 * the blocked image to match. ToggleTrack tests that image, not CanSwitch, so the image is the
 * button's lock as well as its sign.
 */
#include "game/track/connection_controller.h"

#include <array>
#include <cmath>
#include <string_view>

#include "game/consist/flexible_car_spacer.h"
#include "game/train/line_traits.h"
#include "game/train/train_controller.h"
#include "platform/core/world.h"

namespace fp {

namespace {

// A shunting car slower than this is standing, and cannot be split at a junction.
constexpr float kStandingSpeed = 0.1f;

void SetShown(const Handle<ui::Image>& image, bool shown) {
  if (image && image->gameObject()->activeSelf() != shown) image->gameObject()->SetActive(shown);
}

SplineFollower* FollowerOf(const FlexibleCarSpacer& car) {
  if (SplineFollower* walker = car.MyWalker.get()) return walker;
  return car.GetComponent<SplineFollower>();
}

}  // namespace

void ConnectionController::Start() {
  SetShown(DisabledImage, false);
  // Must be set before IsTrackSwitchable, which looks up the line by this name.
  levelName = World::Current().scenes().activeSceneName();
  if (!IsTrackSwitchable()) HideTrackButton();
  FindShuntingCars();
  changedCarsId_ = TrainController::OnChangedCars.Add([this] { FindShuntingCars(); }, this);
  if (ToggleTrackButton)
    if (Button* button = ToggleTrackButton->GetComponent<ui::Button>())
      button->onClick.Add([this] { ToggleTrack(); }, this);
}

// The handler captures this component, so it must not stay registered after the component is gone.
void ConnectionController::OnDestroy() { TrainController::OnChangedCars.Remove(changedCarsId_); }

void ConnectionController::Update() {
  CanSwitch = CanSwitchTrack();
  SetShown(DisabledImage, !CanSwitch);
}

void ConnectionController::FindShuntingCars() {
  ShuntingCars.clear();
  for (GameObject* car : GameObject::FindGameObjectsWithTag("ShuntingCar")) ShuntingCars.emplace_back(car);
}

void ConnectionController::ToggleTrack() {
  if (DisabledImage && DisabledImage->gameObject()->activeSelf()) return;
  ChangeConnection();
  if (!ChangeTrackSoundSource) return;
  // Without a clip of its own, the source plays whatever clip it already holds.
  if (ChangeTrackSound)
    ChangeTrackSoundSource->PlayOneShot(ChangeTrackSound);
  else
    ChangeTrackSoundSource->Play();
}

void ConnectionController::ChangeConnection() {
  Straight = !Straight;
  if (ToggleTrackButton) ToggleTrackButton->sprite = Straight ? TrackStraight : TrackCurved;
}

bool ConnectionController::IsTrackSwitchable() const {
  // The lines without junctions the player may switch hide the button.
  return TraitsOfLine(levelName).SwitchableJunctions;
}

void ConnectionController::HideTrackButton() {
  SetShown(ToggleTrackButton, false);
  SetShown(TrackBackButton, false);
}

void ConnectionController::ShowTrackButton() {
  SetShown(ToggleTrackButton, true);
  SetShown(TrackBackButton, true);
}

// Any single car can block switching. Cars that are gone, inactive or without a follower are
// passed over, and an empty list allows switching.
bool ConnectionController::CanSwitchTrack() const {
  const SplineFollower* engine = Train ? Train->SplineWalkerNew.get() : nullptr;
  const Spline* engineSpline = engine ? engine->spline() : nullptr;
  for (const auto& object : ShuntingCars) {
    if (!object || !object->activeInHierarchy()) continue;
    const FlexibleCarSpacer* car = object->GetComponent<FlexibleCarSpacer>();
    const SplineFollower* walker = car ? FollowerOf(*car) : object->GetComponent<SplineFollower>();
    if (!walker) continue;
    // The absolute value makes travel in either direction count; at exactly 0.1 a car still counts
    // as standing.
    const bool moving = std::fabs(walker->speed()) > kStandingSpeed;
    // A moving group whose cars (or whose engine) are on two splines is straddling a junction.
    if (car && moving) {
      // The engine's spline is compared inside this loop, so a car with no coupling on either side
      // is not tested against it.
      for (const Handle<FlexibleCarSpacer>* link : {&car->BackCoupledTo, &car->FrontCoupledTo}) {
        if (!*link) continue;
        const SplineFollower* neighbour = FollowerOf(**link);
        const Spline* neighbourSpline = neighbour ? neighbour->spline() : nullptr;
        if (!SameSpline(walker->spline(), neighbourSpline) || !SameSpline(walker->spline(), engineSpline)) return false;
      }
    }
    // This test has no standing threshold: a car at 0.05 skips the one above but is still checked
    // here.
    if (walker->speed() > 0.0f && BetweenConnection(*walker)) return false;
  }
  return true;
}

// Finds the control point ending the follower's current segment, then looks among the points
// joined there for one on the same spline. With a car at 95, that point at 100 and the engine at
// 110, the result is true; with the engine at 98 it is false.
bool ConnectionController::BetweenConnection(const SplineFollower& follower) const {
  const Spline* track = follower.spline();
  if (!track || !track->initialized()) return false;
  const float position = Mathf::Clamp(follower.position(), 0.0f, track->length());
  const ControlPoint* ahead = track->SegmentEndPoint(position);
  if (!ahead || !ahead->connection()) return false;
  const SplineFollower* engine = Train ? Train->SplineWalkerNew.get() : nullptr;
  if (!engine) return false;
  // Members can lie on different splines, and their distances are measured along their own, so the
  // name is matched before the distance is compared.
  for (const ControlPoint* member : ahead->connection()->controlPoints())
    if (member->spline()->splineName() == track->splineName() && engine->position() > member->distanceFromStart())
      return true;
  return false;
}

}  // namespace fp
