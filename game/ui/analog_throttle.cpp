/*
 * Turns the two pad values into speed slider changes each frame, the throttle first, so the brake
 * reads the slider after the throttle has acted.
 */
#include "game/ui/analog_throttle.h"

#include <algorithm>
#include <cmath>

#include "game/menu/key_bindings.h"
#include "game/ui/gui_controller.h"
#include "platform/core/core.h"
#include "platform/input/input.h"

namespace fp {

void AnalogThrottle::Update() {
  Throttle = bindings::PadValue(bindings::Named("PadThrottle"));
  Brake = bindings::PadValue(bindings::Named("PadBrake"));
  GUIController* gui = Interface.get();
  Slider* slider = gui ? gui->SpeedSlider.get() : nullptr;
  if (!slider) return;
  if (Throttle > kDeadZone) {
    // Half-unit steps, as the slider's own speed steps are.
    const float target = std::round(Throttle * slider->maxValue * 2.0f) * 0.5f;
    // With a maxValue of 8, a pull of 0.52 gives 8.32, rounded to 8 and halved to 4.
    if (target != slider->value) slider->SetValue(target);
  }
  if (Brake > kDeadZone && slider->value != 0.0f) {
    const float step = Brake * kBrakeRate * Time::deltaTime();
    const float v = slider->value;
    // Stopping at zero keeps the brake from pushing the slider into the opposite direction.
    slider->SetValue(v > 0.0f ? std::max(0.0f, v - step) : std::min(0.0f, v + step));
  }
}

}  // namespace fp
