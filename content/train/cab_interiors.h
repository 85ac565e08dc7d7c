// The insides of the player's train: a driving cab for every engine that has a cab camera, made
// from the engine's kind and size (a steam backhead with regulator, reverser, brake handle,
// firebox door and gauges; a diesel or electric desk with throttle and brake handles and a
// speedometer that reads the train's speed), window frames that look out along the track, and
// seats and windows in the coaches.
#pragma once

namespace fp {
class TrainController;
class TrainViews;
class World;
}  // namespace fp

namespace fp::content {

// Puts the interiors on the train's cab objects and beside its cab and coach cameras, and seats
// the cab cameras at the driver's place.
void FurnishCabs(World& world, TrainController& train, TrainViews& views);

}  // namespace fp::content
