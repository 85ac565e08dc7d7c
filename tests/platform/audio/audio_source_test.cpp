// Sources, one-shots, listener and the frame's sound pass on the headless twin, in game time.
#include <gtest/gtest.h>

#include "tests/platform/audio/audio_test_support.h"

namespace fp {
namespace {

using testing::AudioWorldTest;
using testing::Tone;

// Steps a world in game time and checks what sources, listeners and the voice pool report after
// each step. Most tests install the sound system first, set up sources that do not start by
// themselves, then alternate calls on them with Frames. Play, Stop and disabling show on the
// source at once, while volume, pitch and position are read from the backend voice after the next
// frame. In DebugVoiceOf, index 0 is the source's own clip and 1 upwards are its one-shots, oldest
// first.
constexpr float kFrame = 0.1f;  // whole tenths keep clip ends on frame boundaries

class AudioSourceTest : public AudioWorldTest {};

TEST_F(AudioSourceTest, NonLoopingClipStopsOnceItHasPlayedThroughInGameTime) {
  AudioSystem& audio = Audio();
  auto* s = Source(Make("bell"), Tone("bell", 1.0));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // Nine steps of 0.1 s leave the clip at 0.9 s; the tenth below brings it to its 1.0 s end.
  Frames(9, kFrame);
  EXPECT_TRUE(s->isPlaying()) << "0.9 s into a 1 s clip";
  EXPECT_NEAR(s->time(), 0.9f, 1e-5f);
  EXPECT_EQ(audio.voicesInUse(), 1);
  Frames(1, kFrame);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 0) << "the voice goes back to the pool";

