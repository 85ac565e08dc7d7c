// The interface's state as JSON, for --dump-state.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/ui_system.h"

namespace fp {

// An array of {"object", "kind", "value", "visible"[, "caption"]}; slider and dropdown values
// are numbers, canvas and toggle values booleans, the rest strings.
nlohmann::json UiStateToJson(const std::vector<UiStateEntry>& entries);

}  // namespace fp
