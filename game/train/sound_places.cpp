#include "game/train/sound_places.h"

#include "game/train/train_controller.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_follower.h"

namespace fp {

const SoundPlaces::Stretch* SoundPlaces::Current() const {
  const TrainController* train = Train.get();
  const SplineFollower* walker = train ? train->SplineWalkerNew.get() : nullptr;
  const Spline* on = walker ? walker->spline() : nullptr;
  if (!on) return nullptr;
  const float at = walker->position();
  for (const Stretch& s : Stretches)
    if (at >= s.From && at <= s.To && on->gameObject()->name == s.Spline) return &s;
  return nullptr;
}

void SoundPlaces::Start() {
  if (AudioSource* bed = Ambience.get(); bed && bed->clip) {
    bed->loop = true;
    bed->volume = AmbienceVolume;
    if (!bed->isPlaying()) bed->Play();
  }
}

void SoundPlaces::Update() {
  const Stretch* inside = Current();
  AudioListener::reverb = inside ? inside->Space : Elsewhere;
  if (AudioSource* bed = Ambience.get()) bed->volume = inside ? AmbienceInside : AmbienceVolume;
}

void SoundPlaces::OnDestroy() { AudioListener::reverb = reverb::kOpenAir; }

}  // namespace fp
