// SoundManager: the sound of one engine. It picks one of six engine clips by speed band (or, in
// pitch mode, bends one running clip with the speed), keeps the rolling noise at a loudness that
// follows the speed, plays horn, bell and brakes, quietens the scene while the player sits in a
// diesel or electric cab, and falls silent while the loader shows a picture or an interstitial.
//
// One per engine, on the engine's object: only the shown engine's object is active, so only its
// sounds play.
//
// Sections: scene references · state · operations · hooks
#pragma once

#include <functional>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

class SoundManager : public Component {
 public:
  FP_COMPONENT(SoundManager)

  // --- scene references ---
  std::shared_ptr<AudioClip> HornSound;          // horn
  Handle<AudioSource> TrainTrundleSound;         // rolling noise of the train
  Handle<AudioSource> HornSoundSource;           // horn, bell and brake one-shots
  std::shared_ptr<AudioClip> IdleSound, SlowSound, MediumSound, FastSound, VeryFastSound, SuperFastSound;  // bands
  std::shared_ptr<AudioClip> BellSound, BreaksSound;  // bell, brakes
  std::shared_ptr<AudioClip> PitchSound;         // the running clip of pitch mode
  Handle<TrainController> EngineController;      // the train; found above when not set
  Handle<AudioSource> EngineSource;              // plays the engine clip; the one on this object when not set

  // --- state ---
  bool Muffled = false;      // the player sits in this engine's cab
  bool PitchSpeed = false;   // pitch mode
  float PitchRatio = 1.5f;   // pitch at top speed in pitch mode
  bool SteamCab = false;     // a steam engine: its cab is open to the world and stays loud
  bool IsHandCar = false;    // the hand car: standing still it makes no sound at all

  // True while the loader shows its picture or an interstitial (the engine falls silent).
  static inline std::function<bool()> InterstitialShowing;
  // True when the engine stands uncoupled from its cars (the rolling noise is then silent).
  static inline std::function<bool(TrainController&)> StandsUncoupled;

  // --- operations ---
  // The clip for a speed band (not in pitch mode).
  void PlayEngineSound(float speed, float topSpeed);
  // The band clip for a speed at a top speed.
  std::shared_ptr<AudioClip> BandClip(float speed, float topSpeed) const;
  // The rolling noise's loudness now.
  float RollingVolume() const;
  // The pitch of pitch mode for a speed at a top speed.
  float PitchFor(float speed, float topSpeed) const;
  void PlayHorn();    // horn once
  void PlayBreaks();  // brakes once
  void PlayBell();    // bell once

  // The sound manager of the train's engine at that roster index, or nullptr.
  static SoundManager* Of(TrainController& train, int rosterIndex);

  // --- hooks ---
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  AudioSource* Engine() const;
  bool Silenced() const;
  void StopAll();
  void OneShot(const std::shared_ptr<AudioClip>& clip);
};

// The shown engine's sound for the speed band, and its wheels turning or standing.
void PlayEngineSoundOf(TrainController& train);
// The drain steam round the cylinders: on while a steam engine stands or creeps.
void RegulateBottomSteamOf(TrainController& train);

// Fills the train's horn, bell and brake hooks with the sound managers.
void InstallSoundSeams();

}  // namespace fp
