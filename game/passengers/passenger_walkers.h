// The people at a station: PassengerFindTrain walks a boarding passenger to the nearest door
// and lets it vanish there; WanderingAI walks an alighting one away from the train, turning once;
// PassengerDeSpawn ends a passenger's life after a while; PassengerScale makes people smaller
// in the subway, whose cars are small. All of them walk with the physics module's character
// mover, which keeps them on the platform and the ground.
#pragma once

#include <vector>

#include "platform/anim/animation.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/physics/character_controller.h"
#include "platform/render/renderers.h"

namespace fp {

class TrainController;

// What became of the passengers of the current level (for the state dump and tests).
struct PassengerTally {
  int BoardingMade = 0;   // boarding passengers created
  int AlightingMade = 0;  // alighting passengers created
  int Boarded = 0;        // boarding passengers that reached their door
  int WalkedAway = 0;     // alighting passengers whose lifetime ended
  // The level's tally.
  static PassengerTally& Current();
};

// The walk cycle every passenger template carries.
inline constexpr const char* kWalkClip = "NewPassengerWalk";
// A boarding passenger this close to its door has got on.
inline constexpr float kBoardingReach = 1.9f;

class PassengerFindTrain : public Component {
 public:
  FP_COMPONENT(PassengerFindTrain)
  float speed = 5.0f;                         // walking speed, units per second
  float directionChangeInterval = 1.0f;       // not used
  Handle<CharacterController> controller;     // the mover on this object
  Handle<GameObject> DoorTarget;              // the door walked to, or none
  Handle<TrainController> MyTrain;            // the player's train
  Handle<Animation> MyAnimation;              // plays the walk cycle
  std::vector<Handle<Renderer>> MyRenderers;  // the passenger's meshes
  bool disableWalking = false;                // stands still while set
  bool groundHit = false;                     // has touched the ground once
  bool turned = false;                        // has been turned toward DoorTarget

  // Targets the object nearest to the passenger; the earlier one wins a tie; an empty list
  // leaves the target as it was.
  void FindClosestDoor(const std::vector<GameObject*>& objects);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void FaceTarget();
};

class WanderingAI : public Component {
 public:
  FP_COMPONENT(WanderingAI)
  float speed = 5.0f;                         // walking speed, units per second
  std::vector<Handle<Renderer>> MyRenderers;  // the passenger's meshes
  Handle<CharacterController> controller;     // the mover on this object
  bool groundHit = false;                     // has touched the ground once
  bool Turned = false;                        // the one turn has been made

  void Start() override;
  void Update() override;

 private:
  Routine TurnLater();
};

class PassengerDeSpawn : public Component {
 public:
  FP_COMPONENT(PassengerDeSpawn)
  int LifeTime = 1;  // seconds until the passenger goes
  void Start() override;

 private:
  Routine Expire();
};

class PassengerScale : public Component {
 public:
  FP_COMPONENT(PassengerScale)
  // Share of the full size in the subway.
  static constexpr float kSubwayScale = 0.7f;
  bool Subway = false;  // the level is the subway (also found at start)
  void Start() override;
};

// Every renderer below an object.
std::vector<Handle<Renderer>> RenderersBelow(GameObject& root);
// Switches renderers on or off.
void SetRenderersOn(const std::vector<Handle<Renderer>>& renderers, bool on);

}  // namespace fp
