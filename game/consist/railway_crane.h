// RailwayCrane: the crane car. While the train stands with the crane car set, the crane button
// takes the junction button's place; each press swings the jib out from the train or back over
// it. Loading, the hook takes a crate off the ground at the outer end of the swing (making one
// while fewer than the car holds exist) and sets it down on the car at the inner end; unloading,
// the other way round. Each crate set down or dropped is a point. Three crates fill the car and
// the crane turns to unloading, an empty car turns it back; after each change it waits for the
// jib to swing out again. Crates are objects tagged "trainCargo" with a body of their own.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace fp {

class TrainController;

class RailwayCrane : public Component {
 public:
  FP_COMPONENT(RailwayCrane)
  bool craneRotateOut = false;                                  // the jib swings out (true) or in
  bool craneAction = false;                                     // a press waits for a crate to be picked up
  float rot = 0.0f;                                             // swing from the inner end, degrees
  float rotMaxCrane = 90.0f;                                    // the outer end of the swing
  float rotSpeedCrane = 45.0f;                                  // degrees per second
  Handle<GameObject> crane;                                     // the turning jib
  Handle<GameObject> cargo;                                     // the crate on the hook, or none
  Template cargoTemplate;                                       // makes a crate
  Handle<GameObject> craneHook;                                 // what a crate hangs from
  Handle<GameObject> craneContainer;                            // where crates are fixed on the car
  int CrateCount = 0;                                           // crates on the car
  int CrateCountMax = 3;                                        // what the car holds
  bool Load = true;                                             // loading (true) or unloading
  bool Pause = false;                                           // a mode change waits for the next outward swing
  Handle<TrainController> Engine;                               // the player's train
  Handle<GameObject> ToggleTrackButton, ToggleTrackButtonBack;  // the junction button and its backing
  Handle<GameObject> CraneButton;                               // the crane button
  bool ControllerWaiting = false;                               // a controller poll waits

  // The crane button: reverses the swing.
  void RotateCrane();
  // The controller's d-pad right does what the button does.
  void CaptureController();
  // The crate nearest the hook; while loading, crates on the car or on the hook are passed over.
  // The first crate when none qualifies, nullptr for an empty list.
  GameObject* GetClosestCargo(const std::vector<GameObject*>& crates) const;

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  void Hook(GameObject& crate);
  void Release();
  Routine FixLater();
  Routine PollController();
  // Whether a crate's body is held (on the hook or the car) rather than free.
  static bool Held(const GameObject& crate);
  // The place on the car of the crate that makes the count n (crates stand side by side).
  Vector3 SlotOnCar(int n) const;
};

}  // namespace fp
