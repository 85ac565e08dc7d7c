#include "content/install.h"

#include "content/assists/assists.h"

#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
  InstallAssists();
}

}  // namespace fp::content
