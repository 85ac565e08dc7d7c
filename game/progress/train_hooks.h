// Connects the achievements registry to the train's hooks (earning, asking, per-engine flags).
#pragma once

namespace fp {

// Fills the train's achievements hooks with the registry; call once when the game starts.
void InstallAchievementHooks();

}  // namespace fp
