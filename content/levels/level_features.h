// Extensions of the level format and of every level's scene, owned by the subsystems that
// need them (signals, crossings, lamps, wires, seasonal decorations, ...).
//
// Features: a level file may carry a "features" object whose keys are feature names. Each
// name must be registered before the levels are read; its checker validates that part of the
// file (an unknown name is an error, like any unknown field), and its builder makes the
// objects when the scene is built. The raw JSON is kept in LevelData::Features.
//
// Dressings: functions run for every level scene after its objects are built, in order of
// their `order` number (the player's train is placed at order 0): whatever a subsystem puts
// into every level without needing data of its own (its interface, its state keepers).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/levels/level_data.h"

namespace fp {
class GameObject;
class World;
}  // namespace fp

namespace fp::content {

// One named part of the "features" object of a level file.
struct LevelFeature {
  std::string Name;  // the key under "features"
  // Checks the feature's JSON against the rest of the level (already read); returns "" when it
  // is good, else "path.inside.the.feature: message", "[2].spline: message" or ": message" for
  // the whole value (the loader puts "features.<Name>" first).
  std::function<std::string(const nlohmann::json& value, const LevelData& level)> Check;
  // Builds the feature's objects; `level` is the scene's "Level" object (with its LevelInfo).
  std::function<void(World& world, GameObject& level, const nlohmann::json& value)> Build;
  int Order = -10;  // when it is built among the dressings (before the train by default)
};

// Registers a feature; a second registration of a name replaces the first.
void RegisterLevelFeature(LevelFeature feature);
// The feature of that name, or nullptr.
const LevelFeature* FindLevelFeature(const std::string& name);

// Something put into every level after it is built.
struct LevelDressingStep {
  std::string Name;  // for the log
  std::function<void(World& world, GameObject& level)> Dress;
  int Order = 10;  // ascending; the train is 0
};

// Adds (or replaces, by name) a dressing step.
void AddLevelDressing(LevelDressingStep step);

// Runs every dressing step and builds every feature of the level, by order. `extra` is run at
// order 0 (the train) when given.
void DressLevel(World& world, GameObject& level, const std::function<void(World&, GameObject&)>& extra = {});

// Forgets every feature and dressing (tests start from nothing).
void ClearLevelExtensions();

}  // namespace fp::content
