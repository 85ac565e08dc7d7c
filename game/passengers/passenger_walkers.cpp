/*
 * Moves station passengers from creation to removal. Both kinds start with their renderers off and
 * show them once the character mover has reported ground. A boarding one faces the nearest door
 * object, advances only while the train stands with its doors open, and is tallied and destroyed
 * once close enough to its target. An alighting one walks straight ahead from the start, turns
 * once on a timer, and goes when its lifetime runs out. The tally is one object shared by the
 * whole program.
 */
#include "game/passengers/passenger_walkers.h"

#include "game/train/line_traits.h"
#include "game/train/train_controller.h"
#include "platform/core/world.h"

namespace fp {

namespace {

constexpr float kTurnDelay = 1.5f;  // an alighting passenger turns once after this
constexpr float kTurnDegrees = 90.0f;

}  // namespace

PassengerTally& PassengerTally::Current() {
  static PassengerTally tally;
  return tally;
}

std::vector<Handle<Renderer>> RenderersBelow(GameObject& root) {
  std::vector<Handle<Renderer>> out;
  for (Renderer* r : root.GetComponentsInChildren<Renderer>(true)) out.emplace_back(r);
  return out;
}

void SetRenderersOn(const std::vector<Handle<Renderer>>& renderers, bool on) {
  for (const auto& r : renderers)
    if (r && r->enabled() != on) r->SetEnabled(on);
}

// ---------------------------------------------------------------------------------------------
// Boarding

void PassengerFindTrain::FindClosestDoor(const std::vector<GameObject*>& objects) {
  const Vector3 here = transform()->position();
  GameObject* best = nullptr;
  float bestDistance = 0.0f;
  for (GameObject* go : objects) {
    const float d = Vector3::Distance(go->transform()->position(), here);
    // The first object is taken whatever its distance; after it only a strictly smaller one wins,
    // so 4, 2.5, 2.5 picks the second.
    if (!best || d < bestDistance) {
      best = go;
      bestDistance = d;
    }
  }
  if (best) DoorTarget = best;
}

void PassengerFindTrain::FaceTarget() {
  if (!DoorTarget) return;
  transform()->LookAt(DoorTarget->transform()->position());
  turned = true;
}

void PassengerFindTrain::Start() {
  controller = GetComponent<CharacterController>();
  if (GameObject* player = GameObject::FindWithTag("Player")) MyTrain = player->GetComponent<TrainController>();
  if (!MyAnimation) MyAnimation = GetComponentInChildren<Animation>();
  MyRenderers = RenderersBelow(*gameObject());
  FindClosestDoor(GameObject::FindGameObjectsWithTag("DoorBlocker"));
  FaceTarget();
  SetRenderersOn(MyRenderers, false);
}

void PassengerFindTrain::Update() {
  if (controller && controller->isGrounded()) groundHit = true;
  if (groundHit) {
    SetRenderersOn(MyRenderers, true);
    if (DoorTarget && !turned) FaceTarget();
  }
  // True means the passenger must wait: no train, a train in motion, or shut doors.
  const bool standing = !MyTrain || MyTrain->GetSpeed() != 0 || !MyTrain->DoorOpen;
  if (!standing && !DoorTarget) {
    // An empty list leaves DoorTarget unset, so the next tag is tried only when the one before
    // found nothing.
    for (const char* tag : {"DoorBlocker", "Door", "SpawnPoint"}) {
      FindClosestDoor(GameObject::FindGameObjectsWithTag(tag));
      if (DoorTarget) break;
    }
  }
  const bool walking = !standing && DoorTarget && DoorTarget->activeInHierarchy() && !disableWalking;
  // The mover adds the fall whether the passenger walks or waits, so nobody hangs in the air.
  if (controller) controller->SimpleMove(walking ? transform()->forward() * speed : Vector3::zero());
  if (MyAnimation) {
    if (walking && !MyAnimation->isPlaying()) MyAnimation->Play(kWalkClip);
    if (!walking && MyAnimation->isPlaying()) MyAnimation->Stop();
  }
  // disableWalking does not matter here: a passenger held still within reach still boards. The
  // queued check keeps one whose removal is already under way out of the count.
  if (!standing && DoorTarget && DoorTarget->activeInHierarchy() &&
      Vector3::Distance(transform()->position(), DoorTarget->transform()->position()) < kBoardingReach &&
      !gameObject()->destroyQueued()) {
    ++PassengerTally::Current().Boarded;
    world().Destroy(gameObject());
  }
}

void PassengerFindTrain::LateUpdate() {
  // LookAt also tilts the body when the door lies higher or lower; keeping only the yaw turns (12,
  // 90, 0) into (0, 90, 0).
  const Vector3 e = transform()->localEulerAngles();
  transform()->SetLocalRotation(Quaternion::Euler(0.0f, e.y, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Alighting

void WanderingAI::Start() {
  controller = GetComponent<CharacterController>();
  MyRenderers = RenderersBelow(*gameObject());
  SetRenderersOn(MyRenderers, false);
  if (auto* animation = GetComponentInChildren<Animation>()) animation->Play(kWalkClip);
  StartCoroutine(TurnLater());
}

Routine WanderingAI::TurnLater() {
  co_await WaitForSeconds(kTurnDelay);
  // Update moves along forward, so this turn also bends the path.
  transform()->Rotate(Vector3::up(), kTurnDegrees);
  Turned = true;
}

void WanderingAI::Update() {
  if (controller) {
    controller->SimpleMove(transform()->forward() * speed);
    if (controller->isGrounded()) groundHit = true;
  }
  if (groundHit) SetRenderersOn(MyRenderers, true);
}

// ---------------------------------------------------------------------------------------------
// Lifetime and size

void PassengerDeSpawn::Start() { StartCoroutine(Expire()); }

Routine PassengerDeSpawn::Expire() {
  co_await WaitForSeconds(static_cast<float>(LifeTime));
  // Only a passenger with WanderingAI counts; another whose time runs out goes untallied.
  if (GetComponent<WanderingAI>()) ++PassengerTally::Current().WalkedAway;
  world().Destroy(gameObject());
}

void PassengerScale::Start() {
  if (TraitsOfLine(world().scenes().activeSceneName()).Subway) Subway = true;
  // The factor multiplies the scale the object already has: 1.2 becomes 0.84.
  if (Subway) transform()->SetLocalScale(transform()->localScale() * kSubwayScale);
}

}  // namespace fp
