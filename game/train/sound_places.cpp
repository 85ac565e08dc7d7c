/*
 * Finds the stretch that holds the train's spline position and makes its reverb the listener's.
 * Start applies the first space outright; after that Update notices a changed target and fades to
 * it, with from_, to_ and blend_ carrying the fade between frames. The same lookup picks the
 * ambience loudness, which switches without a fade.
 */
#include "game/train/sound_places.h"

#include <algorithm>

#include "game/train/train_controller.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_follower.h"

namespace fp {

namespace {

// Running through a portal the echo opens or closes over a few metres, not at one point.
constexpr float kPortalSeconds = 0.4f;

float Mix(float a, float b, float t) { return a + (b - a) * t; }

ReverbSettings Mix(const ReverbSettings& a, const ReverbSettings& b, float t) {
  return {Mix(a.wetGain, b.wetGain, t),
          Mix(a.decayTime, b.decayTime, t),
          Mix(a.density, b.density, t),
          Mix(a.diffusion, b.diffusion, t),
          Mix(a.highDecayRatio, b.highDecayRatio, t),
          Mix(a.reflectionsGain, b.reflectionsGain, t),
          Mix(a.reflectionsDelay, b.reflectionsDelay, t),
          Mix(a.lateGain, b.lateGain, t),
          Mix(a.lateDelay, b.lateDelay, t)};
}

}  // namespace

const SoundPlaces::Stretch* SoundPlaces::Current() const {
  const TrainController* train = Train.get();
  const SplineFollower* walker = train ? train->SplineWalkerNew.get() : nullptr;
  const Spline* on = walker ? walker->spline() : nullptr;
  if (!on) return nullptr;
  const float at = walker->position();
  // Both ends count as inside, and where stretches overlap the first in the list wins.
  for (const Stretch& s : Stretches)
    if (at >= s.From && at <= s.To && on->gameObject()->name == s.Spline) return &s;
  return nullptr;
}

void SoundPlaces::Start() {
  from_ = to_ = AudioListener::reverb = Current() ? Current()->Space : Elsewhere;
  blend_ = 1.0f;
  if (AudioSource* bed = Ambience.get(); bed && bed->clip) {
    bed->loop = true;
    bed->volume = AmbienceVolume;
    if (!bed->isPlaying()) bed->Play();
  }
}

void SoundPlaces::Update() {
  const Stretch* inside = Current();
  const ReverbSettings& target = inside ? inside->Space : Elsewhere;
  if (!(target == to_)) {
    // Starting from what is heard now, not from the old target, keeps an interrupted fade from
    // jumping: turning back 0.1 s into the 0.4 s starts from a quarter of the way.
    from_ = AudioListener::reverb;
    to_ = target;
    blend_ = 0.0f;
  }
  blend_ = std::min(1.0f, blend_ + Time::deltaTime() / kPortalSeconds);
  AudioListener::reverb = blend_ >= 1.0f ? to_ : Mix(from_, to_, blend_);
  if (AudioSource* bed = Ambience.get()) bed->volume = inside ? AmbienceInside : AmbienceVolume;
}

// The listener's reverb is shared state that this component's end would not reset by itself.
void SoundPlaces::OnDestroy() { AudioListener::reverb = reverb::kOpenAir; }

}  // namespace fp
