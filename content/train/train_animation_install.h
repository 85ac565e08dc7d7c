// Turning wheels and rods on the train: fills the train's animation hooks and describes the rigs
// of the shown engine for the state dump.
#pragma once

#include <nlohmann/json.hpp>

namespace fp {
class TrainController;
}

namespace fp::content {

// Fills the train's animation hooks.
void InstallTrainAnimations();

// The rigs of the train's shown engine (object, clip, rate, time) and whether any wheel of the
// shown vehicles turns, as the "animation" dump section shows them.
void AddAnimationRigsState(TrainController& train, nlohmann::json& section);

}  // namespace fp::content
