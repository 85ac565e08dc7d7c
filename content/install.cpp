#include "content/install.h"

#include "content/chooser/chooser_scene.h"
#include "content/menu/menu_scenes.h"
#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallMenu();
  InstallChooser();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
}

}  // namespace fp::content
