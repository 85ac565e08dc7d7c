// The "Resolution" row of both settings screens: the scale the 3D scene is drawn at
// ("RenderScale": "Auto", "100", "85", "75", "60", "50"). The button screen steps through the
// values on each press; the dropdown screen lists them. Either stores the choice at once and hands
// it to the renderer, which draws the next frame with it.
//
// The row sits below the screens' grid, outside their controller walk, whose positions are fixed;
// it answers the pointer and touches like every other control.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp {

// RenderScaleChooser: one per screen, with either a button label or a dropdown to fill.
class RenderScaleChooser : public Behaviour {
 public:
  FP_COMPONENT(RenderScaleChooser)
  Handle<Text> Label;        // the button screen's button text: "Resolution: Auto"
  Handle<Dropdown> Choices;  // the dropdown screen's list, one entry per value in the stored order

  // Fills the list, selects the stored value and labels.
  void Start() override;
  // The next value after the stored one (wrapping), stored and applied.
  void Step();
  // The value of a list entry, stored and applied; an entry outside the list changes nothing.
  void Choose(int index);
  // Shows the stored value in the player's language.
  void UpdateText();

 private:
  void Store(int index);
};

// How a value of "RenderScale" reads on the screens: "Auto" in the player's language, else "75 %".
std::string RenderScaleText(std::string_view value);

}  // namespace fp
