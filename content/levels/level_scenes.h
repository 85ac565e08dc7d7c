// The levels the game ships as scenes: each reads data/levels/<scene>.json.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace fp {
class GameObject;
class World;
}

namespace fp::content {

// The scene names of the shipped levels, in the order they are registered.
inline constexpr std::array<const char*, 14> kLevelScenes = {
    "EnglishCountry", "BendySandBox", "MountainTrail",   "FarmLand", "IndianScene", "Subway",    "Metro",
    "City",           "AirportRun",   "Desert",          "CaliforniaCoast", "Japan", "KidsScene", "ShuntingYard"};

// Reads and checks every shipped level file and registers each good one as a scene under its
// name. A level whose file is missing or bad is not registered; the returned list holds one
// message per such level ("EnglishCountry.json: splines[0].points[3].position: expected 3
// numbers"), empty when all went well. `dress`, when given, runs after each level is built, with
// its "Level" object (that is how the train is put in).
using LevelDressing = std::function<void(World& world, GameObject& level)>;
std::vector<std::string> RegisterLevelScenes(World& world, LevelDressing dress = {});

}  // namespace fp::content
