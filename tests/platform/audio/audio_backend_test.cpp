// The same play, stop, pitch and pause rules reaching each backend: the headless twin and
// OpenAL Soft on its "null" driver (no sound card needed). Set ALSOFT_DRIVERS=wave and
// ALSOFT_CONF to a file naming a wave output to hear what the OpenAL cases played.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/platform/audio/audio_test_support.h"

namespace fp {
namespace {

using testing::AudioWorldTest;
using testing::Tone;

// OpenAL Soft reads its driver list once, on first use; a caller's own choice wins.
const bool kNullDriver = [] {
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

class BackendTest : public AudioWorldTest, public ::testing::WithParamInterface<AudioBackendKind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNullDriver);
    auto backend = CreateAudioBackend(GetParam());
    if (!backend) GTEST_SKIP() << "OpenAL could not open its null device here";
    audio = &Audio(std::move(backend));
  }
  // The backend's state of the source's clip; fails the test when it has no voice.
  VoiceDebugInfo Voice(const AudioSource& s, int index = 0) {
    auto v = audio->DebugVoiceOf(s, index);
    EXPECT_TRUE(v) << "no backend voice";
    return v.value_or(VoiceDebugInfo{});
  }
  int PlayingVoices() const {
    int n = 0;
    for (int i = 0; i < audio->backend().VoiceCount(); ++i)
      n += audio->backend().DebugVoice(i).state == VoiceState::Playing ? 1 : 0;
    return n;
  }
  AudioSystem* audio = nullptr;
};

TEST_P(BackendTest, PlayAndStopReachTheMixer) {
  auto* s = Source(Make("engine"), Tone("engine", 2.0, SampleFormat::Float32), true);
  s->volume = 0.5f;
  s->Play();
  Frames(1);
  const VoiceDebugInfo v = Voice(*s);
  EXPECT_EQ(v.state, VoiceState::Playing);
  EXPECT_EQ(v.clipName, "engine");
  EXPECT_TRUE(v.looping);
  EXPECT_FLOAT_EQ(v.gain, 0.5f);
  EXPECT_FALSE(v.spatial);
  EXPECT_EQ(PlayingVoices(), 1);
  s->Stop();
  Frames(1);
  EXPECT_EQ(PlayingVoices(), 0);
  EXPECT_FALSE(audio->DebugVoiceOf(*s));
}

TEST_P(BackendTest, PitchAndPositionChangesWhilePlayingReachTheMixer) {
  GameObject* loco = Make("loco");
  auto* s = Source(loco, Tone("engine", 2.0), true);
  s->spatialBlend = 1.0f;
  s->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(Voice(*s).pitch, 1.0f);
  s->pitch = 1.6f;
  loco->transform()->SetPosition({3, 1, -7});
  Frames(1);
  const VoiceDebugInfo v = Voice(*s);
  EXPECT_FLOAT_EQ(v.pitch, 1.6f);
  EXPECT_TRUE(v.spatial);
  EXPECT_TRUE(testing::Near(v.position, {3, 1, -7}));
  EXPECT_EQ(v.state, VoiceState::Playing) << "changing pitch does not restart or stop it";
}

TEST_P(BackendTest, ListenerPauseAndVolumeReachTheMixer) {
  GameObject* cam = Make("MainCamera");
  cam->transform()->SetPosition({0, 2, 5});
  cam->AddComponent<AudioListener>();
  auto* s = Source(Make("bell"), Tone("bell", 2.0), true);
  s->Play();
  s->PlayOneShot(Tone("horn", 2.0));
  AudioListener::volume = 0.3f;
  Frames(1);
  EXPECT_FLOAT_EQ(audio->backend().DebugListener().gain, 0.3f);
  EXPECT_TRUE(testing::Near(audio->backend().DebugListener().position, {0, 2, 5}));
  AudioListener::pause = true;
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Paused);
  EXPECT_EQ(Voice(*s, 1).state, VoiceState::Paused);
  AudioListener::pause = false;
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Playing);
  EXPECT_EQ(Voice(*s, 1).state, VoiceState::Playing);
}

TEST_P(BackendTest, RestartAfterStopAndReleasedClipsAreSafe) {
  auto* s = Source(Make("horn"), Tone("horn", 2.0));
  s->Play();
  Frames(1);
  s->Stop();
  s->Play();  // same frame: the voice starts over
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Playing);
  s->clip = Tone("horn2", 2.0);
  s->Play();
  Frames(1);
  EXPECT_EQ(Voice(*s).clipName, "horn2");
  s->Stop();
  s->clip.reset();
  Frames(1);
  world.ReleaseUnusedAssets();  // both clips are gone now; their uploads go with them
  s->clip = Tone("horn3", 2.0);
  s->Play();
  Frames(1);
  EXPECT_EQ(Voice(*s).clipName, "horn3");
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendTest,
                         ::testing::Values(AudioBackendKind::Headless, AudioBackendKind::OpenAL),
                         [](const auto& info) {
                           return std::string(info.param == AudioBackendKind::OpenAL ? "OpenAL" : "Headless");
                         });

class OpenALTest : public AudioWorldTest {};

TEST_F(OpenALTest, ClipThatPlaysThroughOnTheDeviceStopsPlaying) {
  ASSERT_TRUE(kNullDriver);
  auto backend = CreateOpenALAudioBackend();
  if (!backend) GTEST_SKIP() << "OpenAL could not open its null device here";
  AudioSystem& audio = Audio(std::move(backend));
  auto* s = Source(Make("click"), Tone("click", 0.05));
  s->Play();
  Frames(1, 0.0f);  // no game time passes: only the device's own clock can end it
  EXPECT_TRUE(s->isPlaying());
  // The null device mixes in wall time; give it far longer than the clip needs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (s->isPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Frames(1, 0.0f);
  }
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.voicesInUse(), 0);
}

TEST(AudioBackendChoiceTest, HeadlessIsAlwaysThere) {
  auto b = CreateAudioBackend(AudioBackendKind::Headless, 4);
  ASSERT_TRUE(b);
  EXPECT_STREQ(b->Name(), "Headless");
  EXPECT_EQ(b->VoiceCount(), 4);
}

}  // namespace
}  // namespace fp
