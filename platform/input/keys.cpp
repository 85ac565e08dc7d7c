/*
 * Maps key codes, controller buttons and controller axes to their script names, and turns key and
 * button names back into codes. Constant tables hold the names at the position of the enum value,
 * so a table's order must follow its enum. Naming is a bounds-checked lookup; parsing lower-cases
 * the input once and scans the same table, so the two directions cannot drift apart. Keys have a
 * second table of aliases, tried after the proper names. The returned views point at string
 * literals and stay valid for the whole run.
 */
#include "platform/input/keys.h"

#include <array>
#include <utility>

namespace fp {

namespace {

// Indexed by KeyCode; keep in the enum's order.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kKeyNames = {
    "None",      "Escape",      "Home",
    "Space",     "Return",      "Backspace",
    "Tab",       "LeftControl", "RightControl",
    "LeftShift", "RightShift",  "LeftAlt",
    "RightAlt",  "UpArrow",     "DownArrow",
    "LeftArrow", "RightArrow",  "PageUp",
    "PageDown",  "A",           "B",
    "C",         "D",           "E",
    "F",         "G",           "H",
    "I",         "J",           "K",
    "L",         "M",           "N",
    "O",         "P",           "Q",
    "R",         "S",           "T",
    "U",         "V",           "W",
    "X",         "Y",           "Z",
    "Alpha0",    "Alpha1",      "Alpha2",
    "Alpha3",    "Alpha4",      "Alpha5",
    "Alpha6",    "Alpha7",      "Alpha8",
    "Alpha9",    "F1",          "F2",
    "F3",        "F4",          "F5",
    "F6",        "F7",          "F8",
    "F9",        "F10",         "F11",
    "F12",       "Delete"};

// Spellings people type in scripts without looking the proper name up.
constexpr std::pair<std::string_view, KeyCode> kKeyAliases[] = {{"esc", KeyCode::Escape},
                                                                {"enter", KeyCode::Return},
                                                                {"up", KeyCode::UpArrow},
                                                                {"down", KeyCode::DownArrow},
                                                                {"left", KeyCode::LeftArrow},
                                                                {"right", KeyCode::RightArrow},
                                                                {"ctrl", KeyCode::LeftControl},
                                                                {"leftctrl", KeyCode::LeftControl},
                                                                {"rightctrl", KeyCode::RightControl},
                                                                {"shift", KeyCode::LeftShift},
                                                                {"alt", KeyCode::LeftAlt},
                                                                {"0", KeyCode::Alpha0},
                                                                {"1", KeyCode::Alpha1},
                                                                {"2", KeyCode::Alpha2},
                                                                {"3", KeyCode::Alpha3},
                                                                {"4", KeyCode::Alpha4},
                                                                {"5", KeyCode::Alpha5},
                                                                {"6", KeyCode::Alpha6},
                                                                {"7", KeyCode::Alpha7},
                                                                {"8", KeyCode::Alpha8},
                                                                {"9", KeyCode::Alpha9}};

// In the order of ControllerButton in keys.h, because naming and parsing both take the position as
// the enum value: "Back" at index 4 is ControllerButton::Back. The array is sized by Count, so one
// name too many fails to compile, but a missing one would only leave an empty last entry.
constexpr std::array<std::string_view, static_cast<size_t>(ControllerButton::Count)> kButtonNames = {"A",
                                                                                                     "B",
                                                                                                     "X",
                                                                                                     "Y",
                                                                                                     "Back",
                                                                                                     "Guide",
                                                                                                     "Start",
                                                                                                     "LeftStick",
                                                                                                     "RightStick",
                                                                                                     "LeftShoulder",
                                                                                                     "RightShoulder",
                                                                                                     "DPadUp",
                                                                                                     "DPadDown",
                                                                                                     "DPadLeft",
                                                                                                     "DPadRight"};

// Read by index in ControllerAxisName, so an axis added to the enum needs its name at the same
// position here.
constexpr std::array<std::string_view, static_cast<size_t>(ControllerAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};

}  // namespace

// Changes A to Z only: 'Q' (81) becomes 81 - 65 + 97 = 113, which is 'q'. Other bytes, those of
// multi-byte UTF-8 characters included, pass through as they are, and the result does not depend
// on the locale as std::tolower's does.
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A value past the table, KeyCode::Count included, gives "None", so the result can be printed
// without a check.
std::string_view KeyName(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

// Proper names win over aliases. "LeftCtrl" matches no proper name, then finds the alias
// "leftctrl" and gives LeftControl. The text is not trimmed, so " a" gives nullopt.
std::optional<KeyCode> ParseKeyName(std::string_view name) {
  const std::string lower = AsciiLower(name);
  // Starts at 1 to skip "None": that text gives nullopt instead of KeyCode::None, so a returned
  // key is a real one.
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (AsciiLower(kKeyNames[i]) == lower) return static_cast<KeyCode>(i);
  // Aliases are compared as stored, without lower-casing, so an entry of kKeyAliases must be
  // written in lower case to match at all.
  for (const auto& [alias, key] : kKeyAliases)
    if (alias == lower) return key;
  return std::nullopt;
}

// There is no "None" button to fall back on, so a value out of range gives an empty name.
std::string_view ControllerButtonName(ControllerButton button) {
  const auto i = static_cast<size_t>(button);
  return i < kButtonNames.size() ? kButtonNames[i] : "";
}

std::optional<ControllerButton> ParseControllerButtonName(std::string_view name) {
  const std::string lower = AsciiLower(name);
  // Starts at 0, unlike the key loop: index 0 is A, a real button.
  for (size_t i = 0; i < kButtonNames.size(); ++i)
    if (AsciiLower(kButtonNames[i]) == lower) return static_cast<ControllerButton>(i);
  return std::nullopt;
}

std::string_view ControllerAxisName(ControllerAxis axis) {
  const auto i = static_cast<size_t>(axis);
  return i < kAxisNames.size() ? kAxisNames[i] : "";
}

}  // namespace fp
