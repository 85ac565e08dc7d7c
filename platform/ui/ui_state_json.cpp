/*
 * Converts interface state entries into a JSON array, one object per entry in the given order,
 * leaving out optional keys that do not apply.
 */
#include "platform/ui/ui_state_json.h"

#include <cstdlib>

namespace fp {

nlohmann::json UiStateToJson(const std::vector<UiStateEntry>& entries) {
  nlohmann::json out = nlohmann::json::array();
  for (const UiStateEntry& e : entries) {
    nlohmann::json j;
    j["object"] = e.objectName;
    j["kind"] = e.kind;
    // The entry holds its value as text; the kind picks the JSON type. Text that is not a number
    // becomes 0 here, and unlisted kinds stay strings.
    if (e.kind == "slider" || e.kind == "gui-vertical-slider")
      j["value"] = std::strtod(e.value.c_str(), nullptr);
    else if (e.kind == "dropdown" || e.kind == "gui-toolbar")
      j["value"] = std::atoi(e.value.c_str());
    else if (e.kind == "canvas" || e.kind == "toggle")
      j["value"] = e.value == "on";
    else
      j["value"] = e.value;
    if (!e.caption.empty()) j["caption"] = e.caption;
    j["visible"] = e.visible;
    if (e.rect) j["rect"] = {e.rect->x, e.rect->y, e.rect->width, e.rect->height};
    if (e.textBox) j["textBox"] = {e.textBox->x, e.textBox->y, e.textBox->width, e.textBox->height};
    // Size and split flag describe laid-out text, so they appear only alongside its rectangle.
    if (e.textRect) {
      j["textRect"] = {e.textRect->x, e.textRect->y, e.textRect->width, e.textRect->height};
      j["textSize"] = e.textSizePx;
      if (e.textSplit) j["textSplit"] = true;
    }
    if (e.focused) j["focused"] = true;
    if (e.open) j["open"] = true;
    out.push_back(std::move(j));
  }
  return out;
}

}  // namespace fp
