// State-machine animators: entry state, bool transitions, Play and the same-state rule, speed.
#include <gtest/gtest.h>

#include "tests/platform/anim/anim_test_support.h"

namespace fp {
namespace {

using testing::AnimTest;
using testing::DegreesOff;
using testing::RaiseClip;

// Runs a small state machine on the barrier in steps of 0.05 seconds and checks the current
// state's name, its time and the arm's angle. Setting a bool just stores it; the next frame takes
// the transition and then advances the new state, while Play switches at once. One controller
// object can serve several animators, each with its own current state and bools. Every state uses
// the same raising clip, so the angle shows the state time directly.
constexpr float kFrame = 0.05f;

// A passenger's states: Idle, Walk (looping), Wave (once); Walking drives Idle <-> Walk, and
// Waving from any state goes to Wave.
std::shared_ptr<AnimatorController> PassengerController() {
  auto c = std::make_shared<AnimatorController>();
  // Idle is added first and is the entry state. The number is the state's speed, and the false on
  // Wave stops it from looping. An empty source name in a transition stands for any state.
  c->AddState("Idle", RaiseClip("Idle"), 0.5f)
      .AddState("Walk", RaiseClip("Walk"), 1.0f)
      .AddState("Wave", RaiseClip("Wave"), 1.0f, false)
      .AddBool("Walking")
      .AddBool("Waving")
      .AddTransition("Idle", "Walk", "Walking", true)
      .AddTransition("Walk", "Idle", "Walking", false)
      .AddTransition("", "Wave", "Waving", true);
  return c;
}

class AnimatorTest : public AnimTest {
 protected:
  Animator* MakeAnimator(GameObject* on) {
    auto* a = on->AddComponent<Animator>();
    a->controller = controller;
    return a;
  }
  // The test framework builds a new fixture for each test, so no test sees a controller changed by
  // another.
  std::shared_ptr<AnimatorController> controller = PassengerController();
};

TEST_F(AnimatorTest, StartsInTheEntryStateAndFollowsBoolTransitions) {
  Animator* a = MakeAnimator(barrier);
  EXPECT_EQ(a->currentStateName(), "Idle");
  RunFor(0.5, kFrame);
  // Half a second at speed 0.5 gives 0.25, and so 22.5 degrees.
  EXPECT_NEAR(a->stateTime(), 0.25f, 1e-4f) << "Idle runs at half speed";
  EXPECT_LT(DegreesOff(arm->transform(), 22.5f), 0.05f);

  a->SetBool("Walking", true);
  EXPECT_TRUE(a->GetBool("Walking"));
  EXPECT_EQ(a->currentStateName(), "Idle") << "transitions are taken in the frame, not in SetBool";
  Frames(1, kFrame);
  EXPECT_EQ(a->currentStateName(), "Walk");
  // The frame that takes the transition also advances the new state, so its time is one step and
  // not zero.
  EXPECT_NEAR(a->stateTime(), kFrame, 1e-5f) << "a new state starts from its beginning";
  RunFor(1.0, kFrame);
  EXPECT_EQ(a->currentStateName(), "Walk") << "a true bool does not re-enter the state it leads to";
  // One step from the frame before plus 1.0 s makes 1.05 of a one-second clip.
  EXPECT_NEAR(a->normalizedTime(), 1.05f, 1e-3f) << "not wrapped: the second pass has begun";

  a->SetBool("Walking", false);
  Frames(1, kFrame);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionAndAOnceStateHoldsItsLastPose) {
  Animator* a = MakeAnimator(barrier);
  a->SetBool("Walking", true);
  Frames(2, kFrame);
  ASSERT_EQ(a->currentStateName(), "Walk");
  a->SetBool("Waving", true);
  Frames(1, kFrame);
  EXPECT_EQ(a->currentStateName(), "Wave");
  // Waving stays true all this time. If the any-state transition entered Wave again each frame,
  // the arm would never get to its end.
  RunFor(2.0, kFrame);
  EXPECT_EQ(a->currentStateName(), "Wave");
  // Walk had turned the arm before Wave first moved it: Wave still turns from the rest pose.
  EXPECT_LT(DegreesOff(arm->transform(), 90.0f), 0.05f);
}

TEST_F(AnimatorTest, PlayingTheCurrentStateKeepsItRunningFromWhereItIs) {
  Animator* a = MakeAnimator(barrier);
  a->SetBool("Walking", true);  // else Walk's own transition takes it straight back to Idle
  a->Play("Walk");
  RunFor(0.5, kFrame);
  // The state goes on from 0.5, so another quarter second brings it to 0.75, or 67.5 degrees.
  a->Play("Walk");
  RunFor(0.25, kFrame);
  EXPECT_EQ(a->currentStateName(), "Walk");
  EXPECT_NEAR(a->stateTime(), 0.75f, 1e-4f);
  EXPECT_LT(DegreesOff(arm->transform(), 67.5f), 0.05f);
  a->Play("Idle");
  // Read before any frame runs, so Play itself must have switched the state and reset its time.
  EXPECT_EQ(a->stateTime(), 0.0f) << "another state starts from its beginning";

  a->SetBool("Walking", false);
  a->Play("Walk");
  Frames(1, kFrame);
  EXPECT_EQ(a->currentStateName(), "Idle") << "Play does not override a transition whose condition holds";
}

TEST_F(AnimatorTest, SpeedScalesEveryStateAndZeroFreezesThePose) {
  Animator* a = MakeAnimator(barrier);
  a->SetBool("Walking", true);
  a->Play("Walk");
  a->speed = 2.0f;
  // A quarter second at double speed is half of the clip.
  RunFor(0.25, kFrame);
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
  a->speed = 0.0f;
  RunFor(1.0, kFrame);
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
  EXPECT_LT(DegreesOff(arm->transform(), 45.0f), 0.05f);
}

TEST_F(AnimatorTest, OneControllerDrivesManyObjectsEachWithItsOwnState) {
  GameObject* other = Make("Barrier2");
  // The same child names under another root: each animator must find its own arm by the shared
  // path.
  GameObject* otherArm = Make("Arm", Make("Pivot", other->transform())->transform());
  Animator* a = MakeAnimator(barrier);
  Animator* b = MakeAnimator(other);
  a->SetBool("Walking", true);
  RunFor(0.5, kFrame);
  EXPECT_EQ(a->currentStateName(), "Walk");
  EXPECT_EQ(b->currentStateName(), "Idle");
  EXPECT_FALSE(b->GetBool("Walking"));
  // Half a second times Idle's speed of 0.5 times 90 degrees gives 22.5, untouched by the other
  // animator's Walk.
  EXPECT_LT(DegreesOff(otherArm->transform(), 0.5f * 0.5f * 90.0f), 0.05f);
}

TEST_F(AnimatorTest, UnknownNamesAndMissingControllerWarnAndChangeNothing) {
  Animator* a = MakeAnimator(barrier);
  a->Play("Dance");
  a->SetBool("Dancing", true);
  EXPECT_FALSE(a->GetBool("Dancing"));
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_EQ(Log::Count("Animator on 'Barrier' found no state 'Dance'"), 1u);
  // Setting and reading the unknown name warn once each.
  EXPECT_EQ(Log::Count("Animator on 'Barrier' found no parameter 'Dancing'"), 2u);

  auto* bare = Make("Bare")->AddComponent<Animator>();
  bare->Play("Idle");
  Frames(2, kFrame);
  EXPECT_EQ(bare->currentStateName(), "");
  // One Play call and two frames without a controller give a single warning, not one for each.
  EXPECT_EQ(Log::Count("Animator on 'Bare' found null controller"), 1u);
}

TEST_F(AnimatorTest, ChangingTheControllerStartsOverInItsEntryState) {
  Animator* a = MakeAnimator(barrier);
  a->Play("Walk");
  Frames(2, kFrame);
  auto swapped = std::make_shared<AnimatorController>();
  swapped->AddState("Dance", RaiseClip("Dance"));
  a->controller = swapped;
  // No frame has run since the swap, so asking for the state is enough to start the new
  // controller.
  EXPECT_EQ(a->currentStateName(), "Dance");
  EXPECT_EQ(a->stateTime(), 0.0f);
}

}  // namespace
}  // namespace fp
