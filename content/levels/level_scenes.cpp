/*
 * Loads the shipped level files up front and turns each good one, whose inner name must equal its
 * scene's, into a scene that is built when visited. A failure adds one message and the loop goes
 * on, so a bad file does not stop the rest.
 */
#include "content/levels/level_scenes.h"

#include <memory>

#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "platform/core/core.h"

namespace fp::content {

std::vector<std::string> RegisterLevelScenes(World& world, LevelDressing dress) {
  std::vector<std::string> errors;
  for (const char* scene : kLevelScenes) {
    LevelLoadResult result = LoadLevelFile(LevelFilePath(scene));
    if (!result.ok()) {
      errors.push_back(result.Error);
      continue;
    }
    if (result.Level->Name != scene) {
      errors.push_back(std::string(scene) + ".json: name: expected \"" + scene + "\", found \"" + result.Level->Name + "\"");
      continue;
    }
    // Read once at start; every visit to the scene builds from the same checked data.
    auto level = std::make_shared<const LevelData>(std::move(*result.Level));
    // Both captures are held by value, so the level data outlives this call.
    world.scenes().Register(scene, [level, dress](World& w) {
      GameObject* root = BuildLevel(w, level);
      if (dress && root) dress(w, *root);
    });
  }
  return errors;
}

}  // namespace fp::content
