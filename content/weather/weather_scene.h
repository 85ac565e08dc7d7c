// What makes each weather real in a level: the three skies and the fog colours the driving
// interface switches between, rain and snow around the camera, the wet and the white look of
// the ground, the lamps along the line, ponds with a day and a night face, windscreen wipers in
// every cab view, the train's lamps, and the seasonal decorations by a station.
//
// Objects (names the tests and the interface look for):
//   "Weather"                       WeatherLook: light and ground by the state shown
//   "Rain"                          the rain object; "RainDrops", "WetGround" its effect objects
//   "SnowFlakes", "SnowGround"      the snow objects
//   "Moon"                          the night's directional light
//   "TrackLamps"/"TrackLamp<n>"     the posts; each "LampLight" child holds the lamp's light
//   "Pond<n>Day" tagged "WaterDay", "Pond<n>Night" tagged "WaterNight"
//   "Wiper" under every cab camera (left and right)
//   "HeadLamp", "InteriorLamp"      tagged "TrainLight", under the player's train
//   "Holiday"                       HolidayController with "ChristmasTree", "ChristmasLights",
//                                   "EasterEggs", "Pumpkin"
//
// Level features (all optional; without them every level still gets its lamps and decorations):
//   "lamps":   {"spacing": 100, "offset": 4.6, "side": "left"|"right", "spline": "MainSpline"}
//   "water":   {"ponds": [{"spline", "distance", "side", "offset", "size": [w, d]}]}
//   "holiday": {"spline", "distance", "side", "offset"} where the decorations stand
#pragma once

#include <memory>
#include <vector>

#include "game/ui/gui_controller.h"
#include "platform/core/core.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"

namespace fp::content {

// Keeps its object over the camera that draws last, a little ahead of it, so that rain and
// snow fall wherever the player looks from.
class WeatherFollower : public Behaviour {
 public:
  FP_COMPONENT(WeatherFollower)
  float Height = 9.0f;  // above the camera
  float Ahead = 8.0f;   // along the camera's forward, flattened
  void LateUpdate() override;
};

// Sets the ambient light, the sun's strength, the moon and the ground's wet or white look from
// what the weather shows; only changes are applied.
class WeatherLook : public Behaviour {
 public:
  FP_COMPONENT(WeatherLook)
  Handle<GUIController> Gui;          // whose skies and objects it reads
  Handle<GameObject> Moon;            // lit at night
  Handle<GameObject> WetGround;       // while active the ground is wet
  Handle<GameObject> SnowGround;      // while active the ground is white
  Handle<ParticleEmitter> RainDrops;  // dimmer at night, when only lamps light the drops
  // The scenery's materials and their own colours, as the level was built.
  struct Tinted {
    std::shared_ptr<Material> material;
    Color color, emission;
  };
  std::vector<Tinted> Ground;

  void Start() override;
  void LateUpdate() override;
  // Models may share their materials with the next scene: they leave as they came.
  void OnDestroy() override;

 private:
  enum class Look { Unset, Clear, Overcast, Night };
  enum class Cover { Unset, Dry, Wet, Snow };
  Look look_ = Look::Unset;
  Cover cover_ = Cover::Unset;
  Color ambient_{};
  float sunIntensity_ = 1.0f;
};

// Sweeps its object to and fro about its forward axis, like a wiper on the glass.
class WiperSweep : public Behaviour {
 public:
  FP_COMPONENT(WiperSweep)
  float Amplitude = 55.0f;  // degrees each side of upright
  float Period = 1.6f;      // seconds for a full there and back
  float Phase = 0.0f;       // seconds
  void Update() override;
};

// The light inside the train: it rides with whichever cab or coach camera is shown, and sits in
// the engine's cab otherwise.
class InteriorLamp : public Behaviour {
 public:
  FP_COMPONENT(InteriorLamp)
  Handle<GameObject> Train;       // the player's train
  Handle<GameObject> CabCameras;  // the inside-cab cameras' holder
  void LateUpdate() override;
};

// Registers the level features and the dressing that puts the weather's objects into every level.
void InstallWeatherScene();

}  // namespace fp::content
