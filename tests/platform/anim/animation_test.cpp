// Clip animations: wrap modes, per-clip speed, play and stop, keyframed clips, missing paths.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/platform/anim/anim_test_support.h"

namespace fp {
namespace {

using testing::AnimTest;
using testing::DegreesOff;
using testing::RaiseClip;

// Plays clips on a small barrier with an arm, steps game time in frames of this length and reads
// the arm's pose back. The test clip turns the arm by 90 degrees times the clip time, so an angle
// tells exactly where in the clip the animation stands. A table covers the wrap modes and speeds;
// the single tests cover switching clips, rest poses, the lookup of children, and keyframes.
constexpr float kFrame = 0.05f;

// The expected angle is worked out as seconds times speed, folded into the one-second clip by the
// wrap mode, times 90. Loop at 1.25 s folds to 0.25 and gives 22.5 degrees; PingPong at 1.25 s is
// on its way back at 0.75 and gives 67.5.
struct WrapCase {
  const char* label;
  WrapMode wrap;
  float speed;
  double seconds;  // game time after Play
  float degrees;   // expected arm angle
  bool stillPlaying;
};

// Names the case in test output.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.label; }

class AnimationWrapTest : public AnimTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(AnimationWrapTest, ArmIsAtTheExpectedAngle) {
  const WrapCase c = GetParam();
  auto* anim = barrier->AddComponent<Animation>();
  // Automatic play is off, so the clip starts only at Play, after its wrap mode and speed are set.
  anim->playAutomatically = false;
  // RaiseClip loops unless told otherwise; the mode set on the state that AddClip returns is the
  // one that counts here.
  anim->AddClip(RaiseClip()).wrapMode = c.wrap;
  (*anim)["Raise"].speed = c.speed;
  anim->Play("Raise");
  RunFor(c.seconds, kFrame);
  EXPECT_LT(DegreesOff(arm->transform(), c.degrees), 0.05f) << arm->transform()->localEulerAngles().z;
  EXPECT_EQ(anim->IsPlaying("Raise"), c.stillPlaying);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationWrapTest,
    ::testing::Values(WrapCase{"LoopInside", WrapMode::Loop, 1.0f, 0.25, 22.5f, true},
                      WrapCase{"LoopSecondPass", WrapMode::Loop, 1.0f, 1.25, 22.5f, true},
                      WrapCase{"OnceHoldsTheEnd", WrapMode::Once, 1.0f, 1.5, 90.0f, false},
                      WrapCase{"OnceBeforeTheEnd", WrapMode::Once, 1.0f, 0.5, 45.0f, true},
                      WrapCase{"PingPongOnTheWayBack", WrapMode::PingPong, 1.0f, 1.25, 67.5f, true},
                      WrapCase{"PingPongSecondRise", WrapMode::PingPong, 1.0f, 2.25, 22.5f, true},
                      WrapCase{"DoubleSpeed", WrapMode::Loop, 2.0f, 0.25, 45.0f, true},
                      WrapCase{"HalfSpeed", WrapMode::Loop, 0.5f, 1.0, 45.0f, true},
                      WrapCase{"BackwardsOnceEndsAtTheStart", WrapMode::Once, -1.0f, 1.5, 0.0f, false},
                      WrapCase{"BackwardsFromTheEnd", WrapMode::Once, -1.0f, 0.25, 67.5f, true}),
    [](const auto& info) { return std::string(info.param.label); });

class AnimationTest : public AnimTest {};

TEST_F(AnimationTest, PlayingTheClipAlreadyPlayingKeepsItRunningAndAnotherStopsIt) {
  auto* anim = barrier->AddComponent<Animation>();
  anim->playAutomatically = false;
  anim->AddClip(RaiseClip("Raise"));
  anim->AddClip(RaiseClip("Lower"));
  anim->Play("Raise");
  RunFor(0.5, kFrame);
  anim->Play("Raise");
  RunFor(0.25, kFrame);
  // 0.5 s and 0.25 s add up to 0.75; had the second Play started the clip over, the time would be
  // 0.25.
  EXPECT_NEAR((*anim)["Raise"].time, 0.75f, 1e-4f);
  anim->Play("Lower");
  // No frame runs after Play, so stopping and rewinding the other clip must happen within the
  // call.
  EXPECT_FALSE(anim->IsPlaying("Raise"));
  EXPECT_EQ((*anim)["Raise"].time, 0.0f) << "a clip stopped by another is rewound";
  EXPECT_TRUE(anim->IsPlaying("Lower"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  const Quaternion held = arm->transform()->localRotation();
  RunFor(0.5, kFrame);
  EXPECT_EQ(arm->transform()->localRotation(), held) << "a stopped animation leaves the pose alone";
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndDisabledComponentHolds) {
  auto* anim = barrier->AddComponent<Animation>();
  // Neither Play nor playAutomatically is touched here: the one clip added is taken as the default
  // and starts by itself.
  anim->AddClip(RaiseClip());
  RunFor(0.5, kFrame);
  EXPECT_TRUE(anim->IsPlaying("Raise"));
  EXPECT_LT(DegreesOff(arm->transform(), 45.0f), 0.05f);
  anim->SetEnabled(false);
  RunFor(0.25, kFrame);
  // Another quarter second of play would have brought the arm to 67.5 degrees, so 45 shows that it
  // was held.
  EXPECT_LT(DegreesOff(arm->transform(), 45.0f), 0.05f);
}

TEST_F(AnimationTest, TurnsStartFromTheRestPose) {
  arm->transform()->SetLocalEulerAngles({0, 30, 0});  // the arm is built turned
  auto* anim = barrier->AddComponent<Animation>();
  anim->AddClip(RaiseClip());
  RunFor(0.5, kFrame);
  // The rest pose stands on the left, so the clip turns the arm about its own Z axis as already
  // turned by 30 degrees. The other order would give a different rotation.
  const Quaternion expected = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(0, 0, 45);
  EXPECT_LT(Quaternion::Angle(arm->transform()->localRotation(), expected), 0.05f);
}

TEST_F(AnimationTest, ChildrenAreLookedUpOnceAndCached) {
  auto* anim = barrier->AddComponent<Animation>();
  anim->AddClip(RaiseClip());
  RunFor(0.25, kFrame);
  arm->name = "Renamed";  // the path no longer finds it, but the cached target still moves
  RunFor(0.25, kFrame);
  // Two quarter seconds make 45 degrees; had the arm been lost after renaming, it would have
  // stayed at 22.5.
  EXPECT_LT(DegreesOff(arm->transform(), 45.0f), 0.05f);
  EXPECT_EQ(Log::Count("found no child"), 0u);
}

TEST_F(AnimationTest, MissingChildPathWarnsOnceAndDoesNothingElse) {
  GameObject* lamp = Make("Lamp", barrier->transform());
  lamp->transform()->SetLocalPosition({1, 2, 3});
  // Targets keep the order of the paths, and a missing one leaves a null in its slot. Index 1
  // therefore still means the arm.
  auto clip =
      AnimationClip::Procedural("Raise", 1.0f, {"Pivot/Gone", "Pivot/Arm"}, [](const AnimationTargets& t, float time) {
        EXPECT_EQ(t[0], nullptr);
        t.SetTurn(0, Vector3::forward(), 90.0f * time);  // dropped
        t.SetOffset(0, {5, 5, 5});                       // dropped
        t.SetTurn(1, Vector3::forward(), 90.0f * time);
      });
  auto* anim = barrier->AddComponent<Animation>();
  anim->AddClip(clip);
  // Cleared just before playing, so the count covers only what playback logs. About ten frames
  // run, and the warning must come once, not once a frame.
  Log::Clear();
  RunFor(0.5, kFrame);
  EXPECT_EQ(Log::Count("Animation on 'Barrier' found no child 'Pivot/Gone' for clip 'Raise'"), 1u);
  EXPECT_EQ(Log::Lines().size(), 1u) << "nothing else is logged";
  // The lamp and the barrier are checked in case the dropped turn or offset landed on some other
  // object.
  EXPECT_TRUE(testing::Near(lamp->transform()->localPosition(), {1, 2, 3}));
  EXPECT_TRUE(testing::Near(barrier->transform()->localPosition(), {0, 0, 0}));
  EXPECT_LT(DegreesOff(arm->transform(), 45.0f), 0.05f) << "the parts that exist still move";
}

TEST_F(AnimationTest, UnknownClipNamesWarnAndChangeNothing) {
  auto* anim = barrier->AddComponent<Animation>();
  anim->playAutomatically = false;
  anim->AddClip(RaiseClip());
  EXPECT_FALSE(anim->Play("Dance"));
  (*anim)["Dance"].speed = 3.0f;  // a scratch state: harmless
  EXPECT_FALSE(anim->isPlaying());
  // Play and the lookup by name each warn once, which makes two.
  EXPECT_EQ(Log::Count("Animation on 'Barrier' found no clip 'Dance'"), 2u);
}

TEST_F(AnimationTest, KeyframedClipInterpolatesPositionAndRotation) {
  KeyTrack track;
  track.path = "Pivot/Arm";
  track.positions = {{0.0f, {0, 0, 0}}, {1.0f, {0, 2, 0}}, {2.0f, {4, 2, 0}}};
  track.rotations = {{2.0f, Quaternion::Euler(0, 90, 0)}, {0.0f, Quaternion::identity()}};  // any order
  auto clip = AnimationClip::Keyframed("Swing", {track}, WrapMode::Once);
  // No length is given to the clip; it comes from the latest key, at 2 s, though the rotation
  // track lists that key first.
  EXPECT_FLOAT_EQ(clip->length, 2.0f);
  auto* anim = barrier->AddComponent<Animation>();
  anim->AddClip(clip);
  RunFor(0.5, kFrame);
  // At 0.5 s the position is half way along its first segment, from y 0 to 2. The rotation has a
  // single segment of 2 s, so it has done a quarter of 90 degrees, 22.5.
  EXPECT_TRUE(testing::Near(arm->transform()->localPosition(), {0, 1, 0}));
  EXPECT_LT(Quaternion::Angle(arm->transform()->localRotation(), Quaternion::Euler(0, 22.5f, 0)), 0.05f);
  RunFor(1.0, kFrame);  // 1.5 s: half way along the second segment
  EXPECT_TRUE(testing::Near(arm->transform()->localPosition(), {2, 2, 0}));
  RunFor(1.0, kFrame);  // past the end: held on the last key
  EXPECT_TRUE(testing::Near(arm->transform()->localPosition(), {4, 2, 0}));
  EXPECT_LT(Quaternion::Angle(arm->transform()->localRotation(), Quaternion::Euler(0, 90, 0)), 0.05f);
  EXPECT_FALSE(anim->isPlaying());
}

TEST(WrapClipTimeTest, EmptyClipAlwaysSamplesItsStart) {
  // Wrapping by a length of zero would divide by zero and give a NaN, which equals nothing and
  // would fail here; each mode must return 0 instead.
  for (WrapMode m : {WrapMode::Loop, WrapMode::Once, WrapMode::PingPong}) EXPECT_EQ(WrapClipTime(3.0f, 0.0f, m), 0.0f);
}

}  // namespace
}  // namespace fp
