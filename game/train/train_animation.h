// The train's animated parts: the wheels of every vehicle, the rods and valve gear of the steam
// engines and the animator rigs of the few engines that have their own, all run at a rate that
// follows the speed, so that the wheels roll with the track instead of sliding over it.
//
// Two kinds of rig: clip animations (Animation) that play while the train moves and stop when it
// stands, and animator state machines (Animator) that are told every frame which clip to play and
// how fast. The rate of each engine's rig is a fixed table keyed by roster index.
//
// Sections: rig table · clip names · operations · hooks
#pragma once

#include <array>
#include <string_view>

namespace fp {

class Animation;
class Animator;
class GameObject;
class TrainController;

// ---------------------------------------------------------------------------------------------
// Rig table

// How an engine's own moving parts are driven.
enum class AnimationRig {
  Rolling,       // plain wheels (and rods, for the toys): clip animation at the rolling rate
  Legacy,        // rods and valve gear as a clip animation at a rate of its own
  ClipAnimator,  // an animator playing a forward or a reverse clip
  FlagAnimator,  // an animator with a "Reverse" flag
  HandCar,       // the hand car's handle, wheels and crew
};

// One engine's rig: its kind, the clips of forward and reverse running and the rate per speed
// unit (the rate is |speed| × Factor in either direction).
struct AnimationRateRow {
  int Index;                 // roster index; -1 for the default row
  AnimationRig Rig;          // kind of rig
  std::string_view Forward;  // clip (or state) while running forward
  std::string_view Reverse;  // clip (or state) otherwise
  float Factor;              // rate per speed unit
};

// The clip every vehicle's plain wheels play (rate 1 per speed unit).
inline constexpr std::string_view kWheelsClip = "Wheels";
// The clip of the rods and valve gear of the engines whose rods run at their own rate.
inline constexpr std::string_view kRodsClip = "Rods";

// The rig of every engine that is not a plain roller, and the default row first.
inline constexpr std::array<AnimationRateRow, 17> kAnimationRates{{
    {-1, AnimationRig::Rolling, kWheelsClip, kWheelsClip, 1.0f},
    {53, AnimationRig::ClipAnimator, "gear", "gearReverse", 0.2f},
    {58, AnimationRig::ClipAnimator, "WheelsForward", "WheelsReverse", 0.25f},
    {60, AnimationRig::ClipAnimator, "wheels", "wheelsReverse", 0.25f},
    {68, AnimationRig::FlagAnimator, "Forward", "Reverse", 0.25f},
    {62, AnimationRig::HandCar, "", "", 0.25f},
    {2, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {6, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {12, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {17, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {25, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {28, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {29, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {30, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 1.4f},
    {31, AnimationRig::Legacy, kRodsClip, kRodsClip, 0.5f},
    {41, AnimationRig::Legacy, kRodsClip, kRodsClip, 1.0f / 3.0f},
    {46, AnimationRig::Legacy, kRodsClip, kRodsClip, 0.5f},
}};

// The row of an engine; the default row for an engine the table does not list.
const AnimationRateRow& AnimationRateFor(int rosterIndex);

// The hand car's animated objects and the clip each plays.
struct HandCarPart {
  std::string_view Object;  // child of the hand car's engine object
  std::string_view Clip;    // state its animator plays
};
inline constexpr std::array<HandCarPart, 5> kHandCarParts{{
    {"HandCarHandle", "HandCarHandle"},
    {"HandCarWheel1", "HandCarWheel1"},
    {"HandCarWheel2", "HandCarWheel1"},
    {"HandCarDriver1", "HardCarOldSteamAnimation"},
    {"HandCarDriver2", "HardCarOverallsAnimation"},
}};

// ---------------------------------------------------------------------------------------------
// Operations (the train controller's animation calls)

// Refills the train's TrainAnimations with the shown vehicles' objects carrying clip animations,
// and its EngineAnimators with the shown engine's animators, unless nothing they were found
// from has changed since (the walk below every vehicle is too dear for every frame).
void CollectTrainAnimations(TrainController& train);
// Every frame: the rigs of the shown engine and the wheels of the shown vehicles follow the speed.
void AdjustTrainAnimationSpeed(TrainController& train);
// The clip animations play; the rocket's and the LMS engine's animators take the rate.
void StartTrainAnimationsOf(TrainController& train);
// The clip animations stop.
void StopTrainAnimationsOf(TrainController& train);
// While braking: wheels and rods stand still (the next rate setting turns them again).
void StopWheelAnimationsOf(TrainController& train);

}  // namespace fp
