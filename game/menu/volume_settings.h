// The two volume settings ("MusicVolume" and "EffectsVolume", floats 0 to 1, full when absent)
// and the slider of each that both settings screens show below their grid. A slider's move is
// heard at once and stored at once.
//
// The sliders sit outside the screens' controller walk, whose positions are fixed; they answer
// the pointer and touches.
#pragma once

#include <string_view>

#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp {

namespace settings {
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";
// The stored volume, 1 when absent; a stored value outside 0..1 is logged once and clamped.
float Volume(std::string_view key);
// Hands both stored volumes to the mixer (at program start).
void ApplyVolumes();
}  // namespace settings

// VolumeSlider: shows one volume setting and stores and applies every change.
class VolumeSlider : public Behaviour {
 public:
  FP_COMPONENT(VolumeSlider)
  std::string_view Key = settings::kEffectsVolume;  // the setting it edits
  Handle<Slider> Control;                           // the slider, 0..1

  void Start() override;
  // Stores the volume, saves and lets the mixer use it.
  void Change(float volume);
};

}  // namespace fp
