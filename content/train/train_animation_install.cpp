/*
 * Writes animation state in two passes. The first lists the selected engine's animators and clips
 * as JSON entries; the second goes through the train's own list of animation holders and only
 * counts clips. Both can set the one turning flag, but in the first pass only animators do so.
 */
#include "content/train/train_animation_install.h"

#include "game/train/train_animation.h"
#include "game/train/train_controller.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"

namespace fp::content {

using nlohmann::json;

void AddAnimationRigsState(TrainController& train, json& section) {
  const int index = train.SelectedEngine;
  // The range test comes before the cast, since a negative index would turn into a huge size_t.
  // Out of range, engine is null and Rigs ends up an empty array.
  GameObject* engine = index >= 0 && index < static_cast<int>(train.Engines.size())
                           ? train.Engines[static_cast<size_t>(index)].get()
                           : nullptr;
  static constexpr std::array<const char*, 5> kRigNames{"Rolling", "Legacy", "ClipAnimator", "FlagAnimator", "HandCar"};
  // Indexed by the enum's numeric value, so the names must stay in the enum's order.
  section["Rig"] = kRigNames[static_cast<size_t>(AnimationRateFor(index).Rig)];
  json rigs = json::array();
  bool turning = false;
  if (engine) {
    for (Animator* animator : engine->GetComponentsInChildren<Animator>()) {
      json r{{"Object", animator->gameObject()->name},
             {"Kind", "Animator"},
             {"Clip", animator->currentStateName()},
             {"Rate", animator->speed},
             {"Time", animator->stateTime()}};
      // The controller supplies only the names; the values are read from the animator. A bool
      // called Rate would overwrite the field above.
      if (animator->controller)
        for (const auto& [name, value] : animator->controller->bools) r[name] = animator->GetBool(name);
      turning = turning || animator->speed != 0.0f;
      rigs.push_back(std::move(r));
    }
    for (Animation* animation : engine->GetComponentsInChildren<Animation>())
      for (std::string_view name : {kRodsClip, kWheelsClip})
        if (const AnimationState* state = animation->GetState(name))
          rigs.push_back({{"Object", animation->gameObject()->name},
                          {"Kind", "Animation"},
                          {"Clip", state->name},
                          {"Playing", state->enabled},
                          {"Rate", state->speed},
                          {"Time", state->time}});
  }
  section["Rigs"] = std::move(rigs);
  // Every clip animation of the shown vehicles: engine, tender and cars.
  int wheelClips = 0;
  for (const auto& holder : train.TrainAnimations)
    if (GameObject* go = holder.get())
      if (Animation* animation = go->GetComponent<Animation>())
        for (std::string_view name : {kRodsClip, kWheelsClip})
          if (const AnimationState* state = animation->GetState(name)) {
            ++wheelClips;
            // A disabled clip at speed 1, or an enabled one at speed 0, leaves the flag unchanged.
            turning = turning || (state->enabled && state->speed != 0.0f);
          }
  section["VehiclesWithWheels"] = wheelClips;
  section["WheelsTurning"] = turning;
}

}  // namespace fp::content
