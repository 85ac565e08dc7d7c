#include "content/install.h"

#include "content/crashes/crash_install.h"
#include "content/people/passenger_install.h"
#include "content/trackside/trackside.h"
#include "content/weather/weather_scene.h"
#include "content/props/props_feature.h"
#include "content/assists/assists.h"

#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"
#include "content/train/train_views_install.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallCrashes();
  InstallPassengers();
  InstallTrackside();
  InstallWeatherScene();
  InstallTrainViews();
  InstallProps();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
  InstallAssists();
}

}  // namespace fp::content
