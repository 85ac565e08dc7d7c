#include "game/train/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "game/train/engine_info.h"
#include "game/train/line_traits.h"
#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/train/train_controller.h"
#include "platform/core/world.h"
#include "platform/spline/spline_follower.h"

namespace fp {

namespace {

// The bands' upper bounds as shares of the top speed, slowest first.
constexpr float kBandShares[] = {0.21f, 0.42f, 0.63f, 0.84f};
constexpr float kRollingPerSpeedUnit = 0.1f;
constexpr float kRollingLoudest = 0.7f;
constexpr float kRollingFromACoach = 0.1f;
constexpr float kCrashedEngineVolume = 0.1f;
constexpr float kPitchIdleVolume = 0.5f;
constexpr float kPitchAtStandstill = 0.8f;
constexpr float kMuffledCab = 0.6f;
// The held horn: air reaches the reeds in a few hundredths of a second and they come up to
// pitch from a little flat; when the valve closes the note dies at once and sags as it goes.
constexpr float kHornAttack = 0.04f;
constexpr float kHornFlatStart = 0.94f;
constexpr float kHornPitchSettle = 0.07f;
constexpr float kHornDieAway = 0.045f;
constexpr float kHornSag = 0.96f;
constexpr float kHornSilent = 0.002f;
// A tap sounds as long as the short horn, less the time it takes to die away.
constexpr float kHornTapRelease = 0.2f;

// Steam bands by how fast the driving wheels turn (turns a second): each band's clip is one turn
// at the band's own rate, the bounds halfway between two rates on a log scale.
constexpr float kBeatBandRates[] = {0.3f, 0.85f, 1.5f, 2.7f, 4.8f};
// How the engine's effort follows the driver: the power needed to hold a speed on the level rises
// with the speed; a slope of 1 in 12 needs all there is; the regulator or throttle opens fully
// a quarter of the top speed short of the speed asked.
constexpr float kHoldingAtRest = 0.12f;
constexpr float kHoldingAtTop = 0.55f;
constexpr float kFullPowerGrade = 1.0f / 12.0f;
constexpr float kAccelerationSpan = 0.25f;
constexpr float kPowerFollow = 0.35f;  // seconds for the heard effort to follow the asked one
// Steam: a working engine barks, a coasting one only breathes through its drifting valve.
constexpr float kCoastingBeat = 0.25f;
// Diesel: the prime mover's speed per notch (idle and notch 1 share the lowest), how fast its
// governor brings it to a new notch, and the turbocharger's lag behind the load.
constexpr float kIdleSpeed = 0.4f;
constexpr float kNotchStepUp = 0.6f;  // a share of full speed a second
constexpr float kNotchStepDown = 0.4f;
constexpr float kNotchHysteresis = 0.35f;  // of a notch's width
constexpr float kTurboLag = 1.4f;
constexpr float kTurboIdle = 0.06f;

// Without a roster entry the top speed counts as 40, so the bands and the pitch still have a
// scale.
float TopSpeedOf(const TrainController& train) {
  const EngineInfo* entry = train.SelectedEntry();
  return entry ? entry->BendyTopSpeed : 40.0f;
}

// The isPlaying test lets callers ask for the loop every frame without starting it over.
void StartLoop(const Handle<AudioSource>& source) {
  if (source && !source->isPlaying()) {
    source->loop = true;
    source->Play();
  }
}

void StopLoop(const Handle<AudioSource>& source) {
  if (source && source->isPlaying()) source->Stop();
}

}  // namespace

AudioSource* SoundManager::Engine() const {
  if (EngineSource) return EngineSource.get();
  return GetComponent<AudioSource>();
}

SoundManager* SoundManager::Of(TrainController& train, int rosterIndex) {
  // The sign is tested before the cast, since a negative index would turn into a huge size_t.
  if (rosterIndex < 0 || static_cast<size_t>(rosterIndex) >= train.Engines.size()) return nullptr;
  const Handle<GameObject>& engine = train.Engines[static_cast<size_t>(rosterIndex)];
  return engine ? engine->GetComponent<SoundManager>() : nullptr;
}

// An unset hook counts as not silenced.
bool SoundManager::Silenced() const { return InterstitialShowing && InterstitialShowing(); }

void SoundManager::StopAll() {
  if (AudioSource* engine = Engine()) engine->Stop();
  StopLoop(TrainTrundleSound);
  StopSharedLoops();
}

void SoundManager::StopSharedLoops() {
  StopLoop(HornHoldSource);
  StopLoop(TurboSource);
  hornTime_ = -1.0f;
  hornGain_ = 0.0f;
  hornHeldLast_ = false;
  mover_ = spool_ = 0.0f;
}

std::shared_ptr<AudioClip> SoundManager::BandClip(float speed, float topSpeed) const {
  if (speed == 0.0f) return IdleSound;
  const std::shared_ptr<AudioClip>* bands[] = {&SlowSound, &MediumSound, &FastSound, &VeryFastSound};
  if (BeatsPerRevolution > 0) {
    // By the wheels' turning, so that no clip is bent far from its own rate.
    const float turns = BeatsPerSecond(speed) / static_cast<float>(BeatsPerRevolution);
    for (size_t i = 0; i < std::size(bands); ++i)
      if (turns < std::sqrt(kBeatBandRates[i] * kBeatBandRates[i + 1])) return *bands[i];
    return SuperFastSound;
  }
  for (size_t i = 0; i < std::size(kBandShares); ++i) {
    const float bound = kBandShares[i] * topSpeed;
    if (-bound < speed && speed < bound) return *bands[i];
  }
  return SuperFastSound;
}

void SoundManager::PlayEngineSound(float speed, float topSpeed) {
  if (PitchSpeed) return;
  if (Silenced()) {
    StopAll();
    return;
  }
  AudioSource* engine = Engine();
  if (!TrainController::Crashed) {
    if (engine) engine->volume = WorkingVolume(engine->clip);
    StartLoop(TrainTrundleSound);
  }
  if (speed != 0.0f)
    StartLoop(TrainTrundleSound);
  else
    StopLoop(TrainTrundleSound);
  const std::shared_ptr<AudioClip> clip = BandClip(speed, topSpeed);
  if (!engine || !clip || engine->clip == clip) return;
  engine->clip = clip;
  engine->loop = true;
  engine->volume = WorkingVolume(clip);
  FollowWheels(*engine, speed);
  engine->Play();
}

float SoundManager::BeatsPerSecond(float speed) const {
  if (BeatsPerRevolution <= 0 || WheelCircumference <= 0.0f) return 0.0f;
  return std::abs(speed) / WheelCircumference * static_cast<float>(BeatsPerRevolution);
}

float SoundManager::NotchSpeed(int notch) {
  if (notch <= 1) return kIdleSpeed;
  return kIdleSpeed + (1.0f - kIdleSpeed) * static_cast<float>(std::min(notch, 8) - 1) / 7.0f;
}

int SoundManager::NotchFor(float power, int current) {
  if (power <= 0.0f) return 0;
  const float place = std::clamp(power, 0.0f, 1.0f) * 8.0f;  // notch n covers (n-1, n]
  const int plain = std::clamp(static_cast<int>(std::ceil(place)), 1, 8);
  if (current <= 0 || std::abs(plain - current) > 1) return plain;
  // Near the edge of the notch it is in, it stays.
  if (plain > current && place < static_cast<float>(current) + kNotchHysteresis) return current;
  if (plain < current && place > static_cast<float>(current - 1) - kNotchHysteresis) return current;
  return plain;
}

float SoundManager::PowerAsked(TrainController& train) const {
  const float top = std::max(TopSpeedOf(train), 1.0f);
  const float speed = train.CurrentSpeed;
  const float asked = DemandedSpeed ? DemandedSpeed(train) : speed;
  // Asked to stand, or to go the other way: the engine shuts off and the brakes do the work.
  if (std::abs(asked) < 0.1f || asked * speed < 0.0f) return 0.0f;
  const float gap = std::abs(asked) - std::abs(speed);
  if (gap < -0.25f) return 0.0f;  // slowing down: coasting
  const Transform* body = train.transform();
  const float uphill = body ? body->forward().y * (speed < 0.0f ? -1.0f : 1.0f) : 0.0f;
  const float share = std::abs(speed) / top;
  const float holding = kHoldingAtRest + (kHoldingAtTop - kHoldingAtRest) * share + uphill / kFullPowerGrade;
  const float accelerating = gap / (kAccelerationSpan * top);
  return std::clamp(std::max(holding, accelerating), 0.0f, 1.0f);
}

void SoundManager::FollowWheels(AudioSource& engine, float speed) const {
  if (BeatsPerRevolution <= 0 || !engine.clip || engine.clip == IdleSound) return;
  // The clip is one turn of the wheels: played at the wheels' rate its beats are theirs.
  const float turns = BeatsPerSecond(speed) / static_cast<float>(BeatsPerRevolution);
  if (turns > 0.0f) engine.pitch = turns * static_cast<float>(engine.clip->length());
  engine.volume = WorkingVolume(engine.clip);
}

float SoundManager::WorkingVolume(const std::shared_ptr<AudioClip>& clip) const {
  // A standing steam engine's safety valve does not care how hard it worked.
  if (BeatsPerRevolution <= 0 || clip == IdleSound) return 1.0f;
  // The ear hears the first opening of the regulator most: loudness grows fastest there.
  return kCoastingBeat + (1.0f - kCoastingBeat) * std::sqrt(power_);
}

void SoundManager::UpdateWorkingSound(TrainController& train, AudioSource& engine, float dt) {
  const float asked = TrainController::Crashed ? 0.0f : PowerAsked(train);
  power_ += (asked - power_) * (1.0f - std::exp(-dt / kPowerFollow));
  if (asked == 0.0f && power_ < 0.01f) power_ = 0.0f;
  if (BeatsPerRevolution > 0) {
    FollowWheels(engine, train.CurrentSpeed);
    return;
  }
  if (!Notches) return;
  notch_ = NotchFor(asked, notch_);
  const float target = NotchSpeed(notch_);
  const float step = (target > mover_ ? kNotchStepUp : kNotchStepDown) * dt;
  mover_ = mover_ <= 0.0f ? target : std::clamp(target, mover_ - step, mover_ + step);
  engine.pitch = VoicePitch * mover_;
  spool_ += (power_ - spool_) * (1.0f - std::exp(-dt / kTurboLag));
  if (AudioSource* turbo = TurboSource.get(); turbo && TurboWhine) {
    if (turbo->clip != TurboWhine || !turbo->isPlaying()) {
      turbo->clip = TurboWhine;
      turbo->loop = true;
      turbo->Play();
    }
    turbo->volume = kTurboIdle + (1.0f - kTurboIdle) * spool_;
    turbo->pitch = 0.55f + 0.75f * spool_;
  }
}

float SoundManager::RollingVolume() const {
  const TrainController* train = EngineController.get();
  if (!train || train->IsOppositeTrain) return 0.0f;
  if (train->TrainCameraIndex == 1 || train->TrainCameraIndex == 2) return kRollingFromACoach;
  // A speed of 5 gives 0.5; from 7 upward the volume stays at 0.7.
  return std::min(static_cast<float>(std::abs(train->GetSpeed())) * kRollingPerSpeedUnit, kRollingLoudest);
}

float SoundManager::PitchFor(float speed, float topSpeed) const {
  // A top speed of zero gives share 0 instead of a division by zero. With PitchRatio 1.5, a speed
  // of 20 out of 40 gives 0.8 + 0.7 × 0.5 = 1.15.
  const float share = topSpeed > 0.0f ? std::clamp(std::abs(speed) / topSpeed, 0.0f, 1.0f) : 0.0f;
  return kPitchAtStandstill + (PitchRatio - kPitchAtStandstill) * share;
}

void SoundManager::OneShot(const std::shared_ptr<AudioClip>& clip) {
  AudioSource* source = HornSoundSource ? HornSoundSource.get() : TrainTrundleSound.get();
  if (source && clip) source->PlayOneShot(clip, 1.0f);
}

void SoundManager::PlayHorn() { OneShot(HornSound); }

void SoundManager::HoldHorn(bool held) {
  hornHeld_ = held;
  hornToldFrame_ = Time::frameCount();
}

// An interface that stops telling (another engine shown, the interface gone) lets go.
bool SoundManager::HornHeld() const { return hornHeld_ && hornToldFrame_ + 1 >= Time::frameCount(); }

void SoundManager::UpdateHeldHorn(float dt) {
  AudioSource* source = HornHoldSource.get();
  if (!source || !HornLoop) return;
  const bool held = HornHeld();
  const bool pressed = held && !hornHeldLast_;
  hornHeldLast_ = held;
  if (pressed) {
    if (hornTime_ < 0.0f || !source->isPlaying()) {
      source->clip = HornLoop;
      source->loop = true;
      source->volume = 0.0f;
      source->pitch = kHornFlatStart;
      source->Play();
      hornGain_ = 0.0f;
    }
    hornTime_ = 0.0f;  // pressed again while dying away: it swells again from where it is
  }
  if (hornTime_ < 0.0f) return;
  hornTime_ += dt;
  const float tap = HornSound ? static_cast<float>(HornSound->length()) - kHornTapRelease : 0.0f;
  const bool sounding = held || hornTime_ < tap;
  if (sounding) {
    hornGain_ = std::min(1.0f, hornGain_ + dt / kHornAttack);
    source->pitch = 1.0f - (1.0f - kHornFlatStart) * std::exp(-hornTime_ / kHornPitchSettle);
  } else {
    hornGain_ *= std::exp(-dt / kHornDieAway);
    source->pitch = kHornSag + (source->pitch - kHornSag) * std::exp(-dt / kHornDieAway);
    if (hornGain_ < kHornSilent) {
      hornGain_ = 0.0f;
      hornTime_ = -1.0f;
      source->Stop();
    }
  }
  source->volume = hornGain_;
}

void SoundManager::PlayBreaks() { OneShot(BreaksSound); }
void SoundManager::PlayBell() { OneShot(BellSound); }

void SoundManager::Start() {
  // The controller has to be found before the lines below read the train's speed from it.
  if (!EngineController) EngineController = GetComponentInParent<TrainController>();
  if (!HornSoundSource) HornSoundSource = TrainTrundleSound;
  TrainController* train = EngineController.get();
  if (train && train->SplineWalkerNew) PlayEngineSound(train->CurrentSpeed, TopSpeedOf(*train));
  // PlayEngineSound has returned without effect in pitch mode, so the running clip is started
  // here.
  if (PitchSpeed)
    if (AudioSource* engine = Engine(); engine && PitchSound) {
      engine->clip = PitchSound;
      engine->loop = true;
      engine->Play();
    }
}

void SoundManager::Update() {
  if (Silenced()) {
    StopAll();
    return;
  }
  UpdateHeldHorn(Time::deltaTime());
  TrainController* train = EngineController.get();
  if (!train) return;
  AudioSource* engine = Engine();
  if (TrainTrundleSound) {
    TrainTrundleSound->volume = RollingVolume();
    if (train->isPlayerTrain() && StandsUncoupled && StandsUncoupled(*train)) TrainTrundleSound->volume = 0.0f;
  }
  if (engine && !PitchSpeed) UpdateWorkingSound(*train, *engine, Time::deltaTime());
  if (TrainController::Crashed) {
    if (train->IsOppositeTrain) return;
    if (engine) engine->volume = kCrashedEngineVolume;
    StopLoop(TrainTrundleSound);
    return;
  }
  if (PitchSpeed && engine) {
    if (train->CurrentSpeed == 0.0f) {
      StopLoop(TrainTrundleSound);
      if (IsHandCar) {
        // Nobody pumps the handle: no sound at all.
        if (engine->isPlaying()) engine->Stop();
      } else if (engine->clip != IdleSound && IdleSound) {
        engine->volume = kPitchIdleVolume;
        engine->pitch = 1.0f;
        engine->clip = IdleSound;
        engine->loop = true;
        engine->Play();
      }
    } else {
      StartLoop(TrainTrundleSound);
      engine->pitch = PitchFor(train->CurrentSpeed, TopSpeedOf(*train));
      engine->volume = 1.0f;
      if ((engine->clip == IdleSound || !engine->isPlaying()) && PitchSound) {
        engine->clip = PitchSound;
        engine->loop = true;
        engine->Play();
      }
    }
  }
  // Only the player sits in a cab; a train passing by must not lift the cab's muffling.
  if (train->isPlayerTrain()) AudioListener::volume = Muffled && !SteamCab ? kMuffledCab : 1.0f;
}

void SoundManager::OnDisable() {
  // The train's horn and turbocharger sources outlive this engine's turn: the next engine must
  // not inherit a horn still sounding or a turbo still whining.
  StopSharedLoops();
}

void SoundManager::OnDestroy() {
  // Leaving the level from a cab must not leave the menu quiet.
  if (Muffled) AudioListener::volume = 1.0f;
}

// ---------------------------------------------------------------------------------------------

void PlayEngineSoundOf(TrainController& train) {
  if (!train.isPlayerTrain()) return;
  if (SoundManager* manager = SoundManager::Of(train, train.SelectedEngine))
    manager->PlayEngineSound(train.CurrentSpeed, TopSpeedOf(train));
  if (std::abs(train.CurrentSpeed) < 0.1f)
    train.StopTrainAnimations();
  else
    train.StartTrainAnimations();
}

void RegulateBottomSteamOf(TrainController& train) {
  GameObject* steam = train.BottomSteam.get();
  if (!steam) return;
  const TrainController* player = train.OppositeEngine ? train.OppositeEngine.get() : &train;
  const EngineInfo* entry = player ? player->SelectedEntry() : nullptr;
  const SplineFollower* walker = train.SplineWalkerNew.get();
  const bool shown = !TraitsOfLine(train.CurrentLevelName).Toy && !EngineTraits(train.SelectedEngine).NoSteamEffects &&
                     walker && std::abs(walker->speed()) <= 6.0f && entry && entry->Steam;
  steam->SetActive(shown);
}

}  // namespace fp