  // Time scale is game time: at half speed the same clip lasts two seconds of wall time.
  world.clock().timeScale = 0.5f;
  // Play on a finished source starts over. Each frame now adds 0.1 * 0.5 = 0.05 s, so 19 frames
  // reach 0.95 s and the 20th ends the clip.
  s->Play();
  Frames(19, kFrame);
  EXPECT_TRUE(s->isPlaying());
  Frames(1, kFrame);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndPlaysOn) {
  Audio();
  auto* s = Source(Make("engine"), Tone("engine", 1.0), true);
  s->Play();
  // 2.5 s of a 1 s loop is two full passes and a half, so time() reports 0.5, the place within the
  // pass and not the total played.
  Frames(25, kFrame);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
  s->loop = false;  // the next pass is the last
  // From 0.5 s, four frames reach 0.9 s and the fifth reaches the end, which now stops the source
  // instead of wrapping.
  Frames(4, kFrame);
  EXPECT_TRUE(s->isPlaying());
  Frames(1, kFrame);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PitchRaisedWhilePlayingReachesTheVoiceAndShortensTheClip) {
  AudioSystem& audio = Audio();
  auto* s = Source(Make("engine"), Tone("engine", 1.0));
  s->Play();
  Frames(2, kFrame);
  s->pitch = 2.0f;  // faster train
  // Time already played is kept and only new frames run faster: 0.2 + 0.1 * 2 = 0.4 s.
  Frames(1, kFrame);
  // DebugVoiceOf returns an empty optional when the source has no voice, so this must stop the
  // test before the result is dereferenced.
  ASSERT_TRUE(audio.DebugVoiceOf(*s));
  EXPECT_FLOAT_EQ(audio.DebugVoiceOf(*s)->pitch, 2.0f);
  EXPECT_NEAR(s->time(), 0.4f, 1e-5f);
  Frames(2, kFrame);  // 0.4 + 2 × 0.2 = 0.8
  EXPECT_TRUE(s->isPlaying());
  Frames(1, kFrame);
  EXPECT_FALSE(s->isPlaying());
}

// Voices belong to the component, not to the object: two sources on one object hold one voice
// each, and stopping one leaves the other's voice in place.
TEST_F(AudioSourceTest, SeveralSourcesOnOneObjectPlayAndStopApart) {
  AudioSystem& audio = Audio();
  GameObject* loco = Make("loco");
  auto* engine = Source(loco, Tone("engine", 1.0), true);
  auto* brake = Source(loco, Tone("brake", 1.0), true);
  engine->volume = 0.5f;
  engine->Play();
  brake->Play();
  Frames(1, kFrame);
  EXPECT_EQ(audio.voicesInUse(), 2);
  EXPECT_EQ(audio.DebugVoiceOf(*engine)->clipName, "engine");
  EXPECT_EQ(audio.DebugVoiceOf(*brake)->clipName, "brake");
  EXPECT_FLOAT_EQ(audio.DebugVoiceOf(*engine)->gain, 0.5f);
  brake->Stop();
  Frames(1, kFrame);
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_FALSE(brake->isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 1);
  EXPECT_FALSE(audio.DebugVoiceOf(*brake));
}

TEST_F(AudioSourceTest, OneShotsOverlapALoopOnTheSameSource) {
  AudioSystem& audio = Audio();
  auto* s = Source(Make("loco"), Tone("engine", 1.0), true);
  s->volume = 0.8f;
  s->Play();
  auto horn = Tone("horn", 0.5);
  // The second argument scales this one shot on top of the source's volume.
  s->PlayOneShot(horn, 0.5f);
  Frames(2, kFrame);
  s->PlayOneShot(horn);  // a second blast over the first
  // The first horn is now 0.3 s in and the second 0.1 s. With the loop that makes three voices.
  Frames(1, kFrame);
  EXPECT_EQ(s->oneShotCount(), 2);
  EXPECT_EQ(audio.voicesInUse(), 3);
  ASSERT_TRUE(audio.DebugVoiceOf(*s, 1));
  EXPECT_EQ(audio.DebugVoiceOf(*s, 1)->clipName, "horn");
  // Gain is source volume times shot scale: 0.8 * 0.5 = 0.4 for the first horn, and 0.8 * 1 = 0.8
  // for the second, which was given no scale.
  EXPECT_FLOAT_EQ(audio.DebugVoiceOf(*s, 1)->gain, 0.4f);
  EXPECT_FLOAT_EQ(audio.DebugVoiceOf(*s, 2)->gain, 0.8f);
  EXPECT_FALSE(audio.DebugVoiceOf(*s, 1)->looping) << "one-shots never loop";
  EXPECT_TRUE(audio.DebugVoiceOf(*s, 0)->looping);
  Frames(3, kFrame);  // the first horn has had its 0.5 s
  // The first horn would be at 0.6 s and is gone; the second is at 0.4 s and runs out during the
  // next two frames.
  EXPECT_EQ(s->oneShotCount(), 1);
  Frames(2, kFrame);
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying()) << "the loop is untouched by its one-shots";
  EXPECT_EQ(audio.DebugVoiceOf(*s)->clipName, "engine");
  EXPECT_EQ(audio.voicesInUse(), 1);

  // Stop silences the one-shots too.
  s->PlayOneShot(horn);
  // No frame runs between the shot and the stop, so a one-shot that has just been requested must
  // be dropped as well.
  s->Stop();
  Frames(1, kFrame);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 0);
}

