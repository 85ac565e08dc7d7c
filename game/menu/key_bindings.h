// Your own keys: the keyboard keys and controller controls of the driving interface, the editor
// and the program a player may bind anew. Each action keeps its bindings under "Binding" + its
// name as the names of its keys or controls, separated by spaces ("BindingHorn" = "H"); without
// that key it has the game's own (two or more for the actions the game gives more than one). A
// key or control already bound to another action that can be in use at the same time is refused
// by that action's name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace fp::bindings {

// Which hand the action is in.
enum class Device { Keyboard, Controller };

// Where the action is in use: one key may do one thing while driving, another in the editor and
// another in photo mode (which holds the ride); the program's own keys work everywhere, so they
// share a key with nothing.
enum class Scope { Driving, Editor, Photo, Program };

// One bindable action.
struct Action {
  std::string_view name;  // its name in the stored key and on the screens
  Device device;
  Scope scope;
  int page;                                  // the Controls panel's page that lists it
  std::array<std::string_view, 4> defaults;  // the game's own keys (key names) or controls ("Fire3")
};

// Every action. The first sixteen are the driving interface's keys and buttons in the order its
// key lines and controller rows name them; the editor's pan keys are held, every other key acts
// on the frame it goes down.
inline constexpr std::array<Action, 48> kActions{{
    {"Menu", Device::Keyboard, Scope::Driving, 0, {"Escape", "M"}},
    {"StopStart", Device::Keyboard, Scope::Driving, 0, {"Space", "Escape"}},
    {"Horn", Device::Keyboard, Scope::Driving, 0, {"LeftControl", "RightControl"}},
    {"SlowerTwice", Device::Keyboard, Scope::Driving, 0, {"A"}},
    {"FasterTwice", Device::Keyboard, Scope::Driving, 0, {"D"}},
    {"NextEngine", Device::Keyboard, Scope::Driving, 0, {"UpArrow", "W", "S", "DownArrow"}},
    {"Bell", Device::Keyboard, Scope::Driving, 0, {"B"}},
    {"NextCars", Device::Keyboard, Scope::Driving, 0, {"C"}},
    {"PadNextEngine", Device::Controller, Scope::Driving, 0, {"Fire1"}},
    {"PadNextCars", Device::Controller, Scope::Driving, 0, {"Fire2"}},
    {"PadHorn", Device::Controller, Scope::Driving, 0, {"Fire3"}},
    {"PadBell", Device::Controller, Scope::Driving, 0, {"Fire4"}},
    {"PadSlower", Device::Controller, Scope::Driving, 0, {"Fire5"}},
    {"PadFaster", Device::Controller, Scope::Driving, 0, {"Fire6"}},
    {"PadMenu", Device::Controller, Scope::Driving, 0, {"Fire7"}},
    {"PadBrake", Device::Controller, Scope::Driving, 0, {"Fire9"}},
    {"Photo", Device::Keyboard, Scope::Driving, 1, {"P"}},
    {"EngineInfo", Device::Keyboard, Scope::Driving, 1, {"I"}},
    {"DayNight", Device::Keyboard, Scope::Driving, 1, {"N"}},
    {"SaySpeed", Device::Keyboard, Scope::Driving, 1, {"V"}},
    {"Help", Device::Keyboard, Scope::Driving, 1, {"F1"}},
    {"CabLeft", Device::Keyboard, Scope::Driving, 1, {"LeftArrow"}},
    {"CabRight", Device::Keyboard, Scope::Driving, 1, {"RightArrow"}},
    {"PadCamera", Device::Controller, Scope::Driving, 1, {"DPadDown"}},
    {"PadWeather", Device::Controller, Scope::Driving, 1, {"DPadUp"}},
    {"PadLights", Device::Controller, Scope::Driving, 1, {"DPadLeft"}},
    {"PadCrane", Device::Controller, Scope::Driving, 1, {"DPadRight"}},
    {"PadThrottle", Device::Controller, Scope::Driving, 1, {"Fire10"}},
    {"EditorLeft", Device::Keyboard, Scope::Editor, 2, {"LeftArrow", "A"}},
    {"EditorRight", Device::Keyboard, Scope::Editor, 2, {"RightArrow", "D"}},
    {"EditorUp", Device::Keyboard, Scope::Editor, 2, {"UpArrow", "W"}},
    {"EditorDown", Device::Keyboard, Scope::Editor, 2, {"DownArrow", "S"}},
    {"EditorUndo", Device::Keyboard, Scope::Editor, 2, {"Z"}},
    {"EditorDelete", Device::Keyboard, Scope::Editor, 2, {"Delete", "Backspace"}},
    {"EditorLeave", Device::Keyboard, Scope::Editor, 2, {"Escape"}},
    {"PhotoForward", Device::Keyboard, Scope::Photo, 3, {"W", "UpArrow"}},
    {"PhotoBack", Device::Keyboard, Scope::Photo, 3, {"S", "DownArrow"}},
    {"PhotoLeft", Device::Keyboard, Scope::Photo, 3, {"A", "LeftArrow"}},
    {"PhotoRight", Device::Keyboard, Scope::Photo, 3, {"D", "RightArrow"}},
    {"PhotoUp", Device::Keyboard, Scope::Photo, 3, {"E"}},
    {"PhotoDown", Device::Keyboard, Scope::Photo, 3, {"Q"}},
    {"PhotoNearer", Device::Keyboard, Scope::Photo, 3, {"Z"}},
    {"PhotoFarther", Device::Keyboard, Scope::Photo, 3, {"X"}},
    {"PhotoTake", Device::Keyboard, Scope::Photo, 3, {"Return"}},
    {"PhotoLeave", Device::Keyboard, Scope::Photo, 3, {"Escape"}},
    {"Fullscreen", Device::Keyboard, Scope::Program, 2, {"F11"}},
    {"Screenshot", Device::Keyboard, Scope::Program, 2, {"F12"}},
    {"FrameCounter", Device::Keyboard, Scope::Program, 2, {"F3"}},
}};

