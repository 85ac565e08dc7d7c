/*
 * Passes the engine to the achievements hooks, with a save on every Update; an empty hook is
 * skipped.
 */
#include "game/train/engine_info.h"

#include "game/train/seams.h"

namespace fp {

void EngineInfo::SaveEngineInfo() {
  if (auto& save = TrainSeams::Get().achievements.SaveEngineInfo) save(*this);
}

void EngineInfo::LoadEngineInfo() {
  if (auto& load = TrainSeams::Get().achievements.LoadEngineInfo) load(*this);
}

void EngineInfo::Update() { SaveEngineInfo(); }

}  // namespace fp