TEST_F(AudioSourceTest, DeactivatedObjectStopsAtOnceAndPlayOnAwakeRestartsIt) {
  AudioSystem& audio = Audio();
  GameObject* crossing = Make("crossing");
  GameObject* bellObj = Make("bell", crossing->transform());
  // Added without the Source helper, which turns playOnAwake off. The clip is set only after the
  // component exists, so adding it had nothing to play yet.
  auto* bell = bellObj->AddComponent<AudioSource>();  // playOnAwake, as a scene sets it
  bell->clip = Tone("bell", 1.0);
  bell->loop = true;
  auto* quiet = Source(crossing, Tone("click", 1.0), true);
  // Switching the object off and on fires the enable hook again, this time with a clip in place.
  bellObj->SetActive(false);
  bellObj->SetActive(true);  // enabling with a clip set plays it
  quiet->Play();
  bell->PlayOneShot(Tone("ding", 1.0));
  Frames(3, kFrame);
  EXPECT_TRUE(bell->isPlaying());
  // The bell loop, its ding and the click hold one voice each.
  EXPECT_EQ(audio.voicesInUse(), 3);

  // No Frames call follows before the checks, so the stop has to happen inside SetActive. The
  // sources sit on two levels, the parent itself and its child, and both must react.
  crossing->SetActive(false);  // a parent going inactive counts too
  EXPECT_FALSE(bell->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 0) << "voices are given back at once, not at the end of the frame";
  EXPECT_EQ(bell->oneShotCount(), 0);

  crossing->SetActive(true);
  EXPECT_TRUE(bell->isPlaying()) << "playOnAwake plays again when the object comes back";
  // The loop had reached 0.3 s before; coming back starts it from the beginning rather than
  // resuming.
  EXPECT_NEAR(bell->time(), 0.0f, 1e-6f);
  EXPECT_FALSE(quiet->isPlaying()) << "without playOnAwake it stays stopped";
}

TEST_F(AudioSourceTest, DisabledSourceIsSilentAndRefusesToPlay) {
  AudioSystem& audio = Audio();
  auto* s = Source(Make("horn"), Tone("horn", 1.0));
  s->Play();
  Frames(1, kFrame);
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 0);
  // Both ways of playing are tried on the disabled source. Each is refused with its own warning,
  // hence the count of two below.
  s->Play();
  s->PlayOneShot(s->clip);
  Frames(1, kFrame);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Log::Count("AudioSource on 'horn' cannot play"), 2u);
}

TEST_F(AudioSourceTest, MissingClipsWarnAndPlayNothing) {
  AudioSystem& audio = Audio();
  auto* s = Source(Make("horn"), nullptr);
  s->Play();
  s->PlayOneShot(nullptr);
  Frames(1, kFrame);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 0);
  // The two messages differ, so each is counted once and neither call can hide behind the other.
  EXPECT_EQ(Log::Count("AudioSource on 'horn' found null clip"), 1u);
  EXPECT_EQ(Log::Count("AudioSource on 'horn' found null one-shot clip"), 1u);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayOrUnPauseResumes) {
  AudioSystem& audio = Audio();
  auto* s = Source(Make("bell"), Tone("bell", 1.0));
  s->Play();
  Frames(4, kFrame);
  s->Pause();
  // Two seconds of frames, twice the clip's length: if time ran on during a pause, the clip would
  // have ended and lost its place.
  Frames(20, kFrame);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4f, 1e-5f);
  // A paused source reports that it is not playing, yet it keeps its voice, so the backend can
  // pick up from the same spot.
  EXPECT_EQ(audio.DebugVoiceOf(*s)->state, VoiceState::Paused);
  s->Play();  // resumes rather than restarts
  Frames(1, kFrame);
  EXPECT_NEAR(s->time(), 0.5f, 1e-5f);
  EXPECT_EQ(audio.DebugVoiceOf(*s)->state, VoiceState::Playing);
  s->Play();  // on a playing source: from the start
  // Checked before another frame runs: the restart resets the position inside Play itself.
  EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStopping) {
  AudioSystem& audio = Audio();
  auto* s = Source(Make("engine"), Tone("engine", 1.0), true);
  s->volume = 0.7f;
  s->mute = true;
  s->Play();
  Frames(3, kFrame);
  EXPECT_TRUE(s->isPlaying());
  // Muting forces the gain to zero while the voice stays in use and the loop goes on. The 0.7 in
  // volume is untouched and returns on the first frame after unmuting.
  EXPECT_FLOAT_EQ(audio.DebugVoiceOf(*s)->gain, 0.0f);
  s->mute = false;
  Frames(1, kFrame);
  EXPECT_FLOAT_EQ(audio.DebugVoiceOf(*s)->gain, 0.7f);
}

