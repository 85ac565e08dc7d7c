#include "content/install.h"

#include "content/props/props_feature.h"
#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallProps();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
}

}  // namespace fp::content
