// Hands the primary pointer's presses and releases of each frame to the 3D pointer picker, so
// that objects with colliders hear about them before the frame's Update.
#pragma once

#include "platform/core/world.h"

namespace fp {
class InputState;
class PointerPicker;
class UiSystem;
}  // namespace fp

namespace fp::app {

class PointerBridge : public Subsystem {
 public:
  PointerBridge(World& world, InputState& input, PointerPicker& picker, UiSystem& ui);
  // After the input state has taken this frame's events.
  int SubsystemOrder() const override { return -90; }
  void BeginFrame() override;

 private:
  InputState& input_;
  PointerPicker& picker_;
};

}  // namespace fp::app