TEST_F(AudioSourceTest, SpatialSourcesFollowTheirObjectFlatOnesDoNot) {
  AudioSystem& audio = Audio();
  GameObject* train = Make("train");
  GameObject* chimney = Make("chimney", train->transform());
  chimney->transform()->SetLocalPosition({0, 3, 1});
  auto* chuff = Source(chimney, Tone("chuff", 1.0), true);
  chuff->spatialBlend = 1.0f;
  // On the same object as the 3D source, but with spatialBlend left at its default, so the
  // difference must come from the source and not from the transform.
  auto* cab = Source(chimney, Tone("cab", 1.0), true);  // 2D
  chuff->Play();
  cab->Play();
  Frames(1, kFrame);
  // Only the grandparent position changes here. The voice must get the world position: {10, 0, 20}
  // plus the local {0, 3, 1} is {10, 3, 21}.
  train->transform()->SetPosition({10, 0, 20});
  Frames(1, kFrame);
  const VoiceDebugInfo v = *audio.DebugVoiceOf(*chuff);
  EXPECT_TRUE(v.spatial);
  EXPECT_TRUE(testing::Near(v.position, {10, 3, 21}));
  EXPECT_FALSE(audio.DebugVoiceOf(*cab)->spatial);
  // Two frames have run with a 3D source and no listener, so a count of one also shows that the
  // warning is not repeated per frame.
  EXPECT_EQ(Log::Count("found no AudioListener"), 1u) << "3D sound with nobody listening is worth one line";
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceAndResumes) {
  AudioSystem& audio = Audio();
  auto* a = Source(Make("a"), Tone("a", 1.0));
  auto* b = Source(Make("b"), Tone("b", 1.0), true);
  a->Play();
  b->Play();
  b->PlayOneShot(Tone("horn", 0.5));
  Frames(3, kFrame);
  AudioListener::pause = true;
  // Three seconds, longer than the clip of a and the horn, so anything still advancing would have
  // finished.
  Frames(30, kFrame);
  EXPECT_NEAR(a->time(), 0.3f, 1e-5f) << "no progress while paused";
  EXPECT_EQ(b->oneShotCount(), 1) << "a paused one-shot does not run out";
  EXPECT_EQ(audio.DebugVoiceOf(*a)->state, VoiceState::Paused);
  EXPECT_EQ(audio.DebugVoiceOf(*b, 1)->state, VoiceState::Paused);
  AudioListener::pause = false;
  Frames(1, kFrame);
  EXPECT_EQ(audio.DebugVoiceOf(*a)->state, VoiceState::Playing);
  // Resumes where it was held: 0.3 s plus one frame.
  EXPECT_NEAR(a->time(), 0.4f, 1e-5f);
}

TEST_F(AudioSourceTest, LastEnabledListenerWinsAndThePreviousTakesOver) {
  AudioSystem& audio = Audio();
  GameObject* cab = Make("CabCamera");
  cab->transform()->SetPosition({1, 2, 3});
  GameObject* chase = Make("ChaseCamera");
  chase->transform()->SetPosition({-5, 4, 0});
  // A quarter turn about the y axis swings forward from +z to +x, which the backend's listener
  // must show below.
  chase->transform()->SetEulerAngles({0, 90, 0});
  auto* cabEars = cab->AddComponent<AudioListener>();
  auto* chaseEars = chase->AddComponent<AudioListener>();
  AudioListener::volume = 0.25f;
  Frames(1, kFrame);
  // Both are enabled and chaseEars was added last, so it is the one the backend hears through.
  EXPECT_EQ(audio.activeListener(), chaseEars);
  EXPECT_TRUE(testing::Near(audio.backend().DebugListener().position, {-5, 4, 0}));
  EXPECT_TRUE(testing::Near(audio.backend().DebugListener().forward, {1, 0, 0}));
  EXPECT_FLOAT_EQ(audio.backend().DebugListener().gain, 0.25f);

  chase->SetActive(false);
  Frames(1, kFrame);
  EXPECT_EQ(audio.activeListener(), cabEars);
  EXPECT_TRUE(testing::Near(audio.backend().DebugListener().position, {1, 2, 3}));
  chase->SetActive(true);
  // The choice of listener changes as soon as one is enabled, without waiting for a frame; only
  // the backend's copy of position and gain is checked after Frames.
  EXPECT_EQ(audio.activeListener(), chaseEars);
  cabEars->SetEnabled(false);
  cabEars->SetEnabled(true);  // re-enabling makes it the latest
  EXPECT_EQ(audio.activeListener(), cabEars);
}

