// Your own keys: the keyboard keys and controller buttons of the driving interface a player may
// bind anew. Each action keeps its bindings under "Binding" + its name as the names of its keys
// or buttons, separated by spaces ("BindingHorn" = "H"); without that key it has the game's own
// (two for the actions the game gives two or more keys). A key or button already bound to
// another action is refused by that action's name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fp::bindings {

// Which hand the action is in.
enum class Device { Keyboard, Controller };

// One bindable action.
struct Action {
  std::string_view name;                     // its name in the stored key and on the screens
  Device device;
  std::array<std::string_view, 4> defaults;  // the game's own keys (key names) or buttons ("Fire3")
};

// The driving interface's actions, keyboard first, in the order the driving keys are checked.
inline constexpr std::array<Action, 16> kActions{{
    {"Menu", Device::Keyboard, {"Escape", "M"}},
    {"StopStart", Device::Keyboard, {"Space", "Escape"}},
    {"Horn", Device::Keyboard, {"LeftControl", "RightControl"}},
    {"SlowerTwice", Device::Keyboard, {"A"}},
    {"FasterTwice", Device::Keyboard, {"D"}},
    {"NextEngine", Device::Keyboard, {"UpArrow", "W", "S", "DownArrow"}},
    {"Bell", Device::Keyboard, {"B"}},
    {"NextCars", Device::Keyboard, {"C"}},
    {"PadNextEngine", Device::Controller, {"Fire1"}},
    {"PadNextCars", Device::Controller, {"Fire2"}},
    {"PadHorn", Device::Controller, {"Fire3"}},
    {"PadBell", Device::Controller, {"Fire4"}},
    {"PadSlower", Device::Controller, {"Fire5"}},
    {"PadFaster", Device::Controller, {"Fire6"}},
    {"PadMenu", Device::Controller, {"Fire7"}},
    {"PadBrake", Device::Controller, {"Fire9"}},
}};

// The controller buttons a pad action may take.
inline constexpr std::array<std::string_view, 9> kPadButtons{"Fire1", "Fire2", "Fire3", "Fire4", "Fire5",
                                                             "Fire6", "Fire7", "Fire8", "Fire9"};

// The stored key of an action.
std::string StoredKey(const Action& action);
// The action's keys or buttons now: the stored ones when they are good, else the game's own.
std::vector<std::string> Current(const Action& action);
// Whether the action's binding is the game's own.
bool IsDefault(const Action& action);
// "LeftControl, RightControl".
std::string Describe(const Action& action);
// Binds `input` (a key name or a button) alone to `action` and stores it; returns "" or why
// not ("H is already Horn").
std::string Bind(const Action& action, std::string_view input);
// Every action back to the game's own keys.
void Reset();
// The --help text that names the stored keys.
std::string HelpText();

}  // namespace fp::bindings
