#include "game/train/rumble.h"

#include <array>
#include <string>

#include "platform/core/state_sections.h"
#include "platform/input/input.h"
#include "platform/input/input_state.h"
#include "platform/prefs/prefs.h"

namespace fp::rumble {

namespace {

struct JoltFeel {
  float strength, seconds;
};

// By Jolt: a crash throws the whole train, a buffer stop stops it dead, a coupling is a knock,
// rough track a short shiver that repeats while it lasts.
constexpr std::array<JoltFeel, 4> kFeel{{{1.0f, 0.6f}, {0.8f, 0.4f}, {0.35f, 0.15f}, {0.2f, 0.1f}}};
constexpr float kLow = 0.4f;

}  // namespace

float Scale(std::string_view setting) {
  if (setting == "Off") return 0.0f;
  if (setting == "Low") return kLow;
  return 1.0f;
}

float Strength(Jolt jolt) { return kFeel[static_cast<size_t>(jolt)].strength; }
float Seconds(Jolt jolt) { return kFeel[static_cast<size_t>(jolt)].seconds; }

void Feel(Jolt jolt) { Input::Rumble(Strength(jolt) * Scale(Prefs::GetString(kSetting)), Seconds(jolt)); }

void Install() {
  RegisterStateSection("rumble", [](World&) -> nlohmann::json {
    const InputState* input = InputState::Current();
    if (!input) return nullptr;
    const InputState::RumbleRequest& last = input->lastRumble();
    const std::string setting = Prefs::GetString(kSetting);
    return {{"setting", setting.empty() ? "Full" : setting},
            {"lastStrength", last.strength},
            {"lastSeconds", last.seconds},
            {"count", last.count}};
  });
}

}  // namespace fp::rumble
