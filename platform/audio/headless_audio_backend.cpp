// The headless twin: a pool of voices that remember what they were told. Time is the system's
// game-time model, so a clip "plays through" exactly when game time says it has.
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"

namespace fp {

namespace {

// Each voice is a slot addressed by its index. Starting and updating one copies the parameters
// into its info, and DebugVoice hands that info back, so callers can check what they asked for
// without a sound device.
class HeadlessAudioBackend final : public AudioBackend {
 public:
  // A count of zero or less gives one voice, so the pool is never empty.
  explicit HeadlessAudioBackend(int voices) : voices_(static_cast<std::size_t>(voices > 0 ? voices : 1)) {}

  const char* Name() const override { return "Headless"; }
  int VoiceCount() const override { return static_cast<int>(voices_.size()); }

  int AcquireVoice() override {
    for (std::size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].inUse) {
        // ReleaseVoice leaves the last sound's gain, pitch and position readable, so the slot is
        // wiped here before its next use.
        voices_[i] = Voice{};
        voices_[i].inUse = true;
        return static_cast<int>(i);
      }
    // At turns -1 away, so release, start and update calls made with it do nothing.
    return -1;
  }

  void ReleaseVoice(int voice) override {
    if (Voice* v = At(voice)) {
      v->inUse = false;
      v->info.state = VoiceState::Stopped;
      v->info.clipName.clear();
      v->clip.reset();
    }
  }

  // The start offset is ignored, since nothing is played here. A null clip still starts the voice,
  // under an empty name.
  void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, double, const VoiceParams& params) override {
    if (Voice* v = At(voice)) {
      v->clip = clip;
      v->info.clipName = clip ? clip->name : std::string();
      Apply(*v, params);
      v->info.state = params.paused ? VoiceState::Paused : VoiceState::Playing;
    }
  }

  void UpdateVoice(int voice, const VoiceParams& params) override {
    if (Voice* v = At(voice)) {
      Apply(*v, params);
      // Pausing only swaps Playing and Paused. A voice in another state keeps it, so an update
      // cannot bring a released voice back to life.
      if (v->info.state == VoiceState::Playing && params.paused) v->info.state = VoiceState::Paused;
      if (v->info.state == VoiceState::Paused && !params.paused) v->info.state = VoiceState::Playing;
    }
  }

  void SetListener(Vector3 position, const Quaternion& rotation, float gain) override {
    listener_.position = position;
    listener_.forward = rotation * Vector3::forward();
    listener_.gain = gain;
  }
  void SetListenerVelocity(Vector3 velocity) override { listener_.velocity = velocity; }
  void SetReverb(const ReverbSettings& settings) override { listener_.reverb = settings; }

  VoiceDebugInfo DebugVoice(int voice) const override {
    if (voice < 0 || voice >= VoiceCount()) return {};
    return voices_[static_cast<std::size_t>(voice)].info;
  }
  ListenerDebugInfo DebugListener() const override { return listener_; }

 private:
  struct Voice {
    bool inUse = false;
    std::shared_ptr<AudioClip> clip;
    VoiceDebugInfo info;
  };
  Voice* At(int voice) {
    if (voice < 0 || voice >= VoiceCount()) return nullptr;
    return &voices_[static_cast<std::size_t>(voice)];
  }
  static void Apply(Voice& v, const VoiceParams& p) {
    v.info.gain = p.gain;
    v.info.pitch = p.pitch;
    v.info.looping = p.loop;
    v.info.spatial = p.spatial;
    // A sound that is not spatial reports zero here, whatever position it was given.
    v.info.position = p.spatial ? p.position : Vector3{};
    v.info.velocity = p.spatial ? p.velocity : Vector3{};
  }

  std::vector<Voice> voices_;
  ListenerDebugInfo listener_;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateHeadlessAudioBackend(int voices) {
  return std::make_unique<HeadlessAudioBackend>(voices);
}

std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind, int voices) {
  if (kind == AudioBackendKind::Headless) return CreateHeadlessAudioBackend(voices);
  auto al = CreateOpenALAudioBackend(voices);
  // A caller that asked for OpenAL by kind gets the null back and must handle it. Other kinds go
  // on to the silent twin.
  if (al || kind == AudioBackendKind::OpenAL) return al;
  Log::Warning("sound is off: no audio device could be opened");
  return CreateHeadlessAudioBackend(voices);
}

}  // namespace fp
