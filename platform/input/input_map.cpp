/*
 * Builds the table that ties named buttons and axes to physical controls, and answers lookups in
 * it. Each `On...` function makes a binding for one kind of control, and AddButton and AddAxis
 * append bindings to the list kept under a name, so one name can have several controls. Default
 * fills a map this way. Button and Axis hand back pointers into the map's own storage, so a result
 * must not outlive the map it came from.
 */
#include "platform/input/input_map.h"

namespace fp {

// Starts from the struct's defaults and sets just the source and the field that goes with it. The
// rest keep their defaults (Axis still reads TriggerLeft here), so From must be checked before
// another field means anything.
ButtonBinding ButtonBinding::OnKey(KeyCode k) {
  ButtonBinding b;
  b.From = Source::Key;
  b.Key = k;
  return b;
}
ButtonBinding ButtonBinding::OnMouse(int button) {
  ButtonBinding b;
  b.From = Source::MouseButton;
  b.MouseButton = button;
  return b;
}
ButtonBinding ButtonBinding::OnPrimary() {
  ButtonBinding b;
  b.From = Source::Primary;
  return b;
}
ButtonBinding ButtonBinding::OnController(fp::ControllerButton button) {
  ButtonBinding b;
  b.From = Source::ControllerButton;
  b.Button = button;
  return b;
}
ButtonBinding ButtonBinding::OnControllerAxis(fp::ControllerAxis a, float threshold) {
  ButtonBinding b;
  b.From = Source::ControllerAxis;
  b.Axis = a;
  b.Threshold = threshold;
  return b;
}

// Argument order fixes the sign: the first key pulls the axis toward negative, the second toward
// positive.
AxisBinding AxisBinding::OnKeys(KeyCode negative, KeyCode positive) {
  AxisBinding b;
  b.From = Source::Keys;
  b.NegativeKey = negative;
  b.PositiveKey = positive;
  return b;
}
AxisBinding AxisBinding::OnControllerButtons(fp::ControllerButton negative, fp::ControllerButton positive) {
  AxisBinding b;
  b.From = Source::ControllerButtons;
  b.NegativeButton = negative;
  b.PositiveButton = positive;
  return b;
}
AxisBinding AxisBinding::OnControllerAxis(fp::ControllerAxis a, float scale) {
  AxisBinding b;
  b.From = Source::ControllerAxis;
  b.Axis = a;
  b.Scale = scale;
  return b;
}
AxisBinding AxisBinding::OnPointerX(float scale) {
  AxisBinding b;
  b.From = Source::PointerX;
  b.Scale = scale;
  return b;
}
AxisBinding AxisBinding::OnPointerY(float scale) {
  AxisBinding b;
  b.From = Source::PointerY;
  b.Scale = scale;
  return b;
}
AxisBinding AxisBinding::OnWheel(float scale) {
  AxisBinding b;
  b.From = Source::Wheel;
  b.Scale = scale;
  return b;
}

InputMap InputMap::Default() {
  using CB = ControllerButton;
  using CA = ControllerAxis;
  InputMap m;
  // Face buttons first, then shoulders, then the small buttons; Fire9 is the brake, which
  // wants a trigger under the finger.
  const CB fire[] = {CB::A, CB::B, CB::X, CB::Y, CB::LeftShoulder, CB::RightShoulder, CB::Back, CB::Start};
  // Index 0 becomes "Fire1" (A) and index 7 "Fire8" (Start); the bound of 8 must match the length
  // of the array above.
  for (int i = 0; i < 8; ++i) m.AddButton("Fire" + std::to_string(i + 1), ButtonBinding::OnController(fire[i]));
  m.AddButton("Fire9", ButtonBinding::OnControllerAxis(CA::TriggerLeft, 0.5f));
  m.AddButton("Fire10", ButtonBinding::OnControllerAxis(CA::TriggerRight, 0.5f));
  // The D-pad's arrows one by one, so that a player may give each its own action.
  m.AddButton("DPadUp", ButtonBinding::OnController(CB::DPadUp));
  m.AddButton("DPadDown", ButtonBinding::OnController(CB::DPadDown));
  m.AddButton("DPadLeft", ButtonBinding::OnController(CB::DPadLeft));
  m.AddButton("DPadRight", ButtonBinding::OnController(CB::DPadRight));
  m.AddButton("MouseClick", ButtonBinding::OnPrimary());

  m.AddAxis("Horizontal", AxisBinding::OnControllerAxis(CA::LeftX));
  // A second binding under the same name joins the stick instead of replacing it.
  m.AddAxis("Horizontal", AxisBinding::OnKeys(KeyCode::LeftArrow, KeyCode::RightArrow));
  m.AddAxis("Vertical", AxisBinding::OnControllerAxis(CA::LeftY));
  m.AddAxis("Vertical", AxisBinding::OnKeys(KeyCode::DownArrow, KeyCode::UpArrow));
  m.AddAxis("Vertical2", AxisBinding::OnControllerAxis(CA::RightY));
  m.AddAxis("Horizontal3", AxisBinding::OnControllerButtons(CB::DPadLeft, CB::DPadRight));
  m.AddAxis("Vertical3", AxisBinding::OnControllerButtons(CB::DPadUp, CB::DPadDown));
  m.AddAxis("Mouse X", AxisBinding::OnPointerX(0.1f));
  m.AddAxis("Mouse Y", AxisBinding::OnPointerY(0.1f));
  m.AddAxis("Mouse ScrollWheel", AxisBinding::OnWheel(0.1f));
  // The triggers as throttle and brake, 0 released to 1 pulled.
  m.AddAxis("Throttle", AxisBinding::OnControllerAxis(CA::TriggerRight));
  m.AddAxis("Brake", AxisBinding::OnControllerAxis(CA::TriggerLeft));
  return m;
}

void InputMap::AddButton(std::string name, ButtonBinding binding) { buttons_[std::move(name)].push_back(binding); }
void InputMap::AddAxis(std::string name, AxisBinding binding) { axes_[std::move(name)].push_back(binding); }

// The map's std::less<> lets find take the string_view without building a string. The pointer
// survives adding other names, since std::map does not move its nodes, but adding to this same
// name may move the bindings inside the vector.
const std::vector<ButtonBinding>* InputMap::Button(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}
const std::vector<AxisBinding>* InputMap::Axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}
// The order is that of text, not of numbers: "Fire10" comes between "Fire1" and "Fire2".
std::vector<std::string> InputMap::ButtonNames() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : buttons_) out.push_back(name);
  return out;
}
std::vector<std::string> InputMap::AxisNames() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : axes_) out.push_back(name);
  return out;
}

}  // namespace fp
