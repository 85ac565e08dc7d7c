// The train test fixture: a fresh world with the small driving level of train_scene.h, an empty
// in-memory store and empty seams.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "tests/game/train/train_scene.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

// A test with a fresh world, an empty in-memory store and empty seams; the level is built by
// Load() and starts on the first frame.
class TrainTest : public WorldTest {
 protected:
  TrainTest() {
    store_ = PrefStore::InMemory();
    // Events go to a file of this test, never to the player's data folder.
    analyticsFile_ =
        std::filesystem::temp_directory_path() / ("footplate-train-" + std::to_string(::getpid()) + "-analytics.jsonl");
    std::filesystem::remove(analyticsFile_);
    Analytics::SetFile(analyticsFile_);
    Prefs::Use(store_.get());
    TrainSeams::Reset();
    TrainController::Score = 0.0f;
    TrainController::DistanceTraveled = 0.0f;
    TrainController::Crashes = 0;
    TrainController::OnChangedCars.Clear();
    TrainController::OnChangedEngine.Clear();
  }
  ~TrainTest() override {
    std::filesystem::remove(analyticsFile_);
    TrainSeams::Reset();
    Prefs::Use(nullptr);
  }

  // Registers the level as a scene, builds it and runs its first frame (start-up). `extra` runs
  // inside the scene build, after the train, for tests that add to the scene.
  TrainScene& Load(TrainSceneOptions options = {}, std::function<void(World&)> extra = {}) {
    const std::string level = options.level;
    world.scenes().Register(level, [this, options, extra](World& w) {
      scene = BuildTrainScene(w, options);
      if (extra) extra(w);
    });
    world.scenes().LoadSceneNow(level);
    Frames(1);
    return scene;
  }
  // The player's train.
  TrainController& Train() { return *scene.train; }

  TrainScene scene;
  std::unique_ptr<PrefStore> store_;
  std::filesystem::path analyticsFile_;
};

// Records the achievements earned through the seam; answers "earned" for what it has seen.
struct AchievementLog {
  std::vector<std::string> earned;  // titles in the order earned
  std::vector<std::string> preset;  // titles that count as earned from the start

  void Install() {
    auto& a = TrainSeams::Get().achievements;
    a.EarnAchievements = [this](AchievementId id) { earned.emplace_back(AchievementTitle(id)); };
    a.isAchievementEarned = [this](AchievementId id) {
      for (const auto& p : preset)
        if (p == AchievementTitle(id)) return true;
      return false;
    };
  }
  bool Has(std::string_view title) const {
    for (const auto& e : earned)
      if (e == title) return true;
    return false;
  }
};

}  // namespace fp::testing