// The Controls panel's pages, by their text keys. A page lists its driving and editor keys on the
// left, the controller's and the program's on the right.
inline constexpr std::array<std::string_view, 4> kPages{"Controls.PageDriving", "Controls.PageMore",
                                                        "Controls.PageEditor", "Controls.PagePhoto"};

// The controller controls a pad action may take: the input map's buttons, Fire9 and Fire10 the
// left and right triggers pulled past half way.
inline constexpr std::array<std::string_view, 14> kPadButtons{"Fire1",  "Fire2",    "Fire3",    "Fire4",    "Fire5",
                                                              "Fire6",  "Fire7",    "Fire8",    "Fire9",    "Fire10",
                                                              "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};

// The action of this name; null for none.
const Action* Find(std::string_view name);
// The stored key of an action.
std::string StoredKey(const Action& action);
// The action's keys or controls now: the stored ones when they are good, else the game's own.
std::vector<std::string> Current(const Action& action);
// Whether the action's binding is the game's own.
bool IsDefault(const Action& action);
// "LeftControl, RightControl".
std::string Describe(const Action& action);
// Binds `input` (a key name or a control) alone to `action` and stores it; returns "" or why
// not ("H is already Horn").
std::string Bind(const Action& action, std::string_view input);
// Every action back to the game's own keys.
void Reset();
// The --help text that names the stored keys.
std::string HelpText();

// The keyboard action's keys as key codes.
const std::vector<KeyCode>& Keys(const Action& action);
// Whether one of the keyboard action's keys went down this frame / is held.
bool KeyDown(const Action& action);
bool KeyHeld(const Action& action);
// How far the pad action's control is pressed, 0..1: a trigger as far as it is pulled, a button
// 1 while held.
float PadValue(const Action& action);
// The action of this name; a name the table does not have is a fault in the caller.
const Action& Named(std::string_view name);

}  // namespace fp::bindings
