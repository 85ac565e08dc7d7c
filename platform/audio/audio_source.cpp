/*
 * Records what a source should be playing; no call here touches a backend voice directly. Play,
 * Stop and Pause change flags in main_ and oneShots_, and the AudioSystem acts on them in its
 * end-of-frame pass. Enabling and disabling tie a component to that system, and disabling a source
 * returns its voices at once.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"

namespace fp {

namespace {
std::string Where(const Component& c) { return "AudioSource on '" + c.gameObject()->name + "'"; }
}  // namespace

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning(Where(*this) + " cannot play while disabled");
    return;
  }
  if (!clip) {
    Log::Warning(Where(*this) + " found null clip");
    return;
  }
  // Resuming needs the same clip: one assigned during the pause starts from zero below instead.
  // The count in starts stays put, so the backend voice is not restarted.
  if (main_.playing && main_.paused && main_.clip == clip) {
    main_.paused = false;
    return;
  }
  main_.clip = clip;
  main_.time = 0.0;
  main_.playing = true;
  main_.paused = false;
  // A count that differs from slotStarts makes the system restart the voice, even when the sound
  // already holds one.
  main_.starts++;
  main_.startFrame = world().clock().frameCount;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::Warning(Where(*this) + " cannot play a one-shot while disabled");
    return;
  }
  if (!oneShot) {
    Log::Warning(Where(*this) + " found null one-shot clip");
    return;
  }
  detail::AudioVoice v;
  v.clip = oneShot;
  v.volumeScale = volumeScale < 0.0f ? 0.0f : volumeScale;
  v.playing = true;
  v.starts = 1;
  v.startFrame = world().clock().frameCount;
  oneShots_.push_back(std::move(v));
}

// One-shots are marked, not erased, because their entry holds the slot number that the system
// still has to give back.
void AudioSource::Stop() {
  // The system gives the voices back at the end of the frame (or at once when unregistering).
  main_.playing = false;
  main_.paused = false;
  for (auto& v : oneShots_) v.playing = false;
}

void AudioSource::Pause() {
  if (main_.playing) main_.paused = true;
  for (auto& v : oneShots_) v.paused = true;
}

void AudioSource::UnPause() {
  main_.paused = false;
  for (auto& v : oneShots_) v.paused = false;
}

bool AudioSource::isPlaying() const {
  if (main_.playing && !main_.paused) return true;
  for (const auto& v : oneShots_)
    if (v.playing && !v.paused) return true;
  return false;
}

int AudioSource::oneShotCount() const {
  // Paused one-shots count here, unlike in isPlaying.
  int n = 0;
  for (const auto& v : oneShots_) n += v.playing ? 1 : 0;
  return n;
}

std::vector<const AudioClip*> AudioSource::playingOneShots() const {
  std::vector<const AudioClip*> clips;
  for (const auto& v : oneShots_)
    if (v.playing) clips.push_back(v.clip.get());
  return clips;
}

void AudioSource::OnEnable() {
  if (AudioSystem* s = AudioSystem::Of(world())) s->Register(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Stopping comes first because Unregister erases just the one-shots no longer marked as playing.
  Stop();
  if (AudioSystem* s = AudioSystem::Of(world())) s->Unregister(this);
}

void AudioListener::OnEnable() {
  if (AudioSystem* s = AudioSystem::Of(world())) s->Register(this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* s = AudioSystem::Of(world())) s->Unregister(this);
}

}  // namespace fp