TEST_F(AudioSourceTest, SoundsBeyondThePoolPlaySilentlyAndGetAVoiceWhenOneFrees) {
  // With two voices and three sources, a and b take the pool. Since b loops, only the end of a can
  // free a voice for c.
  AudioSystem& audio = Audio(CreateHeadlessAudioBackend(2));
  auto* a = Source(Make("a"), Tone("a", 0.5));
  auto* b = Source(Make("b"), Tone("b", 1.0), true);
  auto* c = Source(Make("c"), Tone("c", 2.0));
  a->Play();
  b->Play();
  c->Play();
  Frames(1, kFrame);
  EXPECT_EQ(audio.voicesInUse(), 2);
  EXPECT_TRUE(c->isPlaying());
  EXPECT_FALSE(audio.DebugVoiceOf(*c)) << "no voice left";
  Frames(4, kFrame);  // a has played through
  // After five frames a reaches its 0.5 s end, and c must take the freed voice within that same
  // frame.
  EXPECT_FALSE(a->isPlaying());
  ASSERT_TRUE(audio.DebugVoiceOf(*c));
  EXPECT_EQ(audio.DebugVoiceOf(*c)->clipName, "c");
  // Its clock ran while it had no voice, so it joins at 0.5 s instead of starting from zero.
  EXPECT_NEAR(c->time(), 0.5f, 1e-5f) << "it kept its place while silent";
}

TEST_F(AudioSourceTest, SystemAddedLaterPicksUpSourcesAlreadyEnabled) {
  auto* s = Source(Make("early"), Tone("early", 1.0), true);
  auto* ears = Make("cam")->AddComponent<AudioListener>();
  s->Play();
  // Created only now, after the source was told to play and the listener was enabled. Both must be
  // found when the system starts, because no further call announces them.
  AudioSystem& audio = Audio();
  Frames(1, kFrame);
  EXPECT_EQ(audio.voicesInUse(), 1);
  EXPECT_EQ(audio.activeListener(), ears);
}

TEST_F(AudioSourceTest, DestroyedSourceGivesItsVoiceBack) {
  AudioSystem& audio = Audio();
  GameObject* obj = Make("crash");
  Source(obj, Tone("crash", 1.0))->Play();
  Frames(1, kFrame);
  // Shows the voice was really taken; otherwise the zero after the destroy would prove nothing.
  ASSERT_EQ(audio.voicesInUse(), 1);
  world.Destroy(obj);
  // Destruction takes effect at the end of a frame, so the voice is released during this step.
  Frames(1, kFrame);
  EXPECT_EQ(audio.voicesInUse(), 0);
  // Looks at the backend's voices as well as the system's own count, which could read zero while a
  // voice was still sounding.
  int busy = 0;
  for (int i = 0; i < audio.backend().VoiceCount(); ++i)
    busy += audio.backend().DebugVoice(i).state == VoiceState::Playing ? 1 : 0;
  EXPECT_EQ(busy, 0);
}

}  // namespace
}  // namespace fp
