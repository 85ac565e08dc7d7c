// The input map: named buttons and axes ("Fire1", "Horizontal", "Mouse X") and the physical
// controls behind them.
//
// Default map (a standard game controller plus keyboard and pointer):
//   Fire1  A (south)          Fire2  B (east)          Fire3  X (west)       Fire4  Y (north)
//   Fire5  left shoulder      Fire6  right shoulder    Fire7  Back (select)  Fire8  Start
//   Fire9  left trigger pressed past half way             Fire10  right trigger pressed past half way
//   DPadUp, DPadDown, DPadLeft, DPadRight   the D-pad's arrows as buttons
//   MouseClick         primary pointer button; a touch presses it too
//   Horizontal         left stick X; Left/Right arrows          (right +1)
//   Vertical           left stick Y; Up/Down arrows             (up +1)
//   Vertical2          right stick Y                            (up +1)
//   Horizontal3        D-pad left/right                         (right +1)
//   Vertical3          D-pad up/down                            (down +1, so menus step down)
//   Mouse X, Mouse Y   pointer movement this frame, 0.1 per pixel (touch drags move the pointer)
//   Mouse ScrollWheel  wheel this frame, 0.1 per notch (away from the player +)
// The Fire buttons have no keyboard binding: the driving rules read the keys directly, and a
// keyboard binding would run the same command twice.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/keys.h"

namespace fp {

// One physical control that presses a named button.
struct ButtonBinding {
  enum class Source { Key, MouseButton, Primary, ControllerButton, ControllerAxis };
  Source From = Source::Key;
  KeyCode Key = KeyCode::None;
  int MouseButton = 0;
  fp::ControllerButton Button = fp::ControllerButton::A;
  fp::ControllerAxis Axis = fp::ControllerAxis::TriggerLeft;
  float Threshold = 0.5f;  // an axis counts as pressed beyond this (negative: below it)

  static ButtonBinding OnKey(KeyCode k);
  static ButtonBinding OnMouse(int button);
  // The primary pointer button or any touch.
  static ButtonBinding OnPrimary();
  static ButtonBinding OnController(fp::ControllerButton b);
  static ButtonBinding OnControllerAxis(fp::ControllerAxis a, float threshold);
};

// One physical control that moves a named axis.
struct AxisBinding {
  enum class Source { Keys, ControllerButtons, ControllerAxis, PointerX, PointerY, Wheel };
  Source From = Source::Keys;
  KeyCode NegativeKey = KeyCode::None, PositiveKey = KeyCode::None;
  fp::ControllerButton NegativeButton = fp::ControllerButton::DPadLeft;
  fp::ControllerButton PositiveButton = fp::ControllerButton::DPadRight;
  fp::ControllerAxis Axis = fp::ControllerAxis::LeftX;
  float Scale = 1.0f;      // multiplies the raw value (negative flips it)
  float DeadZone = 0.15f;  // stick values closer to 0 than this read 0

  static AxisBinding OnKeys(KeyCode negative, KeyCode positive);
  static AxisBinding OnControllerButtons(fp::ControllerButton negative, fp::ControllerButton positive);
  static AxisBinding OnControllerAxis(fp::ControllerAxis a, float scale = 1.0f);
  static AxisBinding OnPointerX(float scale);
  static AxisBinding OnPointerY(float scale);
  static AxisBinding OnWheel(float scale);
};

// InputMap: names to bindings. Names compare exactly, as the game rules spell them.
class InputMap {
 public:
  // The map described at the top of this file.
  static InputMap Default();

  // Adds a binding to a named button, creating the name.
  void AddButton(std::string name, ButtonBinding binding);
  // Adds a binding to a named axis, creating the name.
  void AddAxis(std::string name, AxisBinding binding);
  // The bindings of a name, or null when the map has no such name.
  const std::vector<ButtonBinding>* Button(std::string_view name) const;
  const std::vector<AxisBinding>* Axis(std::string_view name) const;
  // Every button name, sorted.
  std::vector<std::string> ButtonNames() const;
  // Every axis name, sorted.
  std::vector<std::string> AxisNames() const;

 private:
  std::map<std::string, std::vector<ButtonBinding>, std::less<>> buttons_;
  std::map<std::string, std::vector<AxisBinding>, std::less<>> axes_;
};

}  // namespace fp
