#include "game/progress/train_hooks.h"

#include <string>

#include "game/progress/achievement_status.h"
#include "game/train/engine_info.h"
#include "game/train/seams.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

// The four stored progress flags of an engine, by key prefix. The key is the prefix followed
// directly by the engine's name, blanks and all, so two records with one name share their keys.
struct EngineFlag {
  const char* prefix;
  bool EngineInfo::*flag;
};
constexpr EngineFlag kEngineFlags[] = {
    {"ACDriven", &EngineInfo::Driven},
    {"ACCrashed", &EngineInfo::Crashed},
    {"ACInside", &EngineInfo::Inside},
    {"ACLoopCompleted", &EngineInfo::LoopCompleted},
};

void SaveEngineInfo(EngineInfo& e) {
  // Called every frame for every active record: only set flags are written, never "False".
  std::string key;
  for (const EngineFlag& f : kEngineFlags) {
    if (!(e.*f.flag)) continue;
    key.assign(f.prefix).append(e.EngineName);
    Prefs::SetString(key, "True");
  }
}

void LoadEngineInfo(EngineInfo& e) {
  std::string key;
  for (const EngineFlag& f : kEngineFlags) {
    key.assign(f.prefix).append(e.EngineName);
    e.*f.flag = Prefs::HasKey(key);  // presence is what counts
  }
}

}  // namespace

void InstallAchievementHooks() {
  AchievementsSeam& seam = TrainSeams::Get().achievements;
  seam.EnsureBuilt = [] { AchievementStatus::EnsureInitiated(); };
  seam.EarnAchievements = [](AchievementId id) { AchievementStatus::EarnAchievements(id); };
  seam.isAchievementEarned = [](AchievementId id) { return AchievementStatus::isAchievementEarned(id); };
  seam.IncrementSubwayStationCount = [] { ++AchievementStatus::SubwayStationCount; };
  seam.SaveEngineInfo = SaveEngineInfo;
  seam.LoadEngineInfo = LoadEngineInfo;
}

}  // namespace fp
