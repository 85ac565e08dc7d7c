// AudioSystem: the frame's sound pass. Sources and listeners register with it while enabled;
// at the end of every frame (EndFrame) it advances each playing sound in game time, retires the
// ones that have played through, hands out the backend's small pool of voices and pushes
// positions, volumes and pitches to the backend.
//
// A sound that finds no free voice keeps playing silently in game time and gets a voice (at its
// current place) as soon as one frees up.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace fp {

// The world's sound pass over its registered sources and listeners.
class AudioSystem : public Subsystem {
 public:
  // Takes the backend; null means the headless twin. Sources and listeners already enabled in
  // the world are picked up.
  explicit AudioSystem(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
  // Gives every voice back to the backend before it goes.
  ~AudioSystem() override;

  // After the renderer: positions are final by then.
  int SubsystemOrder() const override { return 100; }
  // The frame's sound pass.
  void EndFrame() override;
  // Frees the backend's copies of clips nobody holds.
  void ReleaseUnusedAssets() override;

  // The system of a world, or null when the world has no sound.
  static AudioSystem* Of(World& world) { return world.GetSubsystem<AudioSystem>(); }

  // The mixer in use.
  AudioBackend& backend() { return *backend_; }
  // The listener in use, or null.
  AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  // Backend voices held by sounds.
  int voicesInUse() const;

  // What the backend holds for a source's clip (index 0) or its n-th live one-shot (1..);
  // empty when that sound has no backend voice.
  std::optional<VoiceDebugInfo> DebugVoiceOf(const AudioSource& source, int index = 0) const;

  // --- registration (done by the components themselves) ---
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void Register(AudioListener* listener);
  void Unregister(AudioListener* listener);

 private:
  void UpdateVoice(AudioSource& source, detail::AudioVoice& voice, bool isMain, bool globalPause, float dt,
                   uint64_t frame, Vector3 velocity);
  void Release(detail::AudioVoice& voice);

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  Vector3 listenerLast_{};
  bool listenerPlaced_ = false;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  bool warnedNoListener_ = false;
};

}  // namespace fp
