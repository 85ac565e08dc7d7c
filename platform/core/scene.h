// SceneManager: scenes registered by name with a builder and a position in the game's scene
// list; loads at the end of the frame, at once or over the next frames with progress.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace fp {

class World;

// The progress of a scene loaded over several frames.
struct AsyncLoad {
  std::string scene;
  float progress = 0.0f;  // 0 when asked, 0.9 once prepared, 1 when the scene is active
  bool isDone = false;
};

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;

  explicit SceneManager(World& world) : world_(world) {}

  // Registers a scene; its position in the scene list is the order of registration.
  // Registering a known name again replaces its builder and keeps its position.
  void Register(std::string name, Builder builder);
  bool Has(std::string_view name) const { return BuildIndexOf(name) >= 0; }
  // Position of the scene in the list, or -1 for an unknown name.
  int BuildIndexOf(std::string_view name) const;
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  const std::string& NameAt(int index) const { return scenes_.at(static_cast<size_t>(index)).name; }

  // The active scene ("" before the first load) and its position (-1 before the first load).
  const std::string& activeSceneName() const { return active_; }
  int activeSceneIndex() const { return BuildIndexOf(active_); }

  // Switches at the end of this frame. An unknown name logs an error, keeps the current
  // scene and returns false.
  bool LoadScene(std::string_view name);
  // Prepares over the next frame and switches at the end of the one after; progress is
  // readable through the returned record. nullptr (with an error logged) for an unknown name.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  // Builds a scene right now, outside the frame (start-up and tests).
  bool LoadSceneNow(std::string_view name);
  // A switch is waiting for the end of a frame.
  bool switchPending() const { return !pending_.empty(); }

  // Fires after every switch with the old and the new scene name.
  Event<const std::string&, const std::string&> activeSceneChanged;

 private:
  friend class World;
  struct Entry {
    std::string name;
    Builder build;
  };
  // Called by the world at the end of each frame.
  void EndOfFrame();

  World& world_;
  std::vector<Entry> scenes_;
  std::string active_;
  std::string pending_;
  std::shared_ptr<AsyncLoad> async_;
  int asyncFramesLeft_ = 0;
};

}  // namespace fp
