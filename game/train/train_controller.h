// TrainController: the driven train as a whole.
//
// It keeps the signed speed the player asks for and hands it to the followers of the engine,
// the tender and every car, adds to the process-wide totals every physics step and stores them
// when the player leaves, decides at level start which engine and car set are shown, and
// answers the questions the rest of the game asks about the train (standing at a station? a
// passenger train? a tender shown?).
//
// One per train: the player's (tagged "Player") and, where opposing traffic runs, opposite
// trains that copy the player's engine.
//
// Sections: class-wide totals and events · scene references · state · speed · braking ·
// doors and stations · leaving · consist (engine and car steps) · hooks
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/train/consist_tables.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/spline/spline.h"
#include "platform/ui/controls.h"

namespace fp {

class Animator;
class EngineInfo;
class TrainInfo;

// The event type raised after the car set changed.
using ChangedCars = Event<>;
// The event type raised after the engine changed.
using ChangedEngine = Event<>;

class TrainController : public Component {
 public:
  FP_COMPONENT(TrainController)

  // --- class-wide totals and events (one copy for the whole process) ---
  static float Score;                    // running score; stored as a whole number
  static float DistanceTraveled;         // running distance in kilometres of the displayed scale
  static int32_t Crashes;                // number of crashes
  static bool GotPassengerScore;         // the one-time passenger bonus has been given
  static bool Crashed;                   // the train is in a crash
  static ChangedCars OnChangedCars;      // raised after the car set changed
  static ChangedEngine OnChangedEngine;  // raised after the engine changed

  // --- scene references (set by the scene builder) ---
  Handle<SplineFollower> SplineWalkerNew;                          // moves the engine along the track
  std::optional<std::vector<Handle<GameObject>>> StationTriggers;  // station areas; empty optional: not looked up
  int TrainCameraIndex = 0;                                        // current camera slot
  Handle<Component> CurrentCartSpacer;                             // spacing component of the last car-set entry shown
  Handle<Component> CurrentCarCoupleStatus;                        // couple-status component of that entry
  Handle<GameObject> SubwayStart, SubwayExit;                      // tunnel markers
  Handle<GameObject> BottomSteam;                                  // low steam effect
  std::vector<Handle<SplineFollower>> Carts;                       // the followers of the cars
  Handle<SplineFollower> TenderController;                         // moves the tender
  std::vector<Handle<GameObject>> Engines;                         // engine objects by roster index
  std::array<Handle<GameObject>, train::kTenderCount> Tenders;     // tender objects by tender slot
  std::array<std::vector<Handle<GameObject>>, train::kCarSetCount> CarSets;  // car sets by car-set index
  Handle<GameObject> CameraMain;                                             // outside chase camera
  Handle<GameObject> StationCamera1;                                         // the level's station camera, if any
  Handle<GameObject> FrontCamera;                                            // fixed front camera
  Handle<TrainInfo> TrainInformation;                                        // the engine roster
  bool IsOppositeTrain = false;                                              // an opposing train
  std::vector<Handle<GameObject>> TrainAnimations;                           // animated parts
  std::vector<Handle<Animator>> EngineAnimators;                             // animator rigs of the shown engine
  // What TrainAnimations and EngineAnimators were collected from; empty: not collected yet.
  struct AnimationsSource {
    uint64_t HierarchyRevision;  // the world's hierarchy revision then
    int Engine, Cars;            // SelectedEngine and CarIndex then
    bool operator==(const AnimationsSource&) const = default;
  };
  std::optional<AnimationsSource> TrainAnimationsSource;
  Handle<Button> DoorOpenButton, DoorOpenButtonOld;  // door buttons of the new and old interface
  std::shared_ptr<const Picture> DoorOpenSprite;     // button face offering to open the doors
  std::shared_ptr<const Picture> DoorCloseSprite;    // button face offering to close the doors
  Handle<GameObject> AdController;                   // the scene loader, found at start
  Handle<AudioSource> DoorOpenCloseSource;           // plays the door sound
  std::shared_ptr<AudioClip> DoorOpenCloseClip;      // the door sound

