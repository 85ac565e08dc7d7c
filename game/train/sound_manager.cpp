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

float TopSpeedOf(const TrainController& train) {
  const EngineInfo* entry = train.SelectedEntry();
  return entry ? entry->BendyTopSpeed : 40.0f;
}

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
  if (rosterIndex < 0 || static_cast<size_t>(rosterIndex) >= train.Engines.size()) return nullptr;
  const Handle<GameObject>& engine = train.Engines[static_cast<size_t>(rosterIndex)];
  return engine ? engine->GetComponent<SoundManager>() : nullptr;
}

bool SoundManager::Silenced() const { return InterstitialShowing && InterstitialShowing(); }

void SoundManager::StopAll() {
  if (AudioSource* engine = Engine()) engine->Stop();
  StopLoop(TrainTrundleSound);
}

std::shared_ptr<AudioClip> SoundManager::BandClip(float speed, float topSpeed) const {
  if (speed == 0.0f) return IdleSound;
  const std::shared_ptr<AudioClip>* bands[] = {&SlowSound, &MediumSound, &FastSound, &VeryFastSound};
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
    if (engine) engine->volume = 1.0f;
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
  engine->Play();
}

float SoundManager::RollingVolume() const {
  const TrainController* train = EngineController.get();
  if (!train || train->IsOppositeTrain) return 0.0f;
  if (train->TrainCameraIndex == 1 || train->TrainCameraIndex == 2) return kRollingFromACoach;
  return std::min(static_cast<float>(std::abs(train->GetSpeed())) * kRollingPerSpeedUnit, kRollingLoudest);
}

float SoundManager::PitchFor(float speed, float topSpeed) const {
  const float share = topSpeed > 0.0f ? std::clamp(std::abs(speed) / topSpeed, 0.0f, 1.0f) : 0.0f;
  return kPitchAtStandstill + (PitchRatio - kPitchAtStandstill) * share;
}

void SoundManager::OneShot(const std::shared_ptr<AudioClip>& clip) {
  AudioSource* source = HornSoundSource ? HornSoundSource.get() : TrainTrundleSound.get();
  if (source && clip) source->PlayOneShot(clip, 1.0f);
}

void SoundManager::PlayHorn() { OneShot(HornSound); }
void SoundManager::PlayBreaks() { OneShot(BreaksSound); }
void SoundManager::PlayBell() { OneShot(BellSound); }

void SoundManager::Start() {
  if (!EngineController) EngineController = GetComponentInParent<TrainController>();
  if (!HornSoundSource) HornSoundSource = TrainTrundleSound;
  TrainController* train = EngineController.get();
  if (train && train->SplineWalkerNew) PlayEngineSound(train->CurrentSpeed, TopSpeedOf(*train));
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
  TrainController* train = EngineController.get();
  if (!train) return;
  AudioSource* engine = Engine();
  if (TrainTrundleSound) {
    TrainTrundleSound->volume = RollingVolume();
    if (train->isPlayerTrain() && StandsUncoupled && StandsUncoupled(*train)) TrainTrundleSound->volume = 0.0f;
  }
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

void InstallSoundSeams() {
  SoundSeam& sound = TrainSeams::Get().sound;
  sound.PlayHorn = [](TrainController& train, int rosterIndex) {
    if (SoundManager* manager = SoundManager::Of(train, rosterIndex)) manager->PlayHorn();
  };
  sound.PlayBell = [](TrainController& train, int rosterIndex) {
    if (SoundManager* manager = SoundManager::Of(train, rosterIndex)) manager->PlayBell();
  };
  sound.PlayBrake = [](TrainController& train, int rosterIndex) {
    if (SoundManager* manager = SoundManager::Of(train, rosterIndex)) manager->PlayBreaks();
  };
}

}  // namespace fp
