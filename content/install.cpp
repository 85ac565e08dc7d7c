#include "content/install.h"

#include "content/trackside/trackside.h"
#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallTrackside();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
}

}  // namespace fp::content
