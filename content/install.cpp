/*
 * Switches the game's subsystems on by calling their install functions one after another. It keeps
 * no state, takes nothing and returns nothing. The hooks of the game's own libraries are filled
 * first, then the content subsystems and editor screens add themselves.
 */
#include "content/install.h"

#include "content/assists/assists.h"
#include "content/chooser/chooser_scene.h"
#include "content/hazards/crash_install.h"
#include "content/menu/menu_scenes.h"
#include "content/passengers/passenger_install.h"
#include "content/props/props_feature.h"
#include "content/scenery/scenery_features.h"
#include "content/track/trackside.h"
#include "content/train/train_views_install.h"
#include "content/weather/weather_scene.h"
#include "content/consist/crane_install.h"
#include "content/consist/yard_install.h"
#include "game/consist/consist_seams.h"
#include "game/editor/custom_environment.h"
#include "game/editor/track_selector.h"
#include "game/menu/controls_screen.h"
#include "game/progress/train_hooks.h"
#include "game/ui/gui_controller.h"
#include "game/train/rumble.h"
#include "content/train/train_sounds_install.h"

namespace fp::content {

// A new subsystem joins the game through its header above and one call in this list. The calls
// have to be done before the scenes are registered, because level files are checked against the
// features registered here.
void InstallGame() {
  // The seams the game's own libraries fill.
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallInterfaceHooks();
  // Each subsystem adds its seams, level features, dressings and dump sections.
  InstallMenu();
  InstallChooser();
  InstallCrashes();
  InstallPassengers();
  InstallTrackside();
  InstallWeatherScene();
  InstallTrainViews();
  InstallTrainSounds();
  InstallProps();
  InstallCrane();
  InstallYard();
  InstallScenery();
  InstallEditor();
  InstallTrackSelector();
  rumble::Install();
  InstallControlsScreen();
  InstallAssists();
}

}  // namespace fp::content
