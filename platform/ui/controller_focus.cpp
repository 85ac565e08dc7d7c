/*
 * Sums the steps of four input axes into one new focus and keeps no state, so an axis held past
 * half steps again at each call.
 */
#include "platform/ui/controller_focus.h"

#include <string_view>

#include "platform/input/input.h"

namespace fp::ui {

int StepControllerFocus(int focus, int last) {
  for (std::string_view axis : {"Vertical3", "Horizontal3", "Horizontal"}) {
    const float v = Input::GetAxis(axis);
    if (v > 0.5f) ++focus;
    if (v < -0.5f) --focus;
  }
  const float vertical = Input::GetAxis("Vertical");
  if (vertical > 0.5f) --focus;
  if (vertical < -0.5f) ++focus;
  // With last 3, a step forward from 3 gives 4 and so 0; the next step forward gives 1.
  return focus > last || focus < 1 ? 0 : focus;
}

}  // namespace fp::ui
