// Passengers in every driving level: door spawners, closed doors and open doorways on every
// door of every passenger car the train shows, the passenger templates they make people from,
// and the "passengers" section of the state dump.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace fp {
class TrainController;
}

namespace fp::content {

// Puts doors on the passenger cars the train shows, the first time each car is shown.
class PassengerDoorDresser : public Component {
 public:
  FP_COMPONENT(PassengerDoorDresser)
  Handle<TrainController> Train;  // the player's train
  // Dresses every shown car that has no doors yet; returns the doors made.
  int DressShownCars();
  void Update() override;

 private:
  int lastCarIndex_ = -1;
  int lastEngine_ = -1;
};

// A passenger template: boarding or alighting, simple or detailed, in one of the figure looks.
Template PassengerTemplate(bool boarding, bool detailed, int look);

// Registers the level dressing and the dump section.
void InstallPassengers();

// The "passengers" section of the dump: null when the scene has no doors.
nlohmann::json PassengerState(World& world);

}  // namespace fp::content
