// Animator: a state machine of clips. An AnimatorController (shared by every object built from
// one template) lists the states, the bool parameters and the transitions between states; each
// Animator keeps its own current state, time and parameter values.
//
// Every frame, in LateUpdate ahead of the game's own LateUpdate (as Animation, and for the same
// reason), the animator takes at most one transition whose bool condition holds, then advances
// the current state and poses its clip.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace fp {

// One state: a clip played at a speed.
struct AnimatorStateDef {
  std::string name;                     // what Play() and transitions call it
  std::shared_ptr<AnimationClip> clip;  // may be null: a state that poses nothing
  float speed = 1.0f;                   // multiplies the animator's speed
  bool loop = true;                     // false holds the last pose once the clip has run
};

// A transition: from a state (or from any state, when `from` is empty) to another when a bool
// parameter has a value.
struct AnimatorTransition {
  std::string from;       // source state; empty: any state
  std::string to;         // target state
  std::string parameter;  // bool parameter tested
  bool value = true;      // the value that fires it
};

// The shared description of a state machine: states, bools, transitions.
class AnimatorController {
 public:
  // Adds a state; the first one added is where animators start.
  AnimatorController& AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1.0f,
                               bool loop = true);
  // Declares a bool parameter with its starting value.
  AnimatorController& AddBool(std::string name, bool defaultValue = false);
  // Adds a transition; they are tried in the order added.
  AnimatorController& AddTransition(std::string from, std::string to, std::string parameter, bool value = true);

  // The state of this name, or null.
  const AnimatorStateDef* FindState(std::string_view name) const;

  // The states, the first being the entry state.
  std::vector<AnimatorStateDef> states;
  // Parameters and their starting values, in declaration order.
  std::vector<std::pair<std::string, bool>> bools;
  // Transitions in the order they are tried.
  std::vector<AnimatorTransition> transitions;
};

// One object's run of a state machine.
class Animator : public Behaviour {
 public:
  FP_COMPONENT(Animator)
  // Ahead of the game's LateUpdate, after its Update.
  static constexpr int kExecutionOrder = -10000;

  // The state machine; set by the builder. Changing it starts over in its entry state.
  std::shared_ptr<const AnimatorController> controller;
  // Multiplies every state's speed; 0 freezes the pose.
  float speed = 1.0f;

  // Switches to a state from its start; the state already current keeps running from where it
  // is. Warns for an unknown state.
  void Play(std::string_view stateName);
  // Sets a bool parameter; warns for one the controller does not declare.
  void SetBool(std::string_view name, bool value);
  // A bool parameter; false (with a warning) for an undeclared one.
  bool GetBool(std::string_view name);
  // The current state's name; empty without a controller.
  const std::string& currentStateName();
  // Whether the current state has this name.
  bool IsInState(std::string_view stateName) { return currentStateName() == stateName; }
  // Seconds spent in the current state (scaled by speed).
  float stateTime() const { return time_; }
  // stateTime / clip length, not wrapped: 2.5 is half way through the third pass.
  float normalizedTime() const;

  // Takes a transition, advances the current state and poses its clip.
  void LateUpdate() override;

 private:
  // Enters the controller's entry state the first time it is needed (builders set the
  // controller after adding the component).
  bool Ready();
  void Enter(int state);
  std::string Where() const;

  const AnimatorController* readyFor_ = nullptr;
  int current_ = -1;
  float time_ = 0.0f;
  std::unordered_map<std::string, bool> bools_;
  ClipBinder binder_;
};

}  // namespace fp
