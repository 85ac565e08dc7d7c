#include "content/install.h"

#include "content/weather/weather_scene.h"
#include "game/consist/consist_seams.h"
#include "game/editor/custom_environment.h"
#include "game/progress/train_hooks.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallWeatherScene();
  InstallEditor();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
}

}  // namespace fp::content
