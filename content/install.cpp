#include "content/install.h"

#include "content/scenery/scenery_features.h"
#include "content/trackside/trackside.h"
#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallTrackside();
  InstallScenery();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
}

}  // namespace fp::content
