// PassengerSpawn: one door of a passenger car. While the train stands at a station with its
// doors open it makes a passenger after every random wait of a few seconds: one who steps out
// of the door, or one who walks up from the platform to board. It also shows the doors' state:
// the closed door leaves (tagged "Door") while they are shut, the open doorways (tagged
// "DoorBlocker") while people may get on.
//
// The spawner's forward points out of the car.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace fp {

class CoupleController;
class DoubleEngineController;
class TrainController;

class PassengerSpawn : public Component {
 public:
  FP_COMPONENT(PassengerSpawn)

  std::vector<Template> PassengersOffBoardingLowRes;      // alighting passengers, simple
  std::vector<Template> PassengersOnBoardingLowRes;       // boarding passengers, simple
  std::vector<Template> PassengersOffBoardingHighRes;     // alighting passengers, detailed
  std::vector<Template> PassengersOnBoardingHighRes;      // boarding passengers, detailed
  int PassengerSpawned = 0;                               // passengers made since the last (re)start
  bool Spawn = false;                                     // the wait is over: the next passenger may come
  int minWait = 2;                                        // shortest wait, whole seconds (scene data)
  int maxWait = 10;                                       // longest wait (exclusive); 10 from start on
  int waitTime = 0;                                       // the current wait, whole seconds
  Handle<TrainController> Engine;                         // the player's train
  bool Subway = false;                                    // the line is a subway
  bool FirstCar = false;                                  // this door is on the car next to the engine
  std::string performanceLevel;                           // the performance setting read at start
  std::vector<Handle<GameObject>> DoorBlockers, Doors;    // found at start and when the cars change
  Handle<CoupleController> MyCoupleController;            // the train's coupling state
  Handle<DoubleEngineController> doubleEngineController;  // the second engine

  // Counts afresh and draws a first wait, then starts waiting.
  void InitSpawn();
  // Draws the wait again.
  void NewWaitTime();
  // Starts the wait routine.
  void SetSpawn();
  // Makes one passenger.
  void SpawnPassenger();
  // Closed doors shown, doorways hidden.
  void HideDoorBlockers();
  // Doorways shown, closed doors hidden.
  void ShowDoorBlockers();
  // Whether this door opens onto a platform: doors on the far side of the car, or beyond the
  // platform's end, would let people out onto the track.
  bool OpensOntoPlatform() const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  Routine WaitRoutine();
  // Looks the door leaves up again (at start and after every car change).
  void FindDoors();
  // Shows the doorways (or the closed doors) of every door in the scene.
  void SetDoorways(bool shown);

  uint64_t carsChanged_ = 0;  // the car-change handler's id
};

// The wait a spawner draws: minWait up to but not including maxWait (minWait when they meet).
int DrawWaitTime(int minWait, int maxWait);

}  // namespace fp
