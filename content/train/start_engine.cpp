#include "content/train/start_engine.h"

#include <string>

#include "content/levels/level_features.h"
#include "game/train/consist_tables.h"
#include "game/train/train_controller.h"
#include "platform/core/core.h"

namespace fp::content {

namespace {

using nlohmann::json;

std::string CheckStartEngine(const json& value, const LevelData&) {
  if (!value.is_number_integer()) return ": expected a roster index (a whole number)";
  const auto index = value.get<long long>();
  if (index < 0 || index >= train::kRosterSize)
    return ": " + std::to_string(index) + " is outside 0.." + std::to_string(train::kRosterSize - 1);
  return "";
}

void BuildStartEngine(World& world, GameObject&, const json& value) {
  GameObject* player = world.FindWithTag("Player");
  TrainController* train = player ? player->GetComponent<TrainController>() : nullptr;
  if (!train) {
    Log::Warning("startEngine found no player's train");
    return;
  }
  // Set before the train's first frame, which keeps it unless a stored choice replaces it.
  train->SelectedEngine = value.get<int>();
}

}  // namespace

void InstallStartEngine() {
  // After the train is placed (order 0), before its first frame.
  RegisterLevelFeature({"startEngine", CheckStartEngine, BuildStartEngine, 1});
}

}  // namespace fp::content