  // --- state ---
  int SelectedEngine = 9;                  // roster index of the shown engine
  bool BreakesAdjusted = false;            // busy flag of StopTrain and StartTrain
  int StopSpeed = 5;                       // speed at the last StopTrain, truncated toward zero
  int CarIndex = 9;                        // index of the shown car set
  bool Subway = false;                     // subway mode
  Handle<TrainController> OppositeEngine;  // the player's train (itself for the player)
  bool DoorOpen = false;                   // passenger doors are open
  bool EngineScoreEarned = false;          // the engine wrap bonus was given in this level
  bool CarScoreEarned = false;             // the car wrap bonus was given in this level
  bool RealSpeed = false;                  // each engine keeps its own top speed
  bool InsideCab = false;                  // the inside-cab view is on
  float CurrentSpeed = 0.0f;               // signed speed: above 0 forward, below 0 backward
  std::string CurrentLevelName;            // the active scene's name; empty: not known

  // --- speed ---
  // One speed step up (0.5) unless already above the top speed.
  void GoFaster();
  // One speed step down (0.5) unless already below minus the top speed.
  void GoSlower();
  // Stops every follower and the animations at once.
  void StartStopped();
  // The signed speed truncated toward zero.
  int32_t GetSpeed() const;
  // The top speed that applies now (40 unless each engine keeps its own).
  float TopSpeedNow() const;

  // --- braking ---
  // Brakes toward zero in timed steps.
  void StopTrain();
  // Brings a train that braked past zero back to it.
  void StartTrain();
  // Steps down every 0.2 s while moving forward.
  Routine SlowerBreaksWait();
  // Steps down every 0.25 s while moving forward.
  Routine SlowerWait();
  // Steps up every 0.25 s while moving backward.
  Routine FasterWait();

  // --- doors and stations ---
  // Opens or closes the passenger doors.
  void ToggleDoorOpen();
  // Shows the door buttons only to a standing passenger train.
  void ToggleInterfaceButtons();
  // True while the train stands at a station with its doors open (asked by the passengers).
  bool SpawnPassenger();
  // True while an opposing train is near a station.
  bool SpawnPassengerOpposite();
  // Refills StationTriggers from the objects tagged "StationSpawnTrigger".
  void FindStationTriggers();
  // Lets the engine free assets nothing refers to any more.
  void Cleanup();

  // --- leaving ---
  // Stores the totals and returns to the menu.
  void BackToMenu();

  // --- sound passes (handled by the sound subsystem) ---
  void PlayHorn();                         // horn, except on the hand car
  void HoldHorn(bool held);                // told every frame: the horn sounds while held (a tap: once)
  void PlayBell();                         // bell
  void PlayBrake();                        // brake squeal
  void PlayEngineSound();                  // engine sound for the speed band
  void AdjustAnimationSpeed();             // wheels and rods follow the speed
  void RegulateBottomSteam();              // low steam on or off
  void StartTrainAnimations();             // animated parts run
  void StopTrainAnimations();              // animated parts stop
  void StopWheelAnimations();              // wheels stop turning
  void HideCabs();                         // every view back outside
  void IncreaseViewDistance();             // longer camera range
  void ShowSubwayInside(int rosterIndex);  // that subway unit's inside view

  // --- consist ---
  // Shows the next engine with its tender and car set.
  void ChangeEngines();
  // Shows the next car set.
  void ChangeCars();
  // Shows the next subway unit and its inside view.
  void ChangeEnginesSubway();
  // Deactivates every entry of a car set that is active.
  void HideCars(const std::vector<Handle<GameObject>>& cars);
  // Shows a car set and seats its followers on the engine's spline.
  void ShowCars(const std::vector<Handle<GameObject>>& cars);
  // False when a freight set is shown.
  bool IsPassengerTrain() const;
  // True when any tender object is shown.
  bool GetTenderActive() const;

  // The roster entry at SelectedEngine, or nullptr.
  EngineInfo* SelectedEntry() const;
  // The roster entry at an index, or nullptr.
  EngineInfo* EntryAt(int index) const;
  // True for the player's own train.
  bool isPlayerTrain() const { return !IsOppositeTrain; }

  // --- hooks ---
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // Gives the engine follower the signed speed, then the tender and the cars its speed and direction.
  void ApplySpeedToFollowers();
  // Copies the engine follower's speed and direction to every car follower.
  void CopySpeedToCarts();
  void CheckLap();
  void ShowDoorButtons(bool shown);
  void SetDoorSprites(bool doorsOpen);
  bool StationWithin(float radius, const char* missingListWarning);
  void ReleaseLooseShuntingCars();

  bool warnedNoFollower_ = false;
};

}  // namespace fp
