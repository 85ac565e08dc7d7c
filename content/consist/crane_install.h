// The railway crane in every driving level: a turning jib with its hook and cable on the crane
// car of car set 30, a place on the flat car for the crates, the crate template, the crane
// button on the driving interface, and the "crane" section of the state dump.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/world.h"

namespace fp::content {

// Registers the level dressing and the dump section.
void InstallCrane();

// A crate: a wooden box with a body, tagged "trainCargo".
Template CrateTemplate();

// The "crane" section of the dump: null when the scene has no crane.
nlohmann::json CraneState(World& world);

}  // namespace fp::content
