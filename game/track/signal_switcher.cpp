#include "game/track/signal_switcher.h"

#include "platform/core/transform.h"
#include "platform/math/random.h"

namespace fp {

namespace {

constexpr float kNearTrain = 10.0f;
constexpr int kWaitSeconds = 20;

bool Within(const Handle<GameObject>& train, const Vector3& at) {
  // A train switched off for the level (opposing traffic off) stands nowhere.
  if (!train || !train->activeInHierarchy()) return false;
  const Vector3 d = train->transform()->position() - at;
  return d.x * d.x + d.y * d.y + d.z * d.z < kNearTrain * kNearTrain;
}

void SetActive(const Handle<GameObject>& go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace

void SignalWatch::NewWaitTime() { waitTime = Random::Shared().Range(minWait, maxWait); }

void SignalWatch::Start() {
  minWait = maxWait = waitTime = kWaitSeconds;
  if (!Train)
    if (GameObject* player = GameObject::FindWithTag("Player")) Train = player;
}

void SignalWatch::Update() {
  const Vector3 here = transform()->position();
  if (Within(SecondTrain, here)) Switch = true;
  if (Within(Train, here))
    Switch = true;
  else if (!Switch)
    return;
  ShowRed();
  ++redGeneration_;
  StartCoroutine(SwitchBackGreen());
  Switch = false;
}

Routine SignalWatch::SwitchBackGreen() {
  const float wait = static_cast<float>(waitTime);
  const uint64_t generation = redGeneration_;
  co_await WaitForSeconds(wait);
  // Only the wait that began in the last frame a train was close may show green: an older one
  // ending while a train still stands at the signal would flash it green under the train.
  if (generation == redGeneration_) ShowGreen();
}

// ---------------------------------------------------------------------------------------------

void SignalSwitcher::Start() {
  SignalWatch::Start();
  ShowGreen();
}

bool SignalSwitcher::isRed() const { return SignalRed && SignalRed->activeSelf(); }

void SignalSwitcher::ShowRed() {
  SetActive(SignalGreen, false);
  SetActive(SignalRed, true);
}

void SignalSwitcher::ShowGreen() {
  SetActive(SignalGreen, true);
  SetActive(SignalRed, false);
}

// ---------------------------------------------------------------------------------------------

bool SignalSwitcherNew::isRed() const { return RedLight && RedLight->activeSelf(); }

void SignalSwitcherNew::ShowRed() {
  for (const auto& aspect : Signals) SetActive(aspect, false);
  SetActive(RedLight, true);
}

void SignalSwitcherNew::ShowGreen() {
  for (const auto& aspect : Signals) SetActive(aspect, false);
  SetActive(GreenLight, true);
}

}  // namespace fp
