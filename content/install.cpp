#include "content/install.h"

#include "content/crashes/crash_install.h"
#include "content/people/passenger_install.h"
#include "content/yard/crane_install.h"
#include "content/yard/yard_install.h"
#include "game/consist/consist_seams.h"
#include "game/progress/train_hooks.h"

namespace fp::content {

void InstallGame() {
  InstallAchievementHooks();
  InstallConsistSeams();
  InstallCrashes();
  InstallPassengers();
  InstallCrane();
  InstallYard();
  // Each subsystem below adds its seams, level features, dressings and dump sections.
}

}  // namespace fp::content
