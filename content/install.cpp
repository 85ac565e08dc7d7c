#include "content/install.h"

#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"
#include "content/train/train_sounds_install.h"
#include "content/train/train_views_install.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallTrainViews();
  InstallTrainSounds();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
}

}  // namespace fp::content
