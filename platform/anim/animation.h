// Animation: a component holding named clips that play on its object's hierarchy, each with its
// own state (speed, time, wrap mode, playing).
//
// Animations advance in LateUpdate, ahead of every other LateUpdate (see kExecutionOrder): after
// all Update calls and timed routines, so that what game rules asked this frame shows this
// frame, and before cameras and followers read the poses in their own LateUpdate.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace fp {

// The playing state of one clip of an Animation.
class AnimationState {
 public:
  // The name the clip was added under.
  std::string name;
  // The clip.
  std::shared_ptr<AnimationClip> clip;
  // Multiplies game time; negative plays backwards.
  float speed = 1.0f;
  // Seconds since the start, not wrapped (a looping clip counts on past its length).
  float time = 0.0f;
  // How time past the length maps into the clip.
  WrapMode wrapMode = WrapMode::Loop;
  // Playing: advanced and applied every frame. A Once clip clears it when it reaches the end.
  bool enabled = false;

  // The clip's length in seconds.
  float length() const { return clip ? clip->length : 0.0f; }
  // time / length; 0 for an empty clip.
  float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
  // Sets time as a fraction of the length.
  void SetNormalizedTime(float t) { time = t * length(); }
};

// Named clips on one object; one plays at a time unless states are enabled by hand.
class Animation : public Behaviour {
 public:
  FP_COMPONENT(Animation)
  // Ahead of the game's LateUpdate, after its Update.
  static constexpr int kExecutionOrder = -10000;

  // The clip Play() without a name plays; the first clip added unless set.
  std::shared_ptr<AnimationClip> clip;
  // Plays `clip` when the component starts.
  bool playAutomatically = true;

  // Adds a clip under its own name or the given one, replacing a clip of that name.
  AnimationState& AddClip(const std::shared_ptr<AnimationClip>& newClip, std::string name = {});
  // Removes a clip by name; nothing when absent.
  void RemoveClip(std::string_view name);
  // Clips held.
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The state of a clip, or null.
  AnimationState* GetState(std::string_view name) const;
  // The state of a clip; for a missing name, warns and answers a scratch state that does nothing.
  AnimationState& operator[](std::string_view name);

  // Plays the default clip.
  bool Play();
  // Plays the named clip and stops the others; a clip already playing keeps running from where
  // it is. Warns and answers false for an unknown name.
  bool Play(std::string_view name);
  // Stops every clip and rewinds it; the pose stays where it was.
  void Stop();
  // Stops and rewinds one clip.
  void Stop(std::string_view name);
  // Whether the named clip is playing.
  bool IsPlaying(std::string_view name) const;
  // Whether any clip is playing.
  bool isPlaying() const;

  // Plays the default clip when playAutomatically.
  void Start() override;
  // Advances and applies every playing clip.
  void LateUpdate() override;

 private:
  void Advance(AnimationState& s, float dt);
  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationState scratch_;
  ClipBinder binder_;
};

}  // namespace fp
