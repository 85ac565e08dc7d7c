/*
 * Keeps the scene list and turns load requests into calls to the world's SwitchScene. LoadScene
 * and LoadSceneAsync only record a request, each dropping the other's, and EndOfFrame carries it
 * out later. LoadSceneNow switches before it returns.
 */
#include "platform/core/scene.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fp {

void SceneManager::Register(std::string name, Builder builder) {
  for (auto& e : scenes_)
    if (e.name == name) {
      e.build = std::move(builder);
      return;
    }
  scenes_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!Has(name)) {
    Log::Error("SceneManager cannot load unknown scene \"" + std::string(name) + "\"; staying in \"" + active_ + "\"");
    return false;
  }
  pending_ = std::string(name);
  async_.reset();
  return true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  if (!Has(name)) {
    Log::Error("SceneManager cannot load unknown scene \"" + std::string(name) + "\"; staying in \"" + active_ + "\"");
    return nullptr;
  }
  pending_.clear();
  async_ = std::make_shared<AsyncLoad>();
  async_->scene = std::string(name);
  // Counts EndOfFrame calls: the first takes 2 to 1 and reports 0.9, the second reaches 0 and
  // switches.
  asyncFramesLeft_ = 2;
  return async_;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  if (!Has(name)) {
    Log::Error("SceneManager cannot load unknown scene \"" + std::string(name) + "\"; staying in \"" + active_ + "\"");
    return false;
  }
  pending_.clear();
  world_.SwitchScene(std::string(name));
  return true;
}

void SceneManager::EndOfFrame() {
  if (!pending_.empty()) {
    // The request is taken out before the switch, so a LoadScene made while the switch runs is
    // kept for the next frame's end.
    const std::string next = std::move(pending_);
    pending_.clear();
    world_.SwitchScene(next);
    return;
  }
  if (async_) {
    if (--asyncFramesLeft_ > 0) {
      async_->progress = 0.9f;
      return;
    }
    // The local pointer keeps the record alive through the switch and leaves async_ free for a new
    // request. The record reads as done only after SwitchScene has returned.
    auto load = std::move(async_);
    async_.reset();
    world_.SwitchScene(load->scene);
    load->progress = 1.0f;
    load->isDone = true;
  }
}

}  // namespace fp
