/*
 * Merges the player's bindings into the default key and controller tables, then finds which
 * keyboard line fired this frame. Commands stay in the constant tables; only keys and input names
 * are replaced, so line and row positions must match across the tables.
 */
#include "game/ui/drive_bindings.h"

#include <algorithm>

#include "game/menu/key_bindings.h"
#include "platform/input/keys.h"

namespace fp {

DriveInputs BoundDriveInputs() {
  DriveInputs bound;
  for (std::size_t line = 0; line < kKeyLines.size(); ++line) {
    bound.keys[line] = kKeyLines[line].keys;
    const bindings::Action* action = bindings::Find(kKeyLineActions[line]);
    if (!action || bindings::IsDefault(*action)) continue;
    bound.keys[line] = {};
    const bool first =
        std::find(kKeyLineActions.begin(), kKeyLineActions.end(), action->name) - kKeyLineActions.begin() ==
        static_cast<std::ptrdiff_t>(line);
    if (!first) continue;
    std::size_t k = 0;
    // Names that don't parse are skipped without leaving a gap, and keys beyond the fourth are
    // dropped.
    for (const std::string& name : bindings::Current(*action))
      if (const std::optional<KeyCode> key = ParseKeyName(name); key && k < bound.keys[line].size())
        bound.keys[line][k++] = *key;
  }
  for (std::size_t row = 0; row < kControllerRows.size(); ++row) {
    bound.inputs[row] = kControllerRows[row].input;
    if (const bindings::Action* action = bindings::Find(kRowActions[row]); action && !bindings::IsDefault(*action)) {
      // Needs at least one bound name, since front() on an empty list is undefined.
      const std::string button = bindings::Current(*action).front();
      // The bound button is one of the input map's own names, which outlive the run.
      for (std::string_view pad : bindings::kPadButtons)
        if (pad == button) bound.inputs[row] = pad;
    }
  }
  return bound;
}

// The returned line still lists the default keys, so use only its command and endsCheck. To go on
// after a line that doesn't end the check, pass index + 1 as `from`.
const KeyLine& KeyLineDown(const DriveInputs& bound, std::size_t from, std::size_t& index) {
  for (index = from; index < kKeyLines.size(); ++index)
    for (KeyCode key : bound.keys[index])
      if (key != KeyCode::None && Input::GetKeyDown(key)) return kKeyLines[index];
  index = kKeyLines.size();
  return kNoKeyLine;
}

}  // namespace fp
