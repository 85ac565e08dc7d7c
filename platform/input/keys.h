// Names of keys and game-controller controls, as input scripts and the input map spell them.
//
// Controller controls follow the standard game-controller layout (the one SDL's GameController
// API presents for every pad it knows): face buttons by position, A at the bottom (south),
// B right (east), X left (west), Y top (north).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace fp {

// Buttons of a standard game controller.
enum class ControllerButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

// Axes of a standard game controller. Sticks read -1..1 with right and up positive (the SDL feed
// flips the sticks' vertical axes to match); triggers read 0..1.
enum class ControllerAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// The key's script name ("Space", "LeftControl", "A", "UpArrow"); "None" for None.
std::string_view KeyName(KeyCode key);
// The key for a name, ignoring case; also takes a few common aliases ("Up", "Ctrl", "Esc", "Enter").
std::optional<KeyCode> ParseKeyName(std::string_view name);

// The button's name ("A", "LeftShoulder", "DPadUp").
std::string_view ControllerButtonName(ControllerButton button);
// The button for a name, ignoring case.
std::optional<ControllerButton> ParseControllerButtonName(std::string_view name);
// The axis's name ("LeftX", "TriggerRight").
std::string_view ControllerAxisName(ControllerAxis axis);

// Lower-case copy, ASCII only (names here are ASCII).
std::string AsciiLower(std::string_view text);

}  // namespace fp
