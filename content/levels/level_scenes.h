// The levels the game ships as scenes: each reads data/levels/<scene>.json.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fp {
class GameObject;
class World;
}  // namespace fp

namespace fp::content {

struct LevelData;

// The scene names of the shipped levels, in the order they are registered.
inline constexpr std::array<const char*, 14> kLevelScenes = {
    "EnglishCountry", "BendySandBox", "MountainTrail", "FarmLand",        "IndianScene", "Subway",    "Metro",
    "City",           "AirportRun",   "Desert",        "CaliforniaCoast", "Japan",       "KidsScene", "ShuntingYard"};

// Checks every shipped level file cheaply (a regular file within the size limit, JSON, named
// after its scene) and registers each that passes as a scene under its name; the full read and
// check waits until the level is asked for (ReadLevelInFull), so a start reads in full only the
// level the player plays. A level whose file fails is not registered; the returned list holds
// one message per such level ("FarmLand.json: not valid JSON: ..."), empty when all went well.
// `dress`, when given, runs after each level is built, with its "Level" object (that is how the
// train is put in). A level that fails its full read when it is built sends the game back to the
// menu.
using LevelDressing = std::function<void(World& world, GameObject& level)>;
std::vector<std::string> RegisterLevelScenes(World& world, LevelDressing dress = {});
// True for the scene name of a shipped level.
bool IsLevelScene(std::string_view scene);
// The level of a registered scene, read and checked in full the first time it is asked for;
// null with the loader's message (naming the file and the field) in error when it fails.
std::shared_ptr<const LevelData> ReadLevelInFull(std::string_view scene, std::string* error = nullptr);
// The levels that passed the start's check and then failed their full read, with the message,
// in the order they were found.
const std::vector<std::pair<std::string, std::string>>& LevelsThatFailedInFull();

}  // namespace fp::content
