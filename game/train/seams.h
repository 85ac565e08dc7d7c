// Where the train calls up a layer. game/train is the lowest of the game's libraries; these hooks
// reach the libraries built on it: the progress registry (game/progress), the driving interface,
// the trackside pacer and the graffiti (game/ui), the consist's spacing and coupling
// (game/consist) and the scene loader (content/menu). What the train does within its own
// library (its sounds, views and animations) it calls directly.
//
// content::InstallGame fills every hook, once, before the first scene; Hooks() names each with
// whether it is filled, and a test of the install checks that none is left empty. An empty hook
// (a unit test that leaves it so) does nothing and answers false, zero or none.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/train/achievement_ids.h"

namespace fp {

class Component;
class EngineInfo;
class GameObject;
class TrainController;
class TrainChooser;

// Achievements registry: earning by id, the counters the train raises, per-engine flags.
struct AchievementsSeam {
  // Builds the registry if it is not built yet.
  std::function<void()> EnsureBuilt;
  // Earns the achievement (and saves the registry).
  std::function<void(AchievementId)> EarnAchievements;
  // True when the achievement is earned.
  std::function<bool(AchievementId)> isAchievementEarned;
  // One more stop with open doors in the subway.
  std::function<void()> IncrementSubwayStationCount;
  // Writes an engine's set progress flags to the store.
  std::function<void(EngineInfo&)> SaveEngineInfo;
  // Reads an engine's progress flags back from the store.
  std::function<void(EngineInfo&)> LoadEngineInfo;
};

// The on-screen driving interface.
struct InterfaceSeam {
  // Clears the interface's brake flag (a speed step up ends braking).
  std::function<void(TrainController&)> ClearBrakeFlag;
};

// The persistent scene loader and its interstitials.
struct SceneLoadingSeam {
  // Asks the loader object (tagged "AdController") to preload an interstitial; may throw.
  std::function<void(GameObject& adController)> PreloadInterstitial;
  // Shows an interstitial and then loads the scene stored under "LevelRequested". Answers false
  // when there is no loader to do it.
  std::function<bool(TrainController&)> ShowInterstitialAndLeave;
  // The same for a scene without a train (the chooser); false when there is no loader.
  std::function<bool()> LeaveThroughLoader;
};

// Car spacing: the spacing component of a car-set entry and the loose cars of the yard.
struct SpacingSeam {
  // The car-spacing component on a car-set entry, or nullptr.
  std::function<Component*(GameObject& entry)> CartSpacerOf;
  // The couple-status component on a car-set entry, or nullptr.
  std::function<Component*(GameObject& entry)> CarCoupleStatusOf;
  // A shunting car whose flexible spacer is front coupled (reference and flag) with its own
  // spacer flag clear: such a car is let go when the car set changes.
  std::function<bool(GameObject& shuntingCar)> IsHeldLooseCar;
  // Clears the front and back coupled references and flags of that car.
  std::function<void(GameObject& shuntingCar)> ReleaseLooseCar;
};

// Coupling of the engine to its cars.
struct CouplingSeam {
  // Sets the engine object's coupling state; lockCoupling is applied only when it is set.
  std::function<void(GameObject& engine, bool frontCoupled, bool backCoupled, const bool* lockCoupling)>
      SetEngineCoupling;
};

// The camera pacer that keeps its markers on the first and last vehicle.
struct PacerSeam {
  // Points the pacer at a car's spacing component (nullptr clears it).
  std::function<void(TrainController&, Component* carSpacer)> SetPacerCar;
};

// Graffiti on the train.
struct GraffitiSeam {
  // Tells the graffiti component that the train's engine changed.
  std::function<void(TrainController&)> TrainChanged;
  // The chooser's shown engine changed, and its graffiti toggle was switched.
  std::function<void(TrainChooser&)> ChooserTrainChanged;
  std::function<void(TrainChooser&, bool on)> ChooserGraffitiOn;
};

// Every hook of the train into later subsystems; one process-wide set.
struct TrainSeams {
  AchievementsSeam achievements;  // progress registry
  InterfaceSeam interface;        // driving interface
  SceneLoadingSeam sceneLoading;  // scene loader and interstitials
  SpacingSeam spacing;            // car spacing and the yard's loose cars
  CouplingSeam coupling;          // engine coupling state
  PacerSeam pacer;                // trackside camera pacer
  GraffitiSeam graffiti;          // graffiti livery

  // Every hook by name ("sound.PlayHorn") with whether it is filled.
  std::vector<std::pair<std::string_view, bool>> Hooks() const;

  // The process-wide hooks.
  static TrainSeams& Get();
  // Empties every hook (tests start from nothing).
  static void Reset();
};

}  // namespace fp
