// The driver aids setting ("DriverAids", "True" when absent: a new player gets the help) and the
// toggle both settings screens show for it in their top bar.
//
// The toggle sits outside the screens' controller walk, whose positions are fixed; it answers
// the pointer and touches like every other button.
#pragma once

#include <string_view>

#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp {

namespace settings {
inline constexpr std::string_view kDriverAids = "DriverAids";
// True unless the store holds "False".
bool DriverAids();
}  // namespace settings

// DriverAidsToggle: steps the setting on a press, saves at once and shows the state.
class DriverAidsToggle : public Behaviour {
 public:
  FP_COMPONENT(DriverAidsToggle)
  Handle<Text> Label;  // shows "Options.DriverAidsOn" or "Options.DriverAidsOff"

  void Start() override;
  // Turns the aids on or off and stores it.
  void Toggle();
  // Shows the current state in the player's language.
  void UpdateText();
};

}  // namespace fp
