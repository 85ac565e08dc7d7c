// SoundPlaces: where the player's train runs, heard. Tunnels, tubes and halls give everything
// their echo (the listener's reverb), and each line has its own bed of sound under the train:
// birds and wind in the country, the hum of a city, surf, the desert's wind, a station's
// announcements. Inside a tunnel the outside world's sound falls away. At a portal the echo
// opens or closes in a moment rather than at once.
//
// One per level, made by the level's builder from its tunnels.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace fp {

class TrainController;

class SoundPlaces : public Component {
 public:
  FP_COMPONENT(SoundPlaces)

  // A stretch of line with a space of its own.
  struct Stretch {
    std::string Spline;  // the spline's name
    float From = 0.0f;   // along it
    float To = 0.0f;
    ReverbSettings Space;
  };

  Handle<TrainController> Train;   // the player's train
  std::vector<Stretch> Stretches;  // tunnels, tubes
  ReverbSettings Elsewhere{};      // the line's own space (the open air, a station hall)
  Handle<AudioSource> Ambience;    // the line's bed of sound, looped and flat
  float AmbienceVolume = 0.5f;     // its loudness in the open
  float AmbienceInside = 0.15f;    // and in a tunnel

  // The stretch the train is on, or nullptr.
  const Stretch* Current() const;
  // Whether the train is inside a tunnel or tube.
  bool Inside() const { return Current() != nullptr; }

  void Start() override;
  void Update() override;
  // The next level starts in the open.
  void OnDestroy() override;

 private:
  ReverbSettings from_{}, to_{};  // the space left and the space entered
  float blend_ = 1.0f;            // how far from the one to the other, 0..1
};

}  // namespace fp
