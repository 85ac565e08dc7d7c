#include "game/ui/trackside_cameras.h"

#include "game/consist/cart_spacer.h"
#include "game/train/line_traits.h"
#include "game/train/seams.h"
#include "game/train/train_controller.h"
#include "platform/core/world.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_follower.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// Ground camera

Vector3 GroundCamera::OffsetFor(std::string_view sceneName) {
  if (TraitsOfLine(sceneName).CloseTracksideCameras) return {-3.0f, 3.0f, -3.0f};
  return {10.0f, 5.0f, 10.0f};
}

Vector3 GroundCamera::Beside(const Spline& spline, float tf, Vector3 offset) {
  Vector3 point, tangent;
  spline.GetLocalPointAndTangentAtDistance(spline.RelativeToDistance(tf), point, tangent);
  // The offset counts across the line, not along the world's axes: along them it may point down
  // the track, and the camera would stand on the rails, inside the train as it runs through.
  Vector3 across{tangent.z, 0.0f, -tangent.x};
  const Vector3 flatOffset{offset.x, 0.0f, offset.z};
  if (across.sqrMagnitude() < 1e-6f) return point + offset;
  across = across.normalized();
  // On the side the offset leans to, so that each line keeps its camera on its usual side.
  if (Vector3::Dot(across, flatOffset) < 0.0f) across = -across;
  return point + across * flatOffset.magnitude() + Vector3{0.0f, offset.y, 0.0f};
}

void GroundCamera::Update() {
  TrainController* engine = Engine.get();
  if (!engine) return;
  // Aiming happens every frame, even during the wait; only the move below is held back by the
  // placed flag.
  transform()->LookAt(*engine->transform());
  SplineFollower* follower = engine->SplineWalkerNew.get();
  Spline* spline = follower ? follower->spline() : nullptr;
  if (!spline) return;
  GroundCameraMove(spline->DistanceToRelative(follower->position()));
}

void GroundCamera::GroundCameraMove(float tf) {
  if (GroundCameraPositionDone) return;
  TrainController* engine = Engine.get();
  SplineFollower* follower = engine ? engine->SplineWalkerNew.get() : nullptr;
  Spline* spline = follower ? follower->spline() : nullptr;
  if (!spline) return;
  const bool forward = follower->direction() == SplineDirection::Forward;
  CameraTF = tf + (forward ? kGroundCameraLead : -kGroundCameraLead);
  if (CameraTF > 1.0f) CameraTF -= 1.0f;
  if (CameraTF < 0.0f) CameraTF += 1.0f;
  groundCameraPosition = Beside(*spline, CameraTF, OffsetFor(world().scenes().activeSceneName()));
  transform()->SetPosition(groundCameraPosition + spline->transform()->position());
  GroundCameraPositionDone = true;
  StartCoroutine(WaitBeforeNextMove());
}

Routine GroundCamera::WaitBeforeNextMove() {
  co_await WaitForSeconds(kGroundCameraWait);
  GroundCameraPositionDone = false;
}

void GroundCamera::OnDisable() {
  // Switching the view away ends the wait without letting it finish; the next time the player
  // picks the ground view the camera would stay behind at its old place for the rest of the level.
  GroundCameraPositionDone = false;
}

// ---------------------------------------------------------------------------------------------
// Station camera

GameObject* StationCamera::NearestTrigger() const {
  const GameObject* train = Train.get();
  if (!train) return nullptr;
  const Vector3 at = train->transform()->position();
  GameObject* nearest = nullptr;
  float best = 0.0f;
  for (const auto& trigger : StationTriggers) {
    if (!trigger) continue;
    const float d = Vector3::Distance(at, trigger->transform()->position());
    // The first live trigger is taken whatever its distance, so best needs no large starting
    // value. The strict comparison keeps the earlier of two equally near ones.
    if (!nearest || d < best) {
      nearest = trigger.get();
      best = d;
    }
  }
  return nearest;
}

void StationCamera::OnEnable() {
  if (Train) transform()->LookAt(*Train->transform());
}

void StationCamera::Update() {
  GameObject* nearest = NearestTrigger();
  if (!nearest || !Train) return;
  const Vector3 to = nearest->transform()->position();
  if (transform()->position().x == to.x) return;
  transform()->SetPosition(to);
  transform()->LookAt(*Train->transform());
}

// ---------------------------------------------------------------------------------------------
// Camera pacer

void CameraPacer::LateUpdate() { Place(); }

void CameraPacer::Place() {
  GameObject* head = Carts[0].get();
  GameObject* tail = Carts[1].get();
  const CartSpacer* spacer = MyCarSpacer.get();
  const SplineFollower* first = nullptr;
  const SplineFollower* last = nullptr;
  if (spacer)
    for (const auto& car : spacer->Carts)
      if (car) {
        // Empty entries are skipped, so these are the first and last cars that exist. With a
        // single car both point to it.
        if (!first) first = car.get();
        last = car.get();
      }
  const Transform* front = first ? first->transform() : nullptr;
  const Transform* back = last ? last->transform() : nullptr;
  // Without a spacer, or with no live car in it, both markers sit on the engine.
  if (!front) {
    TrainController* engine = MyTrainController.get();
    if (!engine) return;
    front = back = engine->transform();
  }
  if (head) head->transform()->SetPositionAndRotation(front->position(), front->rotation());
  if (tail) tail->transform()->SetPosition(back->position());
}

// ---------------------------------------------------------------------------------------------
// Pacer camera

void PacerCamera::LateUpdate() {
  const GameObject* marker = Marker.get();
  if (!marker) return;
  // The tail marker keeps only a position; the heading comes from the marker looked at.
  const Vector3 at = marker->transform()->position();
  const Vector3 target = LookAt ? LookAt->transform()->position() : at + Vector3::forward();
  Vector3 heading = target - at;
  heading.y = 0.0f;
  // With both markers at nearly the same spot, as when they sit on the engine, there is no
  // direction between them, so the looked-at object's own forward is used.
  if (heading.sqrMagnitude() < 1e-4f && LookAt) heading = LookAt->transform()->forward();
  heading.y = 0.0f;
  // Flattened again above because that forward may be pitched. With a marker at the origin and a
  // heading of (0, 0, 1), the default distances put the camera at (0, 7, -28).
  heading = heading.sqrMagnitude() > 1e-4f ? heading.normalized() : Vector3::forward();
  transform()->SetPosition(at - heading * Behind + Vector3{0, Above, 0});
  transform()->LookAt(target + Vector3{0, 1.5f, 0});
}

// ---------------------------------------------------------------------------------------------
// Hooks

CameraPacer* PacerOf(TrainController& train) {
  for (CameraPacer* pacer : train.world().FindObjectsOfType<CameraPacer>(true))
    if (pacer->MyTrainController.get() == &train) return pacer;
  return nullptr;
}

void InstallPacerSeam() {
  TrainSeams::Get().pacer.SetPacerCar = [](TrainController& train, Component* carSpacer) {
    // The cast gives null for a null component or one of another type, which leaves the pacer
    // without a spacer and sends Place back to the engine. A train without a pacer is left alone.
    if (CameraPacer* pacer = PacerOf(train)) pacer->MyCarSpacer = dynamic_cast<CartSpacer*>(carSpacer);
  };
}

}  // namespace fp
