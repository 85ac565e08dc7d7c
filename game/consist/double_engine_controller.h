// DoubleEngineController: the second engine of a double-headed train, switched on and off by
// its buttons. The scene holds one second-engine object per roster index (a placeholder tagged
// "Blank" where an engine has none); each carries its own CartSpacer that keeps it behind the
// first engine. An opposite train's controller mirrors the player's.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"
#include "platform/ui/controls.h"

namespace fp {

class TrainController;

class DoubleEngineController : public Component {
 public:
  FP_COMPONENT(DoubleEngineController)

  Handle<TrainController> trainController;                      // the train it belongs to
  bool DoubleEngineEnabled = false;                             // the second engine runs
  std::vector<Handle<GameObject>> DoubleEngines;                // second-engine object by roster index
  Handle<SplineFollower> ActiveDoubleEngine;                    // follower of the second engine shown
  Handle<Button> DoubleEngineButton;                            // second-engine button of the old interface
  Handle<Button> NewDoubleEngineButton;                         // second-engine button of the new interface
  Handle<DoubleEngineController> MasterDoubleEngineController;  // the player's, for an opposite train

  // The buttons' handler: switches the second engine off when on, on when off.
  void ToggleDoubleEngine();
  // Shows the second engine of the selected roster index (none for a placeholder).
  void TurnOnDoubleEngine();
  // Hides every second engine.
  void TurnOffDoubleEngine();
  // The second-engine object of the selected roster index, or nullptr.
  GameObject* SelectedDoubleEngine() const;

  void Start() override;
  void Update() override;

 private:
  void ShowButtons(bool shown);
  bool warnedMissing_ = false;
};

}  // namespace fp
