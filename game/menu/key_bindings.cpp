/*
 * Turns the table of bindable actions and the strings stored in the preferences into key and
 * controller queries. Current reads and checks an action's stored words and falls back to its
 * defaults; Bind and Reset change the store. The per-frame queries KeyDown, KeyHeld and PadValue
 * go through ParsedOf, which keeps a parsed copy per action and compares it with the store on each
 * call. A change made by Bind or Reset is therefore picked up without telling the cache.
 */
#include "game/menu/key_bindings.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "platform/prefs/prefs.h"

namespace fp::bindings {

namespace {

bool IsInput(Device device, std::string_view name) {
  if (device == Device::Controller) return std::find(kPadButtons.begin(), kPadButtons.end(), name) != kPadButtons.end();
  // A key name must parse and also come back unchanged from KeyName. Each key thus has one
  // accepted spelling, and Bind can detect a clash by comparing strings.
  const std::optional<KeyCode> key = ParseKeyName(name);
  return key && *key != KeyCode::None && KeyName(*key) == name;
}

std::vector<std::string> Defaults(const Action& action) {
  std::vector<std::string> out;
  // The defaults array has four slots whatever the action needs; the unfilled ones are empty views
  // and are skipped.
  for (std::string_view d : action.defaults)
    if (!d.empty()) out.emplace_back(d);
  return out;
}

// Whether the two actions can be in use at once, so that one key cannot serve both.
bool Overlap(const Action& a, const Action& b) {
  // The letter A can serve both SlowerTwice and EditorLeft, since Driving and Editor differ, but
  // F11 belongs to the Program scope and clashes with a keyboard action in any scope.
  return a.device == b.device && (a.scope == b.scope || a.scope == Scope::Program || b.scope == Scope::Program);
}

// An action's bindings, read again only when its stored value changes: the game asks for them
// every frame, and a bad stored value is then reported once, not every frame.
struct Parsed {
  std::optional<std::string> stored;
  std::vector<std::string> inputs;
  std::vector<KeyCode> keys;
  bool made = false;
};

const Parsed& ParsedOf(const Action& action) {
  static std::map<std::string_view, Parsed> cache;
  // The map is keyed by a view of the action's name, so that name must outlive the cache, as the
  // literals in kActions do. References to map elements stay valid when other actions are added.
  Parsed& parsed = cache[action.name];
  const std::string key = StoredKey(action);
  std::optional<std::string> stored;
  if (Prefs::HasKey(key)) stored = Prefs::GetString(key);
  // An action without a stored value has an empty optional on both sides of the comparison, so the
  // made flag is what forces the first parse.
  if (!parsed.made || parsed.stored != stored) {
    parsed.inputs = Current(action);
    parsed.keys.clear();
    for (const std::string& name : parsed.inputs)
      if (const std::optional<KeyCode> code = ParseKeyName(name)) parsed.keys.push_back(*code);
    parsed.stored = std::move(stored);
    parsed.made = true;
  }
  return parsed;
}

// The triggers' analogue axes behind their button names.
std::string_view TriggerAxis(std::string_view button) {
  if (button == "Fire9") return "Brake";
  if (button == "Fire10") return "Throttle";
  return {};
}

}  // namespace

const Action* Find(std::string_view name) {
  for (const Action& a : kActions)
    if (a.name == name) return &a;
  return nullptr;
}

const Action& Named(std::string_view name) {
  // The fallback is static so that the returned reference stays valid, and its empty defaults give
  // it no keys of its own.
  static constexpr Action kNone{"", Device::Keyboard, Scope::Driving, 0, {}};
  if (const Action* action = Find(name)) return *action;
  Log::Error("bindings: no action is called " + std::string(name));
  return kNone;
}

std::string StoredKey(const Action& action) { return "Binding" + std::string(action.name); }

std::vector<std::string> Current(const Action& action) {
  const std::string key = StoredKey(action);
  if (!Prefs::HasKey(key)) return Defaults(action);
  std::vector<std::string> out;
  std::istringstream words(Prefs::GetString(key));
  for (std::string word; words >> word;) {
    if (!IsInput(action.device, word)) {
      // Someone wrote it by hand: the game's own keys keep the action usable.
      Log::Warning("bindings: " + key + " names \"" + word + "\", which is no " +
                   (action.device == Device::Keyboard ? "key" : "controller button") + "; the game's own keys stay");
      // One bad word discards the whole stored list, including good words before it: "H Foo"
      // yields the defaults, not H.
      return Defaults(action);
    }
    out.push_back(word);
  }
  return out.empty() ? Defaults(action) : out;
}

// The lists are compared in order, so the default keys stored in a different order do not count as
// the default.
bool IsDefault(const Action& action) { return Current(action) == Defaults(action); }

std::string Describe(const Action& action) {
  std::string out;
  for (const std::string& k : Current(action)) out += (out.empty() ? "" : ", ") + k;
  return out;
}

std::string Bind(const Action& action, std::string_view input) {
  if (!IsInput(action.device, input)) return std::string(input) + " cannot be bound to " + std::string(action.name);
  for (const Action& other : kActions) {
    // The action itself is skipped, so a key it already has can be bound to it again, which
    // reduces its list to that key.
    if (other.name == action.name || !Overlap(action, other)) continue;
    const std::vector<std::string> keys = Current(other);
    if (std::find(keys.begin(), keys.end(), input) != keys.end())
      return std::string(input) + " is already " + std::string(other.name);
  }
  // The new input replaces the whole stored list. Binding H to Horn, when no overlapping action
  // has H, drops both Control keys.
  Prefs::SetString(StoredKey(action), input);
  Prefs::Save();
  return "";
}

void Reset() {
  for (const Action& action : kActions) Prefs::DeleteKey(StoredKey(action));
  Prefs::Save();
}

std::string HelpText() {
  std::string s =
      "\nBindings (the settings' Controls screen changes them; --set-pref stores them too, as key names or\n"
      "controller controls separated by spaces: Fire1..Fire8 the buttons, Fire9 and Fire10 the left and\n"
      "right triggers, DPadUp, DPadDown, DPadLeft, DPadRight):\n";
  for (const Action& action : kActions) {
    std::string left = "  " + StoredKey(action);
    // Names are padded to column 28 so that the defaults line up; a longer one would still get one
    // space.
    left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
    std::string defaults;
    for (const std::string& d : Defaults(action)) defaults += (defaults.empty() ? "" : " ") + d;
    s += left + "default \"" + defaults + "\"\n";
  }
  return s;
}

const std::vector<KeyCode>& Keys(const Action& action) { return ParsedOf(action).keys; }

bool KeyDown(const Action& action) {
  const std::vector<KeyCode>& keys = Keys(action);
  return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return Input::GetKeyDown(k); });
}

bool KeyHeld(const Action& action) {
  const std::vector<KeyCode>& keys = Keys(action);
  return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return Input::GetKey(k); });
}

float PadValue(const Action& action) {
  float value = 0.0f;
  for (const std::string& button : ParsedOf(action).inputs) {
    const std::string_view axis = TriggerAxis(button);
    // A trigger contributes its analogue axis and other controls 0 or 1, and the largest wins: a
    // trigger at 0.4 with no button held gives 0.4.
    value = std::max(value, !axis.empty() ? Input::GetAxis(axis) : Input::GetButton(button) ? 1.0f : 0.0f);
  }
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace fp::bindings
