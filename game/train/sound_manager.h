// SoundManager: the sound of one engine. It picks one of six engine clips by speed band (or, in
// pitch mode, bends one running clip with the speed), keeps the rolling noise at a loudness that
// follows the speed, plays horn, bell and brakes, quietens the scene while the player sits in a
// diesel or electric cab, and falls silent while the loader shows a picture or an interstitial.
//
// What the engine is doing is heard too. A steam engine's clips are each one turn of its driving
// wheels: the band is picked by how fast the wheels turn and the clip is sped up or slowed down
// so that its beats fall exactly with the cylinders' strokes, loud while the engine works and soft
// while it coasts. A diesel holds its prime mover in one of eight notches by the power asked of
// it, each notch a steady note a step above the last, with the turbocharger's whine on top.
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
  std::shared_ptr<AudioClip> HornSound;   // horn
  Handle<AudioSource> TrainTrundleSound;  // rolling noise of the train
  Handle<AudioSource> HornSoundSource;    // horn, bell and brake one-shots
  std::shared_ptr<AudioClip> IdleSound, SlowSound, MediumSound, FastSound, VeryFastSound, SuperFastSound;  // bands
  std::shared_ptr<AudioClip> BellSound, BreaksSound;  // bell, brakes
  std::shared_ptr<AudioClip> PitchSound;              // the running clip of pitch mode
  std::shared_ptr<AudioClip> HornLoop;                // the horn's steady note, looped while held
  Handle<AudioSource> HornHoldSource;                 // plays HornLoop
  Handle<TrainController> EngineController;           // the train; found above when not set
  Handle<AudioSource> EngineSource;                   // plays the engine clip; the one on this object when not set

  // --- state ---
  bool Muffled = false;     // the player sits in this engine's cab
  bool PitchSpeed = false;  // pitch mode
  float PitchRatio = 1.5f;  // pitch at top speed in pitch mode
  bool SteamCab = false;    // a steam engine: its cab is open to the world and stays loud
  bool IsHandCar = false;   // the hand car: standing still it makes no sound at all
  float VoicePitch = 1.0f;  // the engine's own voice: bigger engines a little deeper
  // Steam: the driving wheels' circumference in world units and the exhaust beats in one turn of
  // them (two per cylinder); 0 beats plays the band clips by speed.
  float WheelCircumference = 0.0f;
  int BeatsPerRevolution = 0;
  bool Notches = false;                   // a diesel: its prime mover runs in notches
  Handle<AudioSource> TurboSource;        // a diesel's turbocharger
  std::shared_ptr<AudioClip> TurboWhine;  // its loop

  // Seams up to the libraries built on the train's, filled at install:
  // True while the loader shows its picture or an interstitial (the engine falls silent); asks
  // the driving interface (game/ui).
  static inline std::function<bool()> InterstitialShowing;
  // True when the engine stands uncoupled from its cars (the rolling noise is then silent); asks
  // the coupling (game/consist).
  static inline std::function<bool(TrainController&)> StandsUncoupled;
  // The speed the driver asks of the train (the slider), signed like CurrentSpeed; the train's
  // own speed when nobody asks (buttons, the opposite train); asks the driving interface (game/ui).
  static inline std::function<float(TrainController&)> DemandedSpeed;

  // --- operations ---
  // The clip for a speed band (not in pitch mode).
  void PlayEngineSound(float speed, float topSpeed);
  // The band clip for a speed at a top speed.
  std::shared_ptr<AudioClip> BandClip(float speed, float topSpeed) const;
  // The rolling noise's loudness now.
  float RollingVolume() const;
  // The pitch of pitch mode for a speed at a top speed.
  float PitchFor(float speed, float topSpeed) const;
  // Steam exhaust beats a second at a speed (0 for an engine without beats).
  float BeatsPerSecond(float speed) const;
  // How hard the engine works now, 0 (nothing asked: idling, coasting) to 1 (flat out).
  float Power() const { return power_; }
  // The diesel's notch now: 0 idle, 1..8.
  int Notch() const { return notch_; }
  // The prime mover's speed as a share of its full speed.
  static float NotchSpeed(int notch);
  // The notch for a power (with the notch it is in now, so that it does not flutter between two).
  static int NotchFor(float power, int current);
  void PlayHorn();  // horn once
  // Told every frame by the interface: the horn starts when held, sounds on while held and dies
  // away when let go; let go early, it still sounds as long as PlayHorn would.
  void HoldHorn(bool held);
  // The held horn's loudness now (0 when silent).
  float HornLevel() const { return hornGain_; }
  // The interface holds the horn now (told this frame or the last).
  bool HornHeld() const;
  void PlayBreaks();  // brakes once
  void PlayBell();    // bell once

  // The sound manager of the train's engine at that roster index, or nullptr.
  static SoundManager* Of(TrainController& train, int rosterIndex);

  // --- hooks ---
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSource* Engine() const;
  bool Silenced() const;
  void StopAll();
  void StopSharedLoops();
  void OneShot(const std::shared_ptr<AudioClip>& clip);
  void UpdateHeldHorn(float dt);
  float PowerAsked(TrainController& train) const;
  void FollowWheels(AudioSource& engine, float speed) const;
  float WorkingVolume(const std::shared_ptr<AudioClip>& clip) const;
  void UpdateWorkingSound(TrainController& train, AudioSource& engine, float dt);
  float power_ = 0.0f;
  int notch_ = 0;
  float mover_ = 0.0f;  // the prime mover's speed, following its notch
  float spool_ = 0.0f;  // the turbocharger's speed, following the load

  bool hornHeld_ = false;
  bool hornHeldLast_ = false;
  uint64_t hornToldFrame_ = 0;
  float hornTime_ = -1.0f;  // seconds since the horn was pressed; below 0 while silent
  float hornGain_ = 0.0f;
};

// The shown engine's sound for the speed band, and its wheels turning or standing.
void PlayEngineSoundOf(TrainController& train);
// The drain steam round the cylinders: on while a steam engine stands or creeps.
void RegulateBottomSteamOf(TrainController& train);

}  // namespace fp
