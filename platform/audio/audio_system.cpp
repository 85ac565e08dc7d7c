/*
 * Runs the frame's sound pass: EndFrame places the listener, then takes the registered sources in
 * order, advances their sounds by game time, drops the finished ones and pushes the rest to
 * backend voices. A sound's slot names the voice it holds, and comparing slotStarts with starts
 * tells whether that voice plays the current run. Sounds that find no free voice keep their place
 * in time and try again next frame. Sources are held as raw pointers, so they have to unregister
 * before they are destroyed.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

namespace fp {

// A null backend is replaced by the headless one, so the methods below use backend_ without a
// check.
AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(backend ? std::move(backend) : CreateHeadlessAudioBackend()) {
  // Components enabled before the system existed registered with nobody.
  for (AudioSource* s : world_.FindObjectsOfType<AudioSource>())
    if (s->isActiveAndEnabled()) Register(s);
  for (AudioListener* l : world_.FindObjectsOfType<AudioListener>())
    if (l->isActiveAndEnabled()) Register(l);
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    Release(s->main_);
    for (auto& v : s->oneShots_) Release(v);
  }
}

void AudioSystem::Register(AudioSource* source) {
  // A source listed twice would have its time advanced twice a frame.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
  auto it = std::find(sources_.begin(), sources_.end(), source);
  if (it == sources_.end()) return;
  Release(source->main_);
  for (auto& v : source->oneShots_) Release(v);
  std::erase_if(source->oneShots_, [](const detail::AudioVoice& v) { return !v.playing; });
  sources_.erase(it);
}

void AudioSystem::Register(AudioListener* listener) {
  // Erasing first moves a listener that registers again to the back, the place of the most recent
  // one.
  std::erase(listeners_, listener);
  listeners_.push_back(listener);
  warnedNoListener_ = false;
}

void AudioSystem::Unregister(AudioListener* listener) { std::erase(listeners_, listener); }

int AudioSystem::voicesInUse() const {
  int n = 0;
  for (const AudioSource* s : sources_) {
    n += s->main_.slot >= 0 ? 1 : 0;
    for (const auto& v : s->oneShots_) n += v.slot >= 0 ? 1 : 0;
  }
  return n;
}

std::optional<VoiceDebugInfo> AudioSystem::DebugVoiceOf(const AudioSource& source, int index) const {
  const detail::AudioVoice* v = nullptr;
  if (index == 0) {
    v = &source.main_;
  } else {
    // Index 1 is the oldest one-shot still playing; ended ones are skipped, and an index past the
    // last leaves v null.
    int n = 0;
    for (const auto& o : source.oneShots_)
      if (o.playing && ++n == index) v = &o;
  }
  if (!v || v->slot < 0) return std::nullopt;
  return backend_->DebugVoice(v->slot);
}

void AudioSystem::Release(detail::AudioVoice& voice) {
  if (voice.slot >= 0) backend_->ReleaseVoice(voice.slot);
  voice.slot = -1;
}

namespace {

// Faster than anything in the game moves: a jump (a teleport, a camera cut) is not a velocity.
constexpr float kFastestMotion = 150.0f;

// How fast something that was at `last` and is now at `now` moved over dt; a first sighting or a
// jump counts as standing.
Vector3 VelocityOf(Vector3 now, Vector3& last, bool& placed, float dt) {
  Vector3 v{};
  if (placed && dt > 0.0f) {
    v = (now - last) * (1.0f / dt);
    // With dt 0.02, a step of 1 unit gives 50 units per second, while 10 units give 500 and count
    // as a jump.
    if (v.magnitude() > kFastestMotion) v = Vector3{};
  }
  last = now;
  placed = true;
  return v;
}

}  // namespace

void AudioSystem::EndFrame() {
  const Clock& clock = world_.clock();
  // A game at time scale 0 is paused: nothing sounds on, as nothing moves on.
  const bool globalPause = AudioListener::pause || AudioListener::unfocused || clock.timeScale <= 0.0f;
  const float gain = std::max(AudioListener::volume, 0.0f);

  if (AudioListener* l = activeListener()) {
    const Vector3 at = l->transform()->position();
    backend_->SetListener(at, l->transform()->rotation(), gain);
    backend_->SetListenerVelocity(VelocityOf(at, listenerLast_, listenerPlaced_, clock.deltaTime));
  } else {
    backend_->SetListener(Vector3{}, Quaternion::identity(), gain);
    backend_->SetListenerVelocity(Vector3{});
    // The next listener then starts as standing, not measured from where the old one was.
    listenerPlaced_ = false;
  }
  backend_->SetReverb(AudioListener::reverb);

  for (AudioSource* s : sources_) {
    // Measured once per source, because VelocityOf overwrites lastPosition_: a second call in the
    // same frame would yield zero.
    const Vector3 velocity = VelocityOf(s->transform()->position(), s->lastPosition_, s->placed_, clock.deltaTime);
    UpdateVoice(*s, s->main_, true, globalPause, clock.deltaTime, clock.frameCount, velocity);
    for (auto& v : s->oneShots_) UpdateVoice(*s, v, false, globalPause, clock.deltaTime, clock.frameCount, velocity);
    // UpdateVoice has already given back the slot of any sound it ended, so erasing loses no
    // voice.
    std::erase_if(s->oneShots_, [](const detail::AudioVoice& v) { return !v.playing; });
  }
  // Paused time is mixed as well: a recording hears the silence the player hears.
  backend_->Advance(clock.deltaTime);
}

void AudioSystem::UpdateVoice(AudioSource& source, detail::AudioVoice& voice, bool isMain, bool globalPause, float dt,
                              uint64_t frame, Vector3 velocity) {
  if (!voice.playing || !voice.clip) {
    voice.playing = false;
    Release(voice);
    return;
  }
  const double length = voice.clip->length();
  const bool loop = isMain && source.loop;
  const float pitch = std::max(source.pitch, 0.0f);
  const bool held = globalPause || voice.paused;

  // The frame a sound starts in is not heard yet: it starts sounding now.
  if (!held && voice.startFrame != frame) voice.time += static_cast<double>(dt) * pitch;
  // fmod keeps the overshoot: 4.5 s into a 2 s clip becomes 0.5. The length test avoids a NaN from
  // an empty clip.
  if (loop && length > 0.0 && voice.time >= length) voice.time = std::fmod(voice.time, length);

  const bool modelEnded = !loop && voice.time >= length;
  // A slot alone is not enough: after a second Play it still carries the first run (slotStarts 1,
  // starts 2), whose end must not end the new one.
  const bool backendStarted = voice.slot >= 0 && voice.slotStarts == voice.starts;
  bool ended = modelEnded;
  if (backendStarted) {
    const bool backendEnded = backend_->VoiceEnded(voice.slot, modelEnded);
    if (!loop)
      ended = backendEnded;
    else if (backendEnded)
      voice.slotStarts = voice.starts - 1;  // loop switched on after the library stopped: start again
  }
  if (ended) {
    voice.playing = false;
    voice.paused = false;
    Release(voice);
    return;
  }

  VoiceParams p;
  const float setting =
      source.category == AudioCategory::Music ? AudioListener::musicVolume : AudioListener::effectsVolume;
  // Volume 0.8, scale 0.5 and setting 0.5 give 0.2; the scale has no upper bound, so the gain can
  // exceed 1.
  p.gain =
      source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f) * voice.volumeScale * std::clamp(setting, 0.0f, 1.0f);
  p.pitch = pitch;
  p.spatial = source.spatialBlend >= 0.5f;
  p.position = source.transform()->position();
  p.minDistance = source.minDistance;
  p.maxDistance = source.maxDistance;
  p.velocity = velocity;
  p.loop = loop;
  p.paused = held;

  if (p.spatial && !activeListener() && !warnedNoListener_) {
    Log::Warning("AudioSystem found no AudioListener; 3D sounds are heard from the origin");
    warnedNoListener_ = true;
  }

  bool start = voice.slotStarts != voice.starts;
  if (voice.slot < 0) {
    voice.slot = backend_->AcquireVoice();
    if (voice.slot < 0) return;  // keeps playing silently in game time until a voice frees up
    start = true;
  }
  if (start) {
    // Starts at voice.time, not zero: at pitch 1, a sound that waited 3 s for a voice comes in 3 s
    // into its clip.
    backend_->StartVoice(voice.slot, voice.clip, voice.time, p);
    voice.slotStarts = voice.starts;
  } else {
    backend_->UpdateVoice(voice.slot, p);
  }
}

void AudioSystem::ReleaseUnusedAssets() { backend_->ReleaseUnusedClips(); }

}  // namespace fp
