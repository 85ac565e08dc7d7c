/*
 * Drives one train in a level: its speed, engine and cars, doors, passenger stops, laps and
 * running totals. CurrentSpeed is the commanded speed; it is passed to the engine's spline
 * follower, and the tender and carts copy what that follower reports. Choosing an engine or a car
 * set works by stepping: the index is set to one before the wanted entry, and ChangeEngines or
 * ChangeCars adds one, applies the line's rules and swaps the visible models. ChangeEngines ends
 * up calling ChangeCars, so the car index must be settled before that call. The same class serves
 * the player's train and the opposite one, which copies the player's engine in Update. Score,
 * distance and crashes are static and therefore shared between them.
 */
#include "game/train/train_controller.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "game/train/engine_info.h"
#include "game/train/line_traits.h"
#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/train/sound_manager.h"
#include "game/train/start_level_event.h"
#include "game/train/train_animation.h"
#include "game/train/train_info.h"
#include "game/train/train_views.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

namespace fp {

// Static, so these outlive a single controller. Start reloads them from Prefs, and BackToMenu
// writes them back.
float TrainController::Score = 0.0f;
float TrainController::DistanceTraveled = 0.0f;
int32_t TrainController::Crashes = 0;
bool TrainController::GotPassengerScore = false;
bool TrainController::Crashed = false;
ChangedCars TrainController::OnChangedCars;
ChangedEngine TrainController::OnChangedEngine;

namespace {

// 1/3600 as the totals have always been written: six significant digits, then single precision.
// Replacing it with the exact quotient would shift every stored total in its last bits.
constexpr float kHoursPerSecond = 0.000277778f;
// One speed unit shows as 6 km/h.
constexpr float kKmhPerUnit = 6.0f;
// Each throttle or brake step changes the speed by this much, which shows as 3 km/h.
constexpr float kSpeedStep = 0.5f;
constexpr float kDefaultTopSpeed = 40.0f;
// Below this the train counts as standing, for the doors as well as for boarding. A range is used
// instead of zero because the speed is a float.
constexpr float kStandingSpeed = 0.1f;
constexpr float kPlayerStationRadius = 80.0f;
// A lap needs both: more than this time since the level loaded, and a place within the first
// stretch of the main spline. The time keeps the start itself from counting as a lap.
constexpr float kLapSeconds = 60.0f;
constexpr float kLapStartDistance = 50.0f;
// How far back along the track a loose shunting car is set when the cars change.
constexpr float kLooseCarPushBack = 160.0f;

// The line achievements that together earn the all-lines one.
constexpr AchievementId kAllLineAchievements[] = {
    AchievementId::KidsSceneLap,   AchievementId::AirportRunLap,    AchievementId::SubwayLap,
    AchievementId::IndianSceneLap, AchievementId::MountainTrailLap, AchievementId::CityLap,
    AchievementId::MetroLap,       AchievementId::FarmLandLap,      AchievementId::EnglishCountryLap,
    AchievementId::DesertLap,      AchievementId::JapanLap,
};

bool IsToy(int rosterIndex) { return EngineTraits(rosterIndex).Kids; }

// The first and the last toy of the roster; -1 when it has none.
int FirstToy() {
  // Callers test for -1 before they use the result as an index.
  for (int i = 0; i < train::kRosterSize; ++i)
    if (IsToy(i)) return i;
  return -1;
}
int LastToy() {
  for (int i = train::kRosterSize - 1; i >= 0; --i)
    if (IsToy(i)) return i;
  return -1;
}

AchievementsSeam& Achievements() { return TrainSeams::Get().achievements; }

// A hook that is not installed makes this a silent no-op, so callers need no check of their own.
void Earn(AchievementId id) {
  if (auto& earn = Achievements().EarnAchievements) earn(id);
}
bool IsEarned(AchievementId id) {
  auto& ask = Achievements().isAchievementEarned;
  // Without the hook nothing counts as earned, so the all-lines achievement cannot be given by
  // default.
  return ask && ask(id);
}

bool ActiveInHierarchy(const Handle<GameObject>& go) { return go && go->activeInHierarchy(); }
void SetActive(const Handle<GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Roster access

EngineInfo* TrainController::EntryAt(int index) const {
  // Negative values are rejected before the cast, which would turn -1 into a huge index. A null
  // result covers a missing roster, an index out of range and an empty entry alike, and callers
  // have to test for it.
  if (!TrainInformation || index < 0) return nullptr;
  const auto& roster = TrainInformation->TrainInformation;
  if (static_cast<size_t>(index) >= roster.size()) return nullptr;
  return roster[static_cast<size_t>(index)].get();
}

EngineInfo* TrainController::SelectedEntry() const { return EntryAt(SelectedEngine); }

float TrainController::TopSpeedNow() const {
  // The engine's own limit applies only in real-speed mode; otherwise, or without a roster entry,
  // the common limit of 40 holds.
  if (RealSpeed)
    if (const EngineInfo* entry = SelectedEntry()) return entry->BendyTopSpeed;
  return kDefaultTopSpeed;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TrainController::Start() {
  Cleanup();
  // Comes before everything that asks for the line's traits, since these are looked up by this
  // name.
  CurrentLevelName = World::Current().scenes().activeSceneName();

  // The achievements are built before the first question about them below.
  if (auto& build = Achievements().EnsureBuilt) build();
  bool allLevels = true;
  for (AchievementId id : kAllLineAchievements) allLevels = allLevels && IsEarned(id);
  if (allLevels) Earn(AchievementId::AllLines);

  if (Prefs::HasKey("StartStopped") && !IsOppositeTrain && Prefs::GetString("StartStopped") == "True") StartStopped();

  // An opposite train that is not wanted switches itself off and skips the rest, including the
  // Prefs writes below.
  if (IsOppositeTrain && Prefs::GetString("OppositeTrain") != "True") {
    gameObject()->SetActive(false);
    return;
  }
  if (isPlayerTrain()) SendStartLevelEvent(CurrentLevelName);

  // Every level begins in daylight without rain.
  Prefs::SetString("Night", "False");
  Prefs::SetString("Rain", "False");
  Prefs::Save();

  // The stored engine is the one before the wanted one (the step shows the next), so -1 to
  // the last index are the values a chooser writes; anything else was not written by the game
  // and counts as no choice at all.
  bool storedEngine = Prefs::HasKey("SelectedEngine");
  if (storedEngine) {
    const int stored = Prefs::GetInt("SelectedEngine");
    if (stored < -1 || stored >= train::kRosterSize) {
      Log::Warning("TrainController found a stored SelectedEngine of " + std::to_string(stored) + " outside -1.." +
                   std::to_string(train::kRosterSize - 1) + "; starting as if none were stored");
      storedEngine = false;
    } else {
      SelectedEngine = stored;
    }
  }
  // The chooser offers only subway units for the tubes; a choice made for another line (a start
  // straight from the command line) gives way to the first of them.
  const LineTraits& thisLine = TraitsOfLine(CurrentLevelName);
  // The step has not been made yet, so the engine to test is the stored value plus one.
  if (storedEngine && thisLine.Subway && !train::IsSubwayUnit(SelectedEngine + 1)) storedEngine = false;
  if (storedEngine) {
    ChangeEngines();
  } else if (thisLine.EnginePreset >= 0) {
    // Like the stored choice, the preset is one before the wanted engine: a preset of 4 shows
    // engine 5, unless that is a toy to be stepped over.
    SelectedEngine = thisLine.EnginePreset;
    ChangeEngines();
  } else if (thisLine.Subway && thisLine.InsideViewAtStart >= 0) {
    // Only subway units run in the tubes: without a choice the one whose cab the level starts in.
    SelectedEngine = thisLine.InsideViewAtStart - 1;
    ChangeEngines();
  }
  PlayEngineSound();

  RealSpeed = false;
  FindStationTriggers();
  // The opposite train compares its engine with this controller's in Update.
  if (GameObject* player = GameObject::FindWithTag("Player")) OppositeEngine = player->GetComponent<TrainController>();

  if (isPlayerTrain()) {
    if (Prefs::HasKey("RealSpeed") && Prefs::GetString("RealSpeed") == "True") {
      RealSpeed = true;
    } else if (TrainInformation) {
      // Without real speeds each entry in the roster is levelled to 40. This overwrites the shared
      // entries themselves, so the limits that ChangeEngines reads afterwards are level too.
      for (auto& entry : TrainInformation->TrainInformation)
        if (entry) entry->BendyTopSpeed = kDefaultTopSpeed;
    }
  }

  // On the toy line this replaces any engine picked above with the first toy: if that is 5, the
  // index is set to 4 and the step lands on 5.
  if (TraitsOfLine(CurrentLevelName).Toy && FirstToy() >= 0) {
    SelectedEngine = FirstToy() - 1;
    ChangeEngines();
  }

  if (const LineTraits& line = TraitsOfLine(CurrentLevelName); line.Subway) {
    Subway = true;
    // Replaces the daylight written earlier in Start; the tunnels are dark whatever was set
    // before.
    Prefs::SetString("Night", "True");
    Prefs::Save();
    if (isPlayerTrain()) {
      SetActive(CameraMain, false);
      // Must follow the engine changes above, because they may hide the cabs.
      if (line.InsideViewAtStart >= 0) ShowSubwayInside(line.InsideViewAtStart);
    }
  } else {
    Subway = false;
  }

  IncreaseViewDistance();

  // The totals are kept as whole numbers in Prefs and counted on in floating point during the
  // level.
  Score = static_cast<float>(Prefs::GetInt("Score", 0));
  Crashes = Prefs::GetInt("Crashes", 0);
  DistanceTraveled = static_cast<float>(Prefs::GetInt("DistanceTraveled", 0));

  // A missing loader, or a preload that throws a standard exception, ends up as a warning, so the
  // rest of Start still runs.
  try {
    GameObject* loader = GameObject::FindWithTag("AdController");
    AdController = loader;
    if (!loader) throw std::runtime_error("TrainController.Start found null AdController");
    if (auto& preload = TrainSeams::Get().sceneLoading.PreloadInterstitial) preload(*loader);
  } catch (const std::exception& e) {
    Log::Warning(e.what());
  }

  // Adopts the follower's speed, then adds one step, which also hands the result to tender and
  // carts and starts the matching sound. A follower set to 10 leaves here at 10.5, as long as 10
  // is not above the limit.
  if (SplineWalkerNew) CurrentSpeed = SplineWalkerNew->speed();
  GoFaster();

  // ChangeCars steps on from the preset, so preset 3 shows set 4 under the ordinary rules.
  // ChangeEngines applies the same preset, but it may not have run on the way here.
  if (const int preset = TraitsOfLine(CurrentLevelName).CarPreset; preset >= 0) {
    CarIndex = preset;
    ChangeCars();
  }
}

void TrainController::Cleanup() { World::Current().ReleaseUnusedAssets(); }

void TrainController::FindStationTriggers() {
  std::vector<Handle<GameObject>> found;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("StationSpawnTrigger")) found.emplace_back(go);
  // Assigned even when nothing was found: an empty list means that the level has no stations,
  // while an unset one makes StationWithin warn.
  StationTriggers = std::move(found);
}

// ---------------------------------------------------------------------------------------------
// Frame and physics step

void TrainController::Update() {
  if (isPlayerTrain()) {
    if (TraitsOfLine(CurrentLevelName).Toy) Earn(AchievementId::KidsMode);
    CheckLap();
  }
  AdjustAnimationSpeed();

  if (IsOppositeTrain) {
    if (!OppositeEngine)
      if (GameObject* player = GameObject::FindWithTag("Player"))
        OppositeEngine = player->GetComponent<TrainController>();
    // Checked each frame, so a change by the player is followed soon after. If the player now has
    // engine 7, the index becomes 6 and ChangeEngines steps it to 7. The speed is then reset to 10
    // in both the follower and CurrentSpeed, to keep the two equal.
    if (OppositeEngine && OppositeEngine->SelectedEngine != SelectedEngine) {
      SelectedEngine = OppositeEngine->SelectedEngine - 1;
      ChangeEngines();
      if (SplineWalkerNew) SplineWalkerNew->SetSpeed(10.0f);
      CurrentSpeed = 10.0f;
    }
  } else {
    ToggleInterfaceButtons();
  }

  // Taken from the roster each frame, so the offset follows an engine change without further
  // calls.
  if (const EngineInfo* entry = SelectedEntry())
    if (SplineWalkerNew) SplineWalkerNew->RadiusOffset = entry->BendyRadiusOffset;
}

void TrainController::CheckLap() {
  // A lap is inferred from place and time, not from a crossing. At 75 seconds and position 30 on
  // the main spline, heading forward, the test passes; it keeps passing on later frames until the
  // train leaves the first 50 units, so the awards below may be requested repeatedly.
  if (Time::timeSinceLevelLoad() <= kLapSeconds || !SplineWalkerNew) return;
  const SplineFollower& walker = *SplineWalkerNew;
  const Spline* spline = walker.spline();
  if (!spline || spline->splineName() != "MainSpline") return;
  if (walker.position() >= kLapStartDistance || walker.direction() != SplineDirection::Forward) return;

  // The line's own achievement comes only once the first lap has been earned. Some lines have
  // none, and an editor line does not give the first lap.
  if (IsEarned(AchievementId::FirstLap)) {
    if (const auto lap = TraitsOfLine(CurrentLevelName).LapAchievement) Earn(*lap);
  } else if (!TraitsOfLine(CurrentLevelName).Editor) {
    Earn(AchievementId::FirstLap);
    if (EngineInfo* entry = SelectedEntry()) entry->LoopCompleted = true;
  }
}

void TrainController::FixedUpdate() {
  if (!SplineWalkerNew) {
    // Logged when the follower goes missing, not fifty times a second while it stays missing.
    if (!warnedNoFollower_) Log::Warning("TrainController.FixedUpdate found null SplineWalkerNew");
    warnedNoFollower_ = true;
    return;
  }
  // Re-arms the warning, so a follower that is lost again later is logged again.
  warnedNoFollower_ = false;
  const float d = Time::fixedDeltaTime();
  const float v = SplineWalkerNew->speed();
  // Left to right in single precision, as the stored totals were always made.
  const float increment = d * kHoursPerSecond * v * kKmhPerUnit;
  // At speed 10, shown as 60 km/h, one second of steps adds about 0.0167, the kilometres covered.
  // A negative speed would make the increment negative.
  Score += increment;
  DistanceTraveled += increment;
}

// ---------------------------------------------------------------------------------------------
// Speed

void TrainController::GoFaster() {
  // The limit is tested before the step, so at exactly 40 one more step is allowed and reaches
  // 40.5, after which calls are refused.
  if (CurrentSpeed > TopSpeedNow()) return;
  CurrentSpeed += kSpeedStep;
  if (isPlayerTrain())
    if (auto& clear = TrainSeams::Get().interface.ClearBrakeFlag) clear(*this);
  ApplySpeedToFollowers();
  PlayEngineSound();
  RegulateBottomSteam();
}

void TrainController::GoSlower() {
  // The speed is signed and the limit is mirrored, so slowing past zero runs the train backward.
  if (CurrentSpeed < -TopSpeedNow()) return;
  CurrentSpeed -= kSpeedStep;
  ApplySpeedToFollowers();
  PlayEngineSound();
  RegulateBottomSteam();
}

void TrainController::ApplySpeedToFollowers() {
  if (!SplineWalkerNew) return;
  SplineFollower& walker = *SplineWalkerNew;
  // The sign of CurrentSpeed picks the direction, and zero counts as forward.
  walker.SetDirection(CurrentSpeed < 0.0f ? SplineDirection::Backward : SplineDirection::Forward);
  walker.SetSpeed(CurrentSpeed);
  // Tender and carts copy the follower's values instead of CurrentSpeed, so the whole train runs
  // on the same numbers.
  if (TenderController) {
    TenderController->SetDirection(walker.direction());
    TenderController->SetSpeed(walker.speed());
  }
  CopySpeedToCarts();
}

void TrainController::CopySpeedToCarts() {
  if (!SplineWalkerNew) return;
  const float speed = SplineWalkerNew->speed();
  const SplineDirection direction = SplineWalkerNew->direction();
  for (auto& cart : Carts) {
    if (!cart) continue;
    cart->SetSpeed(speed);
    cart->SetDirection(direction);
  }
}

void TrainController::StartStopped() {
  if (SplineWalkerNew) SplineWalkerNew->SetSpeed(0.0f);
  if (TenderController) TenderController->SetSpeed(0.0f);
  for (auto& cart : Carts)
    if (cart) cart->SetSpeed(0.0f);
  // Cleared along with the followers; otherwise the next throttle step would bring the old speed
  // back.
  CurrentSpeed = 0.0f;
  StopTrainAnimations();
}

// The cast cuts toward zero: 0.5 gives 0 and -1.5 gives -1.
int32_t TrainController::GetSpeed() const { return static_cast<int32_t>(CurrentSpeed); }

// ---------------------------------------------------------------------------------------------
// Braking

void TrainController::StopTrain() {
  if (BreakesAdjusted) return;
  BreakesAdjusted = true;
  // Keeps the sign and the whole part of the speed, which StartTrain looks at later.
  StopSpeed = static_cast<int>(CurrentSpeed);
  if (!OppositeEngine) PlayBrake();
  // The direction of travel decides which way zero lies: a forward train steps down to it, a
  // reversing one steps up.
  if (CurrentSpeed > 0.0f)
    StartCoroutine(SlowerBreaksWait());
  else if (CurrentSpeed < 0.0f)
    StartCoroutine(FasterWait());
  BreakesAdjusted = false;
}

void TrainController::StartTrain() {
  if (BreakesAdjusted) return;
  BreakesAdjusted = true;
  if (StopSpeed > 0)
    StartCoroutine(FasterWait());
  else if (StopSpeed < 0)
    StartCoroutine(SlowerWait());
  BreakesAdjusted = false;
}

Routine TrainController::SlowerBreaksWait() {
  // The speed is tested again after each wait, so throttle changes made in the meantime count.
  // From 5, with no other input, it takes ten steps of 0.2 seconds, about two seconds in all.
  while (CurrentSpeed > 0.0f) {
    co_await WaitForSeconds(0.2f);
    GoSlower();
  }
}

Routine TrainController::SlowerWait() {
  while (CurrentSpeed > 0.0f) {
    co_await WaitForSeconds(0.25f);
    GoSlower();
  }
}

Routine TrainController::FasterWait() {
  // Brings a reversing train up to zero: from -5, ten steps of a quarter second, about 2.5
  // seconds.
  while (CurrentSpeed < 0.0f) {
    co_await WaitForSeconds(0.25f);
    GoFaster();
  }
}

// ---------------------------------------------------------------------------------------------
// Doors and stations

void TrainController::SetDoorSprites(bool doorsOpen) {
  // The button offers the opposite of what the doors are doing.
  const auto& face = doorsOpen ? DoorCloseSprite : DoorOpenSprite;
  // Both door buttons get the same face, and either may be missing from the scene.
  for (const Handle<Button>* button : {&DoorOpenButton, &DoorOpenButtonOld})
    if (*button)
      if (ui::Image* image = (*button)->GetComponent<ui::Image>()) image->sprite = face;
}

void TrainController::ShowDoorButtons(bool shown) {
  // Touches a button only when its state differs, since Update asks for this every frame.
  for (const Handle<Button>* button : {&DoorOpenButton, &DoorOpenButtonOld})
    if (*button && (*button)->gameObject()->activeSelf() != shown) (*button)->gameObject()->SetActive(shown);
}

void TrainController::ToggleDoorOpen() {
  // The sound belongs to the player's train, but the door state and the sprites change for any
  // caller.
  if (isPlayerTrain() && DoorOpenCloseSource && DoorOpenCloseClip)
    DoorOpenCloseSource->PlayOneShot(DoorOpenCloseClip, 0.3f);
  DoorOpen = !DoorOpen;
  SetDoorSprites(DoorOpen);
}

void TrainController::ToggleInterfaceButtons() {
  // Called each frame for a train that is not the opposite one, and sorts it into three cases:
  // freight shows no door button, a standing passenger train offers it, and a moving one loses it.
  if (!IsPassengerTrain()) {
    ShowDoorButtons(false);
    return;
  }
  if (std::fabs(CurrentSpeed) < kStandingSpeed) {
    ShowDoorButtons(true);
    return;
  }
  // Moving off closes the doors, so they have to be opened again at the next stop before
  // passengers can board.
  DoorOpen = false;
  SetDoorSprites(false);
  ShowDoorButtons(false);
}

bool TrainController::StationWithin(float radius, const char* missingListWarning) {
  if (!StationTriggers) {
    Log::Warning(missingListWarning);
    return false;
  }
  const Vector3 here = transform()->position();
  // Squares are compared to avoid a square root, and the edge counts as inside. With radius 80, a
  // trigger 48 away in x and 64 in z gives 2304 + 4096 = 6400, just within reach.
  const float radiusSquared = radius * radius;
  for (const auto& trigger : *StationTriggers) {
    // A trigger may have been destroyed since the list was made.
    if (!trigger) continue;
    const Vector3 delta = trigger->transform()->position() - here;
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z <= radiusSquared) return true;
  }
  return false;
}

bool TrainController::SpawnPassenger() {
  // The player's train must stand still, carry no freight set and have its doors open. Other
  // trains skip the speed and door tests and use the radius of their line.
  if (isPlayerTrain() && std::fabs(CurrentSpeed) > kStandingSpeed) return false;
  if (!IsPassengerTrain()) return false;
  float radius = kPlayerStationRadius;
  if (isPlayerTrain()) {
    if (!DoorOpen) return false;
    if (TraitsOfLine(CurrentLevelName).Subway)
      if (auto& count = Achievements().IncrementSubwayStationCount) count();
  } else if (CurrentLevelName.empty()) {
    Log::Warning("TrainController.SpawnPassenger found null CurrentLevelName");
  } else {
    radius = TraitsOfLine(CurrentLevelName).PassengerRadius;
  }
  return StationWithin(radius, "Train Controller.SpawnPassenger Found null StationTriggers");
}

bool TrainController::SpawnPassengerOpposite() {
  // The default radius stays in force for a train that is not the opposite one, and when the level
  // name is empty.
  float radius = kPlayerStationRadius;
  if (IsOppositeTrain) {
    if (CurrentLevelName.empty())
      Log::Warning("TrainController.SpawnPassengerOpposite found null CurrentLevelName");
    else
      radius = TraitsOfLine(CurrentLevelName).OppositePassengerRadius;
  }
  return StationWithin(radius, "Train Controller.SpawnPassengerOpposite Found null StationTriggers");
}

// ---------------------------------------------------------------------------------------------
// Leaving

void TrainController::BackToMenu() {
  // Whole numbers are stored, so the fraction is lost: 12.9 is saved as 12, and the next level
  // counts on from there.
  Prefs::SetInt("Score", static_cast<int32_t>(Score));
  Prefs::SetInt("DistanceTraveled", static_cast<int32_t>(DistanceTraveled));
  Prefs::SetInt("Crashes", Crashes);
  Prefs::SetString("LevelRequested", "Menu3d");
  Prefs::Save();
  auto& leave = TrainSeams::Get().sceneLoading.ShowInterstitialAndLeave;
  // A true result means that the seam handles the departure itself; loading the menu as well would
  // change scenes twice.
  if (leave && leave(*this)) return;
  // Without the loader the player would be stuck in the level; go straight to the menu.
  SceneManager& scenes = World::Current().scenes();
  if (scenes.Has("Menu3d")) scenes.LoadScene("Menu3d");
}

// ---------------------------------------------------------------------------------------------
// Sound, animation and views

void TrainController::PlayHorn() {
  // A hand car has no horn, whether sounded once or held. The bell and the brake carry no such
  // test.
  if (EngineTraits(SelectedEngine).HandCar) return;
  if (SoundManager* sound = SoundManager::Of(*this, SelectedEngine)) sound->PlayHorn();
}
void TrainController::HoldHorn(bool held) {
  if (EngineTraits(SelectedEngine).HandCar) return;
  if (SoundManager* sound = SoundManager::Of(*this, SelectedEngine)) sound->HoldHorn(held);
}
void TrainController::PlayBell() {
  if (SoundManager* sound = SoundManager::Of(*this, SelectedEngine)) sound->PlayBell();
}
void TrainController::PlayBrake() {
  if (SoundManager* sound = SoundManager::Of(*this, SelectedEngine)) sound->PlayBreaks();
}
void TrainController::PlayEngineSound() { PlayEngineSoundOf(*this); }
void TrainController::AdjustAnimationSpeed() { AdjustTrainAnimationSpeed(*this); }
void TrainController::RegulateBottomSteam() { RegulateBottomSteamOf(*this); }
void TrainController::StartTrainAnimations() { StartTrainAnimationsOf(*this); }
void TrainController::StopTrainAnimations() { StopTrainAnimationsOf(*this); }
void TrainController::StopWheelAnimations() { StopWheelAnimationsOf(*this); }
void TrainController::HideCabs() {
  // A train without views is left alone here, as in the two methods below.
  if (TrainViews* views = TrainViews::Of(*this)) views->HideCabs();
}
void TrainController::IncreaseViewDistance() {
  if (TrainViews* views = TrainViews::Of(*this)) views->IncreaseViewDistance();
}
void TrainController::ShowSubwayInside(int rosterIndex) {
  if (TrainViews* views = TrainViews::Of(*this)) views->ShowSubwayInside(rosterIndex);
}

// ---------------------------------------------------------------------------------------------
// Consist

void TrainController::ChangeEngines() {
  // Moves to the engine after SelectedEngine and rebuilds the train around it. A caller who wants
  // engine n sets n - 1 first. Old engines and tenders are hidden before the index moves.
  for (auto& engine : Engines)
    if (ActiveInHierarchy(engine)) engine->SetActive(false);
  // In the subway the cab view stays up across a change, unless the line asks for it to be hidden.
  if (!Subway || TraitsOfLine(CurrentLevelName).HidesCabsInTunnels) HideCabs();
  if (isPlayerTrain()) {
    SetActive(StationCamera1, false);
    SetActive(FrontCamera, false);
  }
  for (auto& tender : Tenders) SetActive(tender, false);

  ++SelectedEngine;
  if (TraitsOfLine(CurrentLevelName).Toy && FirstToy() >= 0) {
    // Only toys run on the toy line: past the last one the step wraps to the first, and an
    // engine among them that is not a toy gives way to the next toy.
    if (SelectedEngine > LastToy()) SelectedEngine = FirstToy();
    while (SelectedEngine > FirstToy() && !IsToy(SelectedEngine)) ++SelectedEngine;
  } else if (SelectedEngine > static_cast<int>(Engines.size()) - 1) {
    SelectedEngine = 0;
    // The wrap to the first engine earns one point, once for this controller.
    if (!EngineScoreEarned) {
      EngineScoreEarned = true;
      Score += 1.0f;
    }
  } else {
    // Everywhere else the toys are stepped over.
    while (IsToy(SelectedEngine)) ++SelectedEngine;
  }

  // Read after the step, so this is the new engine's entry; the limits below would otherwise be
  // those of the old engine.
  EngineInfo* entry = SelectedEntry();
  SplineFollower* walker = SplineWalkerNew.get();
  // A follower at or above the new engine's limit is set 4 below it: with a limit of 40, a speed
  // of 40 becomes 36.
  if (entry && walker && walker->speed() >= entry->BendyTopSpeed) walker->SetSpeed(entry->BendyTopSpeed - 4.0f);

  // Guards the lookup in the consist table, which is indexed directly.
  const bool inTable = SelectedEngine >= 0 && SelectedEngine < train::kRosterSize;
  if (inTable) {
    const train::EngineConsistRow& row = train::kEngineConsist[static_cast<size_t>(SelectedEngine)];
    if (row.tender != train::kNone) {
      const Handle<GameObject>& tender = Tenders[static_cast<size_t>(row.tender)];
      SetActive(tender, true);
      // The tender joins the engine's track, except where the engine's traits say that it keeps
      // its own.
      if (!EngineTraits(SelectedEngine).TenderKeepsItsSpline && TenderController && walker)
        TenderController->SetSpline(walker->spline());
    }
    // A preset of 99 runs past the last set, so the car step wraps to set 0.
    if (row.carPreset != train::kNone) CarIndex = row.carPreset;
    // Follower and CurrentSpeed are set together, so the next throttle step continues from the
    // same value.
    if (const float start = EngineTraits(SelectedEngine).RealSpeedStart; start > 0.0f && RealSpeed) {
      if (walker) walker->SetSpeed(start);
      CurrentSpeed = start;
    }
  }
  // Comes after the engine's preset because the line's preset outranks it. ChangeCars then adds
  // one to whichever was set last.
  if (const int preset = TraitsOfLine(CurrentLevelName).CarPreset; preset >= 0) CarIndex = preset;

  if (SelectedEngine >= 0 && static_cast<size_t>(SelectedEngine) < Engines.size() &&
      Engines[static_cast<size_t>(SelectedEngine)])
    Engines[static_cast<size_t>(SelectedEngine)]->SetActive(true);
  else
    Log::Warning("TrainController.ChangeEngines found null Engines[" + std::to_string(SelectedEngine) + "]");

  ChangeCars();
  if (entry) entry->Driven = true;
  // A second cap, needed because the real-speed start above may have raised the follower past the
  // limit.
  if (isPlayerTrain() && entry && walker && walker->speed() > entry->BendyTopSpeed)
    walker->SetSpeed(entry->BendyTopSpeed);

  PlayEngineSound();
  RegulateBottomSteam();
  // A change made while standing must not leave the new engine's animations running.
  if (walker && walker->speed() < kStandingSpeed) StopTrainAnimations();

  if (isPlayerTrain())
    if (auto& couple = TrainSeams::Get().coupling.SetEngineCoupling) couple(*gameObject(), true, false, nullptr);
  if (auto& graffiti = TrainSeams::Get().graffiti.TrainChanged) graffiti(*this);
  if (isPlayerTrain()) OnChangedEngine.Invoke();
  // Comes after the speed limits and the car change, so the cars now shown get the follower's
  // final speed.
  CopySpeedToCarts();
}

void TrainController::ChangeCars() {
  // Kept because the crane rule asks about the set being left, not the one being entered: leaving
  // a toy crane set leads to the engine's default set instead of the next one.
  const int before = CarIndex;
  ++CarIndex;
  if (train::TraitsOfCarSet(before).toyCrane) {
    CarIndex = EngineTraits(SelectedEngine).DefaultCarSet;
  } else if (CarIndex > train::kCarSetCount - 1) {
    CarIndex = 0;
    // As with engines, running past the last set earns one point, once for this controller.
    if (!CarScoreEarned) {
      CarScoreEarned = true;
      Score += 1.0f;
    }
  }
  // The toy line accepts only toy sets and other lines refuse them, so a step onto the wrong kind
  // is redirected here, after the wrap has been settled.
  if (TraitsOfLine(CurrentLevelName).Toy) {
    if (!train::TraitsOfCarSet(CarIndex).toy) CarIndex = train::FirstCarSet(&train::CarSetTraits::toy);
  } else if (train::TraitsOfCarSet(CarIndex).toy) {
    CarIndex = train::FirstCarSet(&train::CarSetTraits::toy, false, CarIndex);
  }

  for (const auto& set : CarSets) HideCars(set);
  if (!Subway || TraitsOfLine(CurrentLevelName).HidesCabsInTunnels) HideCabs();
  // All sets are hidden by now, so an index out of range leaves the train without cars instead of
  // reading past the array.
  if (CarIndex >= 0 && CarIndex < train::kCarSetCount) ShowCars(CarSets[static_cast<size_t>(CarIndex)]);

  if (isPlayerTrain()) {
    const bool lock = true;
    if (auto& couple = TrainSeams::Get().coupling.SetEngineCoupling) couple(*gameObject(), true, false, &lock);
  }
  ReleaseLooseShuntingCars();
  OnChangedCars.Invoke();
}

void TrainController::ReleaseLooseShuntingCars() {
  SpacingSeam& spacing = TrainSeams::Get().spacing;
  // Without this hook there is no way to tell a held car from a free one, so none is touched.
  if (!spacing.IsHeldLooseCar) return;
  for (GameObject* car : GameObject::FindGameObjectsWithTag("ShuntingCar")) {
    if (!spacing.IsHeldLooseCar(*car)) continue;
    SplineFollower* follower = car->GetComponentInChildren<SplineFollower>();
    // Only cars moving forward faster than standing speed are released; the others stay where they
    // are.
    if (!follower || follower->speed() <= kStandingSpeed) continue;
    if (spacing.ReleaseLooseCar) spacing.ReleaseLooseCar(*car);
    follower->SetSpeed(0.0f);
    const float position = follower->position();
    const float length = follower->spline() ? follower->spline()->length() : 0.0f;
    // Positions wrap at the start of the track. On a spline 1000 long, a car at 100 goes to 1000 -
    // (160 - 100) = 940, while one at 500 simply goes to 340.
    follower->SetPosition(position < kLooseCarPushBack ? length - (kLooseCarPushBack - position)
                                                       : position - kLooseCarPushBack);
  }
}

void TrainController::HideCars(const std::vector<Handle<GameObject>>& cars) {
  for (const auto& car : cars)
    if (ActiveInHierarchy(car)) car->SetActive(false);
}

void TrainController::ShowCars(const std::vector<Handle<GameObject>>& cars) {
  auto& setPacer = TrainSeams::Get().pacer.SetPacerCar;
  // The old pacer is cleared first, so a set that shows no car does not leave one behind from the
  // previous set.
  if (isPlayerTrain() && setPacer) setPacer(*this, nullptr);
  SpacingSeam& spacing = TrainSeams::Get().spacing;
  // The cars are put on whatever track the engine is on now, which may differ from where they were
  // last used.
  Spline* track = SplineWalkerNew ? SplineWalkerNew->spline() : nullptr;
  for (const auto& car : cars) {
    if (!car || car->activeInHierarchy()) continue;
    car->SetActive(true);
    Component* spacer = spacing.CartSpacerOf ? spacing.CartSpacerOf(*car) : nullptr;
    // Repeated for each car shown, so the last one ends up as the pacer. The current spacer and
    // couple status below are likewise those of the last car.
    if (isPlayerTrain() && setPacer) setPacer(*this, spacer);
    if (SplineWalkerNew)
      for (SplineFollower* follower : car->GetComponentsInChildren<SplineFollower>(true)) follower->SetSpline(track);
    CurrentCartSpacer = spacer;
    CurrentCarCoupleStatus = spacing.CarCoupleStatusOf ? spacing.CarCoupleStatusOf(*car) : nullptr;
  }
}

void TrainController::ChangeEnginesSubway() {
  for (const auto& step : train::kSubwaySteps) {
    if (step.current != SelectedEngine) continue;
    // The stored value is the one before the wanted unit, as in Prefs. ChangeEngines raises
    // SelectedEngine, so the cab call after it already gets the new unit.
    SelectedEngine = step.stored;
    ChangeEngines();
    ShowSubwayInside(SelectedEngine);
    // Leaves at once: SelectedEngine has changed, and a later row could match the new unit and
    // step again.
    return;
  }
}

bool TrainController::IsPassengerTrain() const {
  // Decided by exclusion: a freight set counts as in use when its first car is active. A train
  // with no cars showing therefore passes as a passenger train.
  for (int set : train::kFreightTestOrder) {
    const auto& cars = CarSets[static_cast<size_t>(set)];
    if (!cars.empty() && ActiveInHierarchy(cars.front())) return false;
  }
  return true;
}

bool TrainController::GetTenderActive() const {
  for (const auto& tender : Tenders)
    if (ActiveInHierarchy(tender)) return true;
  return false;
}

}  // namespace fp
