// Where coupling reaches into the shunting yard's per-car controllers, which are built after
// it. Empty hooks answer "none": a car set then has no shunting cars, and nothing is coupled
// to the train through them.
#pragma once

#include <functional>
#include <vector>

namespace fp {

class Component;
class GameObject;

// The shunting yard's car controllers, as the consist sees them.
struct ShuntingSeam {
  // The shunting controllers on an object and its children (inactive ones too).
  std::function<std::vector<Component*>(GameObject& root)> ControllersIn;
  // The controller's car is coupled straight to the engine, at either end.
  std::function<bool(const Component& controller)> IsCoupledToTrain;
  // Lets the controller's car go from the train at both ends (a crash threw it loose).
  std::function<void(Component& controller)> ReleaseFromTrain;

  // The process-wide hooks.
  static ShuntingSeam& Get();
  // Empties every hook.
  static void Reset();
};

}  // namespace fp
