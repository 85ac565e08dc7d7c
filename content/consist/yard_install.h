// The shunting yard: a level's yard file, data/yards/<level>.json (prepared layouts of loose
// cars, the control tower and the yard lamps), a junction button for levels whose junctions the player
// switches and a coupling button (until the driving interface has its own), the yard's seam
// into the consist, and the "yard" section of the state dump.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "content/levels/level_data.h"
#include "platform/core/world.h"

namespace fp::content {

// Registers the dressings, the seam and the dump section.
void InstallYard();

// Checks a yard file against its level: "" when good, else "path: message".
std::string CheckShuntingYard(const nlohmann::json& value, const LevelData& level);

// Puts a loose yard car of a freight car set's first kind on a spline, under `layout`; nullptr
// when the spline or set is unknown.
GameObject* AddYardCar(World& world, Transform* layout, const std::string& spline, float distance, int set, int index);

// The "yard" section of the dump: null when the scene has no yard.
nlohmann::json YardState(World& world);

}  // namespace fp::content
