// The insides of the player's train: a driving cab for every engine that has a cab camera, made
// from the engine's kind and size (a steam backhead with regulator, reverser, brake handle,
// firebox door, gauges and a speed indicator; a diesel or electric desk with throttle and brake
// handles and a speedometer that reads the train's speed; a metro console with its combined
// controller and door buttons), window frames that look out along the track, and
// seats and windows in the coaches.
//
// Sections: moving parts · furnishing
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace fp {
struct RosterRow;
class Renderer;
class TrainController;
class TrainViews;
class World;
}  // namespace fp

namespace fp::content {

// The kind of cab an engine is driven from, by its roster kind: a steam backhead, a diesel or
// an electric driving desk, or a metro console.
enum class CabKind { None, Steam, Diesel, Electric, Subway };
CabKind CabKindFor(const RosterRow& row);
// The kind's name, as the state dump gives it.
const char* CabKindName(CabKind kind);

// --- moving parts ---

// A needle that turns with the train's speed, or a regulator handle that turns with the speed the
// driver asks for: about its own up axis, from `Start` degrees at a standstill by `Sweep` degrees
// at `FullKmh`.
class SpeedPointer : public Component {
 public:
  FP_COMPONENT(SpeedPointer)
  Handle<TrainController> Train;  // whose speed it shows
  Quaternion Base;                // the pointer's rest rotation (the dial's face)
  float Start = -135.0f;          // degrees at 0 km/h
  float Sweep = 270.0f;           // degrees from 0 to FullKmh
  float FullKmh = 240.0f;         // the end of the scale
  float Angle = 0.0f;             // degrees now
  bool ShowsSpeed = true;         // a gauge's needle (else a regulator handle, at the driver's setting)
  CabKind Cab = CabKind::None;    // the cab it is fitted in

  // The angle for a speed in km/h.
  float AngleFor(float kmh) const;
  // The speed in km/h the pointer's angle now reads on its scale.
  float ReadingKmh() const;
  void LateUpdate() override;
};

// Shows an interior while the camera it belongs to is on.
class ShowWithCamera : public Component {
 public:
  FP_COMPONENT(ShowWithCamera)
  Handle<GameObject> Interior;                // shown with the camera
  std::vector<Handle<Renderer>> HideWhileOn;  // outside shells that stop drawing meanwhile
  void OnEnable() override;
  void OnDisable() override;
};

// Keeps an object at a fixed place inside the first car of the shown car set (the generic
// coach view rides in whichever coach runs first).
class RideWithCar : public Component {
 public:
  FP_COMPONENT(RideWithCar)
  // After the cars have been moved and spaced for the frame.
  static constexpr int kExecutionOrder = 150;
  Handle<TrainController> Train;  // whose cars
  Vector3 LocalPosition{};        // in the car's frame
  Quaternion LocalRotation;       // in the car's frame
  bool HideCar = false;           // the car's own shell stops drawing while this rides in it

  void OnEnable() override { LateUpdate(); }
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Handle<Renderer> hidden_;
};

// Lights the passenger cars' lamps while it is night (or underground, where the line keeps it
// night) and puts them out by day; the lamps are the model library's, shared by every car.
class ModelLibrary;
class PassengerLamps : public Component {
 public:
  FP_COMPONENT(PassengerLamps)
  std::shared_ptr<ModelLibrary> Models;
  void Start() override { LateUpdate(); }
  void LateUpdate() override;
};

// --- furnishing ---

// Puts the interiors on the train's cab objects and beside its cab and coach cameras, and seats
// the cameras at the driver's place and in the coach aisle.
void FurnishCabs(World& world, TrainController& train, TrainViews& views);

}  // namespace fp::content
