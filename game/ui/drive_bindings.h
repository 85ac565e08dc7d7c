// What the keyboard and the game controller do while driving: the commands of the driving
// interface, the keyboard lines and the controller rows.
//
// The keyboard is checked once a frame, on the frame a key goes down: the first line whose key
// went down acts and ends the check, except lines marked to let the check go on (Escape leaves
// for the menu and still brakes or restarts on the next line). The controller is polled every
// tenth of a second; a held button counts at every poll, so it repeats, and every row whose
// button is held acts.
#pragma once

#include <array>
#include <string_view>

#include "platform/input/input.h"

namespace fp {

// One thing the driving interface can be told to do.
enum class DriveCommand {
  None,           // unbound
  BackToMenu,     // leave for the menu
  StopOrStart,    // stop the train, or restart it from a standstill
  PlayHorn,       // horn
  PlayBell,       // bell
  StepDownTwice,  // one full speed unit down, slider follows
  StepUpTwice,    // one full speed unit up, slider follows
  StepDown,       // half a unit down, slider follows
  StepUp,         // half a unit up, slider follows
  ChangeEngine,   // next engine
  ChangeCars,     // next car set
  Breaks,         // the brake button
  ChangeCamera,   // next camera
  ToggleWeather,  // next weather
  ToggleLights,   // lamps on or off
};

// One line of the keyboard check.
struct KeyLine {
  std::array<KeyCode, 4> keys;  // any of these (None fills the rest)
  DriveCommand command;
  bool endsCheck;  // later lines are not looked at once this one acted
};

// The keyboard lines in the order they are checked.
inline constexpr std::array<KeyLine, 9> kKeyLines{{
    {{KeyCode::Escape}, DriveCommand::BackToMenu, false},
    {{KeyCode::Space, KeyCode::Escape}, DriveCommand::StopOrStart, true},
    {{KeyCode::M}, DriveCommand::BackToMenu, true},
    {{KeyCode::LeftControl, KeyCode::RightControl}, DriveCommand::PlayHorn, true},
    {{KeyCode::A}, DriveCommand::StepDownTwice, true},
    {{KeyCode::D}, DriveCommand::StepUpTwice, true},
    {{KeyCode::UpArrow, KeyCode::W, KeyCode::S, KeyCode::DownArrow}, DriveCommand::ChangeEngine, true},
    {{KeyCode::B}, DriveCommand::PlayBell, true},
    {{KeyCode::C}, DriveCommand::ChangeCars, true},
}};
// What a key on none of the lines does.
inline constexpr KeyLine kNoKeyLine{{}, DriveCommand::None, true};

// One row of the controller poll: while its button is held, its command runs.
struct ControllerRow {
  std::string_view input;  // a named button of the input map
  DriveCommand command;
};

// The controller rows in the order they are tried; the last is the eighth button, which has no
// binding.
inline constexpr std::array<ControllerRow, 12> kControllerRows{{
    {"Fire1", DriveCommand::ChangeEngine},
    {"Fire2", DriveCommand::ChangeCars},
    {"Fire3", DriveCommand::PlayHorn},
    {"Fire4", DriveCommand::PlayBell},
    {"Fire5", DriveCommand::StepDown},
    {"Fire6", DriveCommand::StepUp},
    {"Fire7", DriveCommand::BackToMenu},
    {"Fire9", DriveCommand::Breaks},
    {"DPadDown", DriveCommand::ChangeCamera},
    {"DPadUp", DriveCommand::ToggleWeather},
    {"DPadLeft", DriveCommand::ToggleLights},
    {"Fire8", DriveCommand::None},
}};

// The player's bindings (game/menu/key_bindings.h) by line and row: a line's action, and a row's
// action for the rows a player may bind (empty for the others).
inline constexpr std::array<std::string_view, kKeyLines.size()> kKeyLineActions{
    "Menu", "StopStart", "Menu", "Horn", "SlowerTwice", "FasterTwice", "NextEngine", "Bell", "NextCars"};
inline constexpr std::array<std::string_view, kControllerRows.size()> kRowActions{
    "PadNextEngine", "PadNextCars", "PadHorn",   "PadBell",    "PadSlower", "PadFaster",
    "PadMenu",       "PadBrake",    "PadCamera", "PadWeather", "PadLights"};

// The keys of every line and the input of every row, as the player has bound them. An action
// bound anew takes its keys to its first line; its other lines are left without keys.
struct DriveInputs {
  std::array<std::array<KeyCode, 4>, kKeyLines.size()> keys;
  std::array<std::string_view, kControllerRows.size()> inputs;
};
DriveInputs BoundDriveInputs();

// The first keyboard line, from line `from` on, one of whose keys went down this frame; the
// no-key line when none did. `index` receives the line's position (kKeyLines.size() for none).
const KeyLine& KeyLineDown(const DriveInputs& bound, std::size_t from, std::size_t& index);

}  // namespace fp
