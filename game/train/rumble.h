// Rumble: what the train's jolts feel like in the player's hands. Crashes, buffer stops,
// couplings and rough track each shake the game controller by their own amount, scaled by the
// setting "Rumble" ("Off", "Low" or "Full"; Full when never set). Only the platform's input
// layer talks to the controller.
#pragma once

#include <string_view>

namespace fp {

// A jolt of the train the player can feel.
enum class Jolt { Crash, BufferStop, Coupling, RoughTrack };

namespace rumble {

inline constexpr std::string_view kSetting = "Rumble";

// The setting's scale: 0 for "Off", a gentle share for "Low", 1 for "Full" or anything else.
float Scale(std::string_view setting);
// The jolt's strength (0 to 1) and length before the setting scales it.
float Strength(Jolt jolt);
float Seconds(Jolt jolt);
// Shakes the controller for `jolt`, as strong as the stored setting allows.
void Feel(Jolt jolt);

// Adds the "rumble" section to the state dump: the setting and the last rumble asked for.
void Install();

}  // namespace rumble

}  // namespace fp
