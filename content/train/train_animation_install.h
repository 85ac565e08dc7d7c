// Turning wheels and rods on the train: describes the rigs of the shown engine for the state
// dump.
#pragma once

#include <nlohmann/json.hpp>

namespace fp {
class TrainController;
}

namespace fp::content {

// The rigs of the train's shown engine (object, clip, rate, time) and whether any wheel of the
// shown vehicles turns, as the "animation" dump section shows them.
void AddAnimationRigsState(TrainController& train, nlohmann::json& section);

}  // namespace fp::content
