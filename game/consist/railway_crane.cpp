/*
 * Swings the crane's jib and moves crates between the ground and the car. RotateCrane only sets
 * the direction; Update turns the jib and, when it rests at either end, hooks or releases a crate
 * according to Load. Load flips when the car is full or empty, and Pause then blocks the hook
 * until the jib swings outward again. A crate's kinematic body marks it as held, a state that
 * Hook, Release and FixLater must keep right.
 */
#include "game/consist/railway_crane.h"

#include <cmath>
#include <string_view>

#include "game/menu/key_bindings.h"
#include "game/train/consist_tables.h"
#include "game/train/line_traits.h"
#include "game/train/train_controller.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"

namespace fp {

namespace {

// A set-down crate is fixed to the car after this long.
constexpr float kFixDelay = 0.2f;
constexpr float kControllerPoll = 0.1f;
// Crates stand this far apart along the car.
constexpr float kSlotSpacing = 1.6f;

void SetActive(const Handle<GameObject>& go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace

void RailwayCrane::RotateCrane() {
  craneRotateOut = !craneRotateOut;
  craneAction = true;
}

void RailwayCrane::CaptureController() {
  if (bindings::PadValue(bindings::Named("PadCrane")) > 0.5f) RotateCrane();
}

// A crate without a Rigidbody counts as free.
bool RailwayCrane::Held(const GameObject& crate) {
  const auto* body = crate.GetComponent<Rigidbody>();
  return body && body->isKinematic;
}

GameObject* RailwayCrane::GetClosestCargo(const std::vector<GameObject*>& crates) const {
  if (crates.empty()) return nullptr;
  const Vector3 hook = craneHook ? craneHook->transform()->position() : transform()->position();
  GameObject* best = nullptr;
  float bestDistance = 0.0f;
  for (GameObject* crate : crates) {
    // Skipped just while loading; unloading has to find the held crates that stand on the car.
    if (Load && Held(*crate)) continue;
    const float d = Vector3::Distance(crate->transform()->position(), hook);
    if (!best || d < bestDistance) {
      best = crate;
      bestDistance = d;
    }
  }
  return best ? best : crates.front();
}

void RailwayCrane::Start() {
  if (!Engine)
    if (GameObject* player = GameObject::FindWithTag("Player")) Engine = player->GetComponent<TrainController>();
}

// ControllerWaiting keeps Update from starting another poll during the wait, so the pad is read at
// most about ten times a second.
Routine RailwayCrane::PollController() {
  ControllerWaiting = true;
  co_await WaitForSeconds(kControllerPoll);
  ControllerWaiting = false;
  CaptureController();
}

void RailwayCrane::Hook(GameObject& crate) {
  cargo = &crate;
  if (craneHook) {
    crate.transform()->SetPosition(craneHook->transform()->position());
    crate.transform()->SetParent(craneHook->transform(), true);
  }
  if (auto* body = crate.GetComponent<Rigidbody>()) {
    body->useGravity = false;
    body->isKinematic = true;
  }
  craneAction = false;
}

void RailwayCrane::Release() {
  if (!craneHook) return;
  // Taken as a copy, because unparenting changes the hook's children during the loop.
  const std::vector<Transform*> hanging = craneHook->transform()->children();
  for (Transform* child : hanging) {
    child->SetParent(nullptr, true);
    if (auto* body = child->gameObject()->GetComponent<Rigidbody>()) {
      body->useGravity = true;
      body->isKinematic = false;
      body->SetVelocity({});
      body->WakeUp();
    }
  }
}

// Here n counts from zero: 0, 1 and 2 give -1.6, 0 and 1.6 along the car, so the middle crate of
// three sits at the container's origin.
Vector3 RailwayCrane::SlotOnCar(int n) const {
  return Vector3{0.0f, 0.0f, (static_cast<float>(n) - 1.0f) * kSlotSpacing};
}

Routine RailwayCrane::FixLater() {
  // Update raises CrateCount after it starts this routine, and the wait puts the reading of the
  // count behind that. The first crate therefore gets slot 0.
  co_await WaitForSeconds(kFixDelay);
  GameObject* crate = cargo.get();
  if (!crate || !craneContainer) co_return;
  crate->transform()->SetParent(craneContainer->transform(), true);
  // Side by side on the deck, in the order they came, so three stand as a neat row.
  crate->transform()->SetLocalPosition(SlotOnCar(CrateCount - 1));
  crate->transform()->SetLocalRotation(Quaternion::identity());
  if (auto* body = crate->GetComponent<Rigidbody>()) {
    body->useGravity = false;
    body->isKinematic = true;
  }
  cargo.reset();
}

void RailwayCrane::Update() {
  // The pad is polled while the button is visible, so both can work the crane under the same
  // conditions.
  if (CraneButton && CraneButton->activeInHierarchy() && !ControllerWaiting) StartCoroutine(PollController());

  // Without Pause, the crane would take back the crate it has just put down: it is still at the
  // inner end when the car fills, and at the outer end when the car empties.
  if (Load && CrateCount >= CrateCountMax) {
    Load = false;
    Pause = true;
  }
  if (!Load && CrateCount <= 0) {
    Load = true;
    Pause = true;
  }

  // A step may carry rot a little past either end and it is not clamped, hence comparisons by
  // range and not for equality.
  const bool inner = rot <= 0.0f, outer = rot >= rotMaxCrane;
  if ((inner || outer) && !Pause) {
    const std::vector<GameObject*> crates = GameObject::FindGameObjectsWithTag("trainCargo");
    if (Load && outer && !cargo) {
      // With room for three, a new crate is made while fewer than three exist; after that the
      // nearest free one is used again.
      GameObject* crate =
          static_cast<int>(crates.size()) < CrateCountMax && cargoTemplate
              ? world().Instantiate(cargoTemplate,
                                    craneHook ? craneHook->transform()->position() : transform()->position(),
                                    Quaternion::identity())
              : GetClosestCargo(crates);
      if (crate) Hook(*crate);
    } else if (Load && inner && cargo && Held(*cargo)) {
      // Release frees the body, so Held fails on the next frame and the crate is counted once,
      // although cargo stays set until FixLater clears it.
      Release();
      StartCoroutine(FixLater());
      ++CrateCount;
      TrainController::Score += 1.0f;
    } else if (!Load && inner && !cargo) {
      if (GameObject* crate = GetClosestCargo(crates)) {
        // Takes the crate off the car's container, so it does not stay a child of the car.
        if (crate->transform()->parent()) crate->transform()->SetParent(nullptr, true);
        Hook(*crate);
      }
    } else if (!Load && outer && cargo && Held(*cargo)) {
      Release();
      cargo.reset();
      --CrateCount;
      TrainController::Score += 1.0f;
    }
  }

  const float step = rotSpeedCrane * Time::deltaTime();
  if (craneRotateOut && rot < rotMaxCrane) {
    if (crane) crane->transform()->Rotate(Vector3::up(), step);
    // Cleared on the outward swing alone; swinging in leaves a mode change waiting.
    Pause = false;
    rot += step;
  } else if (!craneRotateOut && rot > 0.0f) {
    if (crane) crane->transform()->Rotate(Vector3::up(), -step);
    rot -= step;
  }
}

void RailwayCrane::OnGUI() {
  const bool cranePossible = Engine && Engine->GetSpeed() == 0 && train::TraitsOfCarSet(Engine->CarIndex).crane;
  if (!cranePossible) {
    SetActive(CraneButton, false);
    // On other lines the junction buttons are not brought back here.
    if (TraitsOfLine(world().scenes().activeSceneName()).JunctionButtonAfterCrane) {
      SetActive(ToggleTrackButton, true);
      SetActive(ToggleTrackButtonBack, true);
    }
  } else {
    SetActive(ToggleTrackButton, false);
    SetActive(ToggleTrackButtonBack, false);
    SetActive(CraneButton, true);
  }
}

}  // namespace fp
