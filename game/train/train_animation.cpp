/*
 * Turns the train's signed speed into playback rates for two lists kept on the train: the shown
 * engine's animators and the objects with clip animations. CollectTrainAnimations refills both
 * when its key changes, and the other operations work from them. AdjustTrainAnimationSpeed looks
 * up the engine's rate row, drives the animators by the kind of rig, then sets the wheel and rod
 * clips of the listed objects. Animators get a magnitude, with direction given by a clip or flag
 * where the rig has one, while clip animations get the signed speed and so run backwards in
 * reverse.
 */
#include "game/train/train_animation.h"

#include <cmath>
#include <string>

#include "game/train/roster.h"
#include "game/train/seams.h"
#include "game/train/train_controller.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"

namespace fp {

namespace {

// Below this speed the train stands and its clip animations are stopped.
constexpr float kStandingSpeed = 0.1f;

GameObject* ShownEngine(const TrainController& train) {
  const int index = train.SelectedEngine;
  if (index < 0 || index >= static_cast<int>(train.Engines.size())) return nullptr;
  return train.Engines[static_cast<size_t>(index)].get();
}

// The rate of a clip animation's state: the engine's own rate for its rods, the rolling rate for
// every plain set of wheels.
float RateOf(const AnimationState& state, const AnimationRateRow& row, float v) {
  // At speed 6, engine 41's rods run at 6 × 1/3 = 2 while its wheels run at 6; a rods clip on any
  // other kind of rig keeps the rolling rate.
  return state.name == kRodsClip && row.Rig == AnimationRig::Legacy ? v * row.Factor : v;
}

template <class Fn>
void ForEachAnimation(TrainController& train, Fn&& fn) {
  for (const auto& holder : train.TrainAnimations)
    if (GameObject* go = holder.get())
      if (Animation* animation = go->GetComponent<Animation>()) fn(*animation);
}

std::vector<Animator*> EngineAnimators(TrainController& train) {
  CollectTrainAnimations(train);
  std::vector<Animator*> out;
  for (const Handle<Animator>& animator : train.EngineAnimators)
    if (Animator* a = animator.get()) out.push_back(a);
  return out;
}

// A hidden root adds nothing, so tenders and cars that are switched off stay out of the list.
void AddAnimated(std::vector<Handle<GameObject>>& out, GameObject* root) {
  if (!root || !root->activeInHierarchy()) return;
  for (Animation* animation : root->GetComponentsInChildren<Animation>()) out.emplace_back(animation->gameObject());
}

}  // namespace

const AnimationRateRow& AnimationRateFor(int rosterIndex) {
  for (const AnimationRateRow& row : kAnimationRates)
    if (row.Index == rosterIndex) return row;
  // Falling back to element 0 needs the default row to stay first in the table.
  return kAnimationRates[0];
}

void CollectTrainAnimations(TrainController& train) {
  const TrainController::AnimationsSource source{train.world().hierarchyRevision(), train.SelectedEngine,
                                                 train.CarIndex};
  // The key is the hierarchy revision, the engine and the car set; while all three match, the
  // lists stand. A new input to the walk below must join the key, or the lists go stale.
  if (train.TrainAnimationsSource == source) return;
  train.TrainAnimationsSource = source;
  train.EngineAnimators.clear();
  if (GameObject* engine = ShownEngine(train))
    for (Animator* animator : engine->GetComponentsInChildren<Animator>()) train.EngineAnimators.emplace_back(animator);
  std::vector<Handle<GameObject>> found;
  AddAnimated(found, ShownEngine(train));
  for (const auto& tender : train.Tenders) AddAnimated(found, tender.get());
  const int cars = train.CarIndex;
  if (cars >= 0 && cars < static_cast<int>(train.CarSets.size()))
    for (const auto& entry : train.CarSets[static_cast<size_t>(cars)]) AddAnimated(found, entry.get());
  train.TrainAnimations = std::move(found);
}

void AdjustTrainAnimationSpeed(TrainController& train) {
  CollectTrainAnimations(train);
  const float v = train.CurrentSpeed;
  const AnimationRateRow& row = AnimationRateFor(train.SelectedEngine);
  const bool forward = v > 0.0f;
  // Negating the factor makes the rate positive in reverse: speed -8 with factor 0.25 gives -8 ×
  // -0.25 = 2. Standing still counts as not forward, with rate 0.
  const float rate = forward ? v * row.Factor : v * -row.Factor;
  switch (row.Rig) {
    case AnimationRig::ClipAnimator:
      for (Animator* animator : EngineAnimators(train)) {
        animator->Play(forward ? row.Forward : row.Reverse);
        animator->speed = rate;
      }
      break;
    case AnimationRig::FlagAnimator:
      for (Animator* animator : EngineAnimators(train)) {
        animator->speed = rate;
        animator->SetBool("Reverse", !forward);
      }
      break;
    case AnimationRig::HandCar:
      for (Animator* animator : EngineAnimators(train)) {
        for (const HandCarPart& part : kHandCarParts)
          if (animator->gameObject()->name == part.Object) animator->Play(part.Clip);
        animator->speed = std::abs(v) * row.Factor;
      }
      break;
    case AnimationRig::Rolling:
    case AnimationRig::Legacy:
      break;
  }
  // Below the threshold a stopped clip is not restarted, so a standing train does not undo
  // StopTrainAnimationsOf on the next frame; the state rates are still written.
  const bool moving = std::abs(v) >= kStandingSpeed;
  ForEachAnimation(train, [&](Animation& animation) {
    // Cars and engines shown while the train runs join in at once, not at the next speed step.
    if (moving && !animation.isPlaying()) animation.Play();
    for (std::string_view name : {kWheelsClip, kRodsClip})
      if (AnimationState* state = animation.GetState(name)) state->speed = RateOf(*state, row, v);
  });
}

void StartTrainAnimationsOf(TrainController& train) {
  CollectTrainAnimations(train);
  ForEachAnimation(train, [](Animation& animation) { animation.Play(); });
  // Backing up the animators run their reverse clips forward: the rate is a magnitude.
  const AnimationRateRow& row = AnimationRateFor(train.SelectedEngine);
  if (row.Rig == AnimationRig::FlagAnimator ||
      (row.Rig == AnimationRig::ClipAnimator && EngineTraits(row.Index).ClipFollowsSpeed))
    for (Animator* animator : EngineAnimators(train)) animator->speed = std::abs(train.CurrentSpeed) * 0.25f;
}

void StopTrainAnimationsOf(TrainController& train) {
  CollectTrainAnimations(train);
  ForEachAnimation(train, [](Animation& animation) { animation.Stop(); });
}

void StopWheelAnimationsOf(TrainController& train) {
  const AnimationRateRow& row = AnimationRateFor(train.SelectedEngine);
  if (row.Rig == AnimationRig::ClipAnimator)
    for (Animator* animator : EngineAnimators(train)) {
      // Standing still takes the reverse clip, the same choice AdjustTrainAnimationSpeed makes.
      animator->Play(train.CurrentSpeed > 0.0f ? row.Forward : row.Reverse);
      animator->speed = 0.0f;
    }
  ForEachAnimation(train, [](Animation& animation) {
    // Only the rates go to zero; the clips are not stopped, so AdjustTrainAnimationSpeed resumes
    // them by writing new rates.
    for (std::string_view name : {kWheelsClip, kRodsClip})
      if (AnimationState* state = animation.GetState(name)) state->speed = 0.0f;
  });
}

}  // namespace fp
