#include "game/menu/key_bindings.h"

#include <algorithm>
#include <sstream>

#include "platform/core/log.h"
#include "platform/input/keys.h"
#include "platform/prefs/prefs.h"

namespace fp::bindings {

namespace {

bool IsInput(Device device, std::string_view name) {
  if (device == Device::Controller) return std::find(kPadButtons.begin(), kPadButtons.end(), name) != kPadButtons.end();
  const std::optional<KeyCode> key = ParseKeyName(name);
  return key && *key != KeyCode::None && KeyName(*key) == name;
}

std::vector<std::string> Defaults(const Action& action) {
  std::vector<std::string> out;
  for (std::string_view d : action.defaults)
    if (!d.empty()) out.emplace_back(d);
  return out;
}

}  // namespace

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
      return Defaults(action);
    }
    out.push_back(word);
  }
  return out.empty() ? Defaults(action) : out;
}

bool IsDefault(const Action& action) { return Current(action) == Defaults(action); }

std::string Describe(const Action& action) {
  std::string out;
  for (const std::string& k : Current(action)) out += (out.empty() ? "" : ", ") + k;
  return out;
}

std::string Bind(const Action& action, std::string_view input) {
  if (!IsInput(action.device, input)) return std::string(input) + " cannot be bound to " + std::string(action.name);
  for (const Action& other : kActions) {
    if (other.name == action.name || other.device != action.device) continue;
    const std::vector<std::string> keys = Current(other);
    if (std::find(keys.begin(), keys.end(), input) != keys.end())
      return std::string(input) + " is already " + std::string(other.name);
  }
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
      "controller buttons Fire1..Fire9 separated by spaces):\n";
  for (const Action& action : kActions) {
    std::string left = "  " + StoredKey(action);
    left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
    std::string defaults;
    for (const std::string& d : Defaults(action)) defaults += (defaults.empty() ? "" : " ") + d;
    s += left + "default \"" + defaults + "\"\n";
  }
  return s;
}

}  // namespace fp::bindings
