/*
 * Keeps the mixer in step with two stored volumes: ApplyVolumes copies both over, and a slider
 * move is clamped, stored and passed on in one call.
 */
#include "game/menu/volume_settings.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fp {

namespace {

float& MixerVolume(std::string_view key) {
  // A key other than the music one gets the effects volume.
  return key == settings::kMusicVolume ? AudioListener::musicVolume : AudioListener::effectsVolume;
}

}  // namespace

float settings::Volume(std::string_view key) {
  const float stored = Prefs::GetFloat(key, 1.0f);
  // NaN fails this test and, not being below 0, ends up as 1; -0.5 ends up as 0.
  if (std::isfinite(stored) && stored >= 0.0f && stored <= 1.0f) return stored;
  std::ostringstream shown;
  shown << "the stored " << key << " " << stored << " is outside 0 to 1; it counts as " << (stored < 0.0f ? 0 : 1);
  Log::Warning(shown.str());
  return stored < 0.0f ? 0.0f : 1.0f;
}

void settings::ApplyVolumes() {
  for (std::string_view key : {kMusicVolume, kEffectsVolume}) MixerVolume(key) = Volume(key);
}

void VolumeSlider::Start() {
  if (Slider* s = Control.get()) s->SetValueWithoutNotify(settings::Volume(Key));
}

void VolumeSlider::Change(float volume) {
  const float v = std::clamp(volume, 0.0f, 1.0f);
  Prefs::SetFloat(Key, v);
  Prefs::Save();
  MixerVolume(Key) = v;
}

}  // namespace fp
