/*
 * Passes primary-button presses and releases from the input state to the picker, and gives the
 * picker callbacks that look up the main camera and the interface at the moment they are called.
 */
#include "app/pointer_bridge.h"

#include "platform/input/input_state.h"
#include "platform/physics/pointer_picker.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace fp::app {

PointerBridge::PointerBridge(World& world, InputState& input, PointerPicker& picker, UiSystem& ui)
    : input_(input), picker_(picker) {
  picker_.screenPointToRay = [](Vector2 p) -> std::optional<Ray> {
    if (Camera* cam = Camera::main()) return cam->ScreenPointToRay(p);
    return std::nullopt;
  };
  World* w = &world;
  (void)ui;
  picker_.pointerOverInterface = [w] { return UiSystem::PointerTaken(*w); };
}

void PointerBridge::BeginFrame() {
  // Button 0 is the mouse's primary button or any touch.
  if (input_.GetMouseButtonDown(0)) picker_.PointerDown(input_.mousePosition());
  // Tested separately from the press, so when both fall in one frame the picker gets down, then
  // up.
  if (input_.GetMouseButtonUp(0)) picker_.PointerUp(input_.mousePosition());
}

}  // namespace fp::app
