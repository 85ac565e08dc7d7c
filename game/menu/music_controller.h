// MusicController: the menu's tune, which plays only in the menu scenes, and the guard's whistle
// at the very start.
#pragma once

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/core.h"

namespace fp {

class MusicController : public Behaviour {
 public:
  FP_COMPONENT(MusicController)

  // Scenes at this position of the game's scene list or before it are menu scenes.
  static constexpr int kLastMenuScene = 8;

  Handle<AudioSource> MusicSource;     // the looping tune, on the same object
  std::shared_ptr<AudioClip> Whistle;  // played once at start
  bool StopMusic = false;              // the loader is leaving the scene

  // The loader is leaving the scene: the tune stops until the menu is back.
  void SetStopMusic() { StopMusic = true; }
  // The tune's source is on and playing.
  bool isPlaying() const;

  // The player that survives scene loads, or nullptr.
  static MusicController* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace fp
