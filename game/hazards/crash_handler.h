// CrashHandler: derailments and buffer-stop crashes of the player's train, and the way back.
//
// Every frame it measures the angle between the engine and the vehicle behind it; taken too
// fast, a bend that sharp throws the train off the track. A buffer stop (StopperController)
// calls DoCrash itself. Either way the engine, and the vehicles coupled to it, leave their
// spline followers for the physics world: each gets a box round its model and a body with the
// weight of the real vehicle, keeps the speed it ran at, is pushed and tumbles. The crash
// sounds play, a message is shown, and five seconds later everything is put back on the track
// with the engine creeping on at speed 1 (and moved back first where the rules say so). Seen
// from the chase camera, the first two seconds run in slow motion while the camera shakes and
// settles. The crash keeps its own clock for this, the seconds as the player sees them (a
// slowed second counts in full, a paused one not at all), so that the way back still comes
// five seconds after the crash, slow motion or not.
//
// Sits on the player's engine object (tagged "Player").
//
// Sections: scene data · state · operations · hooks
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/spline/spline_follower.h"
#include "platform/ui/gui.h"

namespace fp {

class CameraShake;
class CoupleController;
class TrainController;
class TrainInfo;
class Terrain;

class CrashHandler : public Component {
 public:
  FP_COMPONENT(CrashHandler)
  // After the train, the followers and the car spacing have moved everything for the frame.
  static constexpr int kExecutionOrder = 150;

  // --- scene data ---
  GUIStyle TextSkin;                                   // style of the crash message
  Handle<SplineFollower> SplineBendy;                  // the engine's follower
  std::vector<Handle<GameObject>> CarsWalker;          // the vehicles handled in the current crash
  Handle<GameObject> Car0;                             // the vehicle right behind the engine (looked up every frame)
  std::vector<Handle<GameObject>> ShuntingCars;        // objects tagged "ShuntingCar", found at start
  std::shared_ptr<AudioClip> AudioCrash, AudioCrash2;  // the crash sounds
  Handle<TrainInfo> TrainInformation;                  // the engine roster
  Handle<TrainController> Engine;                      // the player's train, found by the tag "Player"
  Handle<CoupleController> coupleController;           // the train's coupling state
  Handle<AudioSource> CrashSoundSource;                // plays the crash sounds
  Handle<GameObject> SlowMotion;  // holds a BulletTime; inactive until a crash is seen from outside
  Handle<CameraShake> Shake;      // on the chase camera, off until then

  // When, in the crash's own seconds, everything is put back, and how long its slow motion and
  // the camera's shake last (two seconds at a fifth of the speed are 0.4 s of the game's).
  static constexpr float kRecoverySeconds = 5.0f, kSlowMotionSeconds = 2.0f, kShakeSeconds = 3.0f;

  // --- state ---
  float LastRot = 0.0f;           // degrees between the engine's and Car0's rotation
  bool Crashed = false;           // a crash is in progress
  bool DelayStarted = false;      // the recovery routine is running
  bool CrashesEnabled = true;     // derailments are possible
  bool GoBackAfterCrash = false;  // recovery moves the engine back (set by every buffer-stop crash)
  bool TrackEndCrash = false;     // the current crash is a buffer-stop crash
  std::vector<Handle<GameObject>> CrashedShuntingCars;  // moving yard cars caught in the crash

  // --- operations ---
  // The derailment test (every frame).
  void Crash();
  // Starts a crash: forward for a derailment, backward for a buffer stop.
  void DoCrash(bool forwardCrash);
  // The recovery routine: sounds, five seconds, then everything back on the track.
  Routine AfterCrash();
  // The slow motion and the shake of a crash seen from the chase camera; the shake dies away.
  Routine ChaseViewEffects();
  // Whether the crash's slow motion is on / the chase camera shakes now.
  bool SlowMotionOn() const;
  bool ShakeOn() const;
  // Measures the box round every drawn mesh below and including root, in root's own units:
  // the collider the vehicle's body gets. Empty when nothing is drawn there.
  std::optional<Bounds> TraverseHierarchy(Transform& root);
  // Throws the moving yard cars with the train.
  void CrashShuntingConnectedCars();
  // Puts the yard cars caught in the crash back, uncoupled and standing.
  void MoveBackShuntingConnectedCars(bool trackEndCrash);
  // The message shown now ("" while no crash is on).
  std::string MessageText() const;
  // A vehicle in physics' hands. The body sits on a holder at the middle of the vehicle's box
  // (a body turns about its object's origin, and a vehicle's origin is down on the rail, where
  // nothing could ever tip it over); the vehicle hangs below the holder until it is put back.
  struct Wreck {
    Handle<GameObject> Vehicle;      // the engine, tender or car
    Handle<GameObject> Holder;       // carries the body and the box
    Handle<Rigidbody> Body;          // the body
    Handle<GameObject> Parent;       // where the vehicle hung before
    Handle<GameObject> NextSibling;  // and the sibling it stood before
  };
  // Seconds since the level loaded when the current (or last) crash began; -1 before any.
  float CrashStartedAt() const { return crashStartedAt_; }
  // Seconds the current (or last) crash has run as the player sees them.
  float CrashSeconds() const { return crashSeen_; }
  // The vehicles physics has now.
  const std::vector<Wreck>& BodiesInPlay() const { return wrecks_; }

  // --- hooks ---
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnGUI() override;
  void OnDisable() override;

 private:
  void EndChaseViewEffects();
  // The tender holder when a tender is shown, else the first shown car.
  GameObject* FindCar0() const;
  // The shown cars (tagged "Cars") and yard cars, and the shown tender as "the tender".
  std::vector<Handle<GameObject>> CollectVehicles() const;
  // Hands one vehicle to physics with a push (units/s² for one step); nullptr when it has no model.
  Rigidbody* Throw(GameObject& vehicle, SplineFollower* follower, Vector3 push, float mass);
  // Takes a vehicle back from physics and enables its follower at a speed.
  void PutBack(GameObject& vehicle, float speed);
  float MassOf(const GameObject& vehicle) const;
  bool TrainCoupled() const;
  bool IsTender(const GameObject& vehicle) const;
  // Keeps bodies above the ground and on the map.
  void KeepOnTheMap(Rigidbody& body) const;

  std::vector<Wreck> wrecks_;
  float crashStartedAt_ = -1.0f;
  float crashSeen_ = 0.0f;           // seconds since the crash began, as the player sees them
  float roughFeltAt_ = -1e9f;        // when rough track last shook the controller
  mutable Handle<Terrain> terrain_;  // the level's ground, found on first need
};

}  // namespace fp
