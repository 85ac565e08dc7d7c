// AudioSource and AudioListener: the sound components game code puts on objects.
//
// A source plays its own clip (Play, looping or once) and any number of overlapping one-shots
// (PlayOneShot) at once; the AudioSystem advances and mixes them at the end of every frame.
// A source that is disabled, or whose object is deactivated, stops everything it plays.
//
// Field names follow the game's data model (clip, loop, volume, pitch, isPlaying ...).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/core.h"

namespace fp {

class AudioSystem;

// Which of the player's two volume settings a source follows.
enum class AudioCategory { Effects, Music };

namespace detail {
// One sound a source is making: its main clip or a one-shot.
struct AudioVoice {
  std::shared_ptr<AudioClip> clip;
  double time = 0.0;         // seconds into the clip, advanced in game time × pitch
  float volumeScale = 1.0f;  // one-shot scale
  bool playing = false;      // started and not ended or stopped
  bool paused = false;       // held by Pause()
  uint32_t starts = 0;       // bumped by every (re)start
  uint64_t startFrame = 0;   // the frame it (re)started: that frame's time is not played yet
  int slot = -1;             // backend voice, -1 while silent for want of one
  uint32_t slotStarts = 0;   // the value of `starts` the backend voice was started for
};
}  // namespace detail

// A place sounds come from: its own clip plus overlapping one-shots.
class AudioSource : public Behaviour {
 public:
  FP_COMPONENT(AudioSource)

  // The clip Play() plays.
  std::shared_ptr<AudioClip> clip;
  // Play() wraps around at the clip's end instead of stopping (one-shots never loop).
  bool loop = false;
  // 0..1.
  float volume = 1.0f;
  // Playback rate: 2 plays an octave up and twice as fast; read every frame, so it may change
  // while playing. Negative counts as 0 (held).
  float pitch = 1.0f;
  // 0 plays flat (interface, cab sounds), 1 places the sound at the object; the mixer cannot
  // blend, so values from 0.5 up count as 3D. Only mono clips are placed: stereo ones play flat.
  float spatialBlend = 0.0f;
  // Silences the source while it keeps playing (and keeps its place).
  bool mute = false;
  // Starts the clip whenever the source becomes enabled on an active object.
  bool playOnAwake = true;
  // 3D: full volume within this distance.
  float minDistance = 1.0f;
  // 3D: no quieter beyond this distance.
  float maxDistance = 500.0f;
  // The volume setting it follows.
  AudioCategory category = AudioCategory::Effects;

  // Plays clip from its start (restarts a playing one); resumes a paused one. Warns and does
  // nothing without a clip or while the source is disabled.
  void Play();
  // Plays another clip once, over whatever this source is playing, at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  // Holds the clip and one-shots where they are; Play or UnPause resumes.
  void Pause();
  // Resumes after Pause; nothing otherwise.
  void UnPause();
  // True while the clip or a one-shot is playing (not paused).
  bool isPlaying() const;
  // Seconds into the clip Play() started.
  float time() const { return static_cast<float>(main_.time); }
  // One-shots still playing.
  int oneShotCount() const;
  // The clips of the one-shots still playing, oldest first.
  std::vector<const AudioClip*> playingOneShots() const;

  // Registers with the world's sound pass; plays the clip when playOnAwake.
  void OnEnable() override;
  // Stops everything and gives the voices back.
  void OnDisable() override;

 private:
  friend class AudioSystem;
  detail::AudioVoice main_;
  std::vector<detail::AudioVoice> oneShots_;
  Vector3 lastPosition_{};  // where it was last frame, for its velocity
  bool placed_ = false;     // lastPosition_ holds a position
};

// AudioListener: the ears, on the active camera. Only one listens at a time: the one enabled
// most recently; when it goes away the previous one still enabled takes over. Cameras switch
// by enabling one and disabling the other, so the listener follows the camera in use.
class AudioListener : public Behaviour {
 public:
  FP_COMPONENT(AudioListener)

  // Global volume of everything, 0..1.
  static inline float volume = 1.0f;
  // Holds every source where it is (game pause); clearing it resumes them.
  static inline bool pause = false;
  // Holds every source while the window is in the background; its own flag, so that gaining
  // the focus back never lifts a game pause.
  static inline bool unfocused = false;
  // The player's volume settings, 0..1: effects (everything but music) and music.
  static inline float effectsVolume = 1.0f;
  static inline float musicVolume = 1.0f;
  // The space the listener is in (open air by default); whoever knows where the listener is
  // sets it each frame.
  static inline ReverbSettings reverb{};

  // Becomes the listener in use.
  void OnEnable() override;
  // Hands listening back to the previous listener still enabled.
  void OnDisable() override;
};

}  // namespace fp
