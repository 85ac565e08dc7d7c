/*
 * Switches the second engine of a double-headed train on and off. Both buttons run
 * ToggleDoubleEngine, which shows the object found by SelectedDoubleEngine or hides them all.
 * Update checks the result against the roster index each frame, so a change of engine switches the
 * second one off, and it decides whether the buttons show. On an opposite train Update copies the
 * master controller's state instead and leaves the buttons alone.
 */
#include "game/consist/double_engine_controller.h"

#include <string>

#include "game/train/train_controller.h"
#include "platform/core/log.h"

namespace fp {

namespace {
constexpr const char* kPlaceholderTag = "Blank";
}

GameObject* DoubleEngineController::SelectedDoubleEngine() const {
  if (!trainController) return nullptr;
  const int index = trainController->SelectedEngine;
  if (index < 0 || static_cast<size_t>(index) >= DoubleEngines.size()) return nullptr;
  return DoubleEngines[static_cast<size_t>(index)].get();
}

void DoubleEngineController::Start() {
  TurnOffDoubleEngine();
  for (const Handle<Button>* button : {&DoubleEngineButton, &NewDoubleEngineButton})
    if (*button) (*button)->onClick.Add([this] { ToggleDoubleEngine(); }, this);
}

void DoubleEngineController::ToggleDoubleEngine() {
  if (DoubleEngineEnabled)
    TurnOffDoubleEngine();
  else
    TurnOnDoubleEngine();
}

void DoubleEngineController::TurnOnDoubleEngine() {
  DoubleEngineEnabled = true;
  // Hides the whole list first, so that an object shown for an earlier roster index does not stay
  // beside the new one.
  for (auto& engine : DoubleEngines)
    if (engine) engine->SetActive(false);
  GameObject* selected = SelectedDoubleEngine();
  // A missing object is no more a second engine than a placeholder is.
  if (!selected || selected->CompareTag(kPlaceholderTag)) {
    // The flag was raised above; this lowers it again, so a placeholder never counts as a running
    // second engine.
    TurnOffDoubleEngine();
    return;
  }
  selected->SetActive(true);
  ActiveDoubleEngine = selected->GetComponentInChildren<SplineFollower>();
}

void DoubleEngineController::TurnOffDoubleEngine() {
  DoubleEngineEnabled = false;
  for (auto& engine : DoubleEngines)
    if (engine) engine->SetActive(false);
}

void DoubleEngineController::ShowButtons(bool shown) {
  for (const Handle<Button>* button : {&DoubleEngineButton, &NewDoubleEngineButton})
    if (*button && (*button)->gameObject()->activeSelf() != shown) (*button)->gameObject()->SetActive(shown);
}

void DoubleEngineController::Update() {
  if (!trainController) {
    if (!warnedMissing_) Log::Warning("DoubleEngineController found null trainController");
    warnedMissing_ = true;
    return;
  }
  // Runs the switch every frame, so a new roster index on this train is picked up without a button
  // press. With no master the present state stays.
  if (trainController->IsOppositeTrain) {
    if (!MasterDoubleEngineController) return;
    if (MasterDoubleEngineController->DoubleEngineEnabled)
      TurnOnDoubleEngine();
    else
      TurnOffDoubleEngine();
    return;
  }

  GameObject* selected = SelectedDoubleEngine();
  if (!selected) {
    // The buttons keep their state: there is nothing to say about an engine we cannot see.
    if (!warnedMissing_)
      Log::Warning("DoubleEngineController found null DoubleEngines[" +
                   std::to_string(trainController->SelectedEngine) + "]");
    warnedMissing_ = true;
    if (DoubleEngineEnabled) TurnOffDoubleEngine();
    return;
  }
  warnedMissing_ = false;
  // TurnOnDoubleEngine shows one object, so after a change of SelectedEngine the newly selected
  // one is still inactive. Switching off here also hides the old one.
  if (!selected->activeInHierarchy()) TurnOffDoubleEngine();

  const bool passenger = trainController->IsPassengerTrain();
  if (!selected->CompareTag(kPlaceholderTag)) {
    // A standing passenger train needs the space for its door buttons.
    ShowButtons(trainController->CurrentSpeed != 0.0f || !passenger);
  } else if (passenger) {
    ShowButtons(false);
  }
}

}  // namespace fp
