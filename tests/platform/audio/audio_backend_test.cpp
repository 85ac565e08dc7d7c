// The same play, stop, pitch and pause rules reaching each backend: the headless twin and
// OpenAL Soft on its "null" driver (no sound card needed). Set ALSOFT_DRIVERS=wave and
// ALSOFT_CONF to a file naming a wave output to hear what the OpenAL cases played.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>
#include <thread>

#include "tests/platform/audio/audio_test_support.h"

namespace fp {
namespace {

using testing::AudioWorldTest;
using testing::Tone;

// OpenAL Soft reads its driver list once, on first use; a caller's own choice wins.
const bool kNullDriver = [] {
  // This runs while the program's globals are set up, so the variable is in place before a test
  // here opens a device.
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

// Runs each of its tests once per backend. A test changes sources or the listener on the game's
// side, steps a frame so that the audio system passes the change on, and then reads the backend's
// own view of the voice. That makes both backends answer to the same expectations.
class BackendTest : public AudioWorldTest, public ::testing::WithParamInterface<AudioBackendKind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kNullDriver);
    auto backend = CreateAudioBackend(GetParam());
    // A null backend means the device could not be opened. Skipping leaves SetUp at once, so no
    // test body runs with audio still null.
    if (!backend) GTEST_SKIP() << "OpenAL could not open its null device here";
    audio = &Audio(std::move(backend));
  }
  // The backend's state of the source's clip; fails the test when it has no voice.
  VoiceDebugInfo Voice(const AudioSource& s, int index = 0) {
    auto v = audio->DebugVoiceOf(s, index);
    EXPECT_TRUE(v) << "no backend voice";
    // The failure is already recorded, so an empty description lets the test go on without reading
    // a missing value.
    return v.value_or(VoiceDebugInfo{});
  }
  // Counts over all of the backend's voices and not only one source's, so a voice left running by
  // mistake shows up too.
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
  // A stopped source gives its voice back, so there is none left to describe after the frame.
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
  // The one-shot takes a second voice beside the looping clip, and the pause below must hold both.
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
  // No frame runs between Stop and Play, so the backend gets both at once and must still end up
  // playing.
  s->Stop();
  s->Play();  // same frame: the voice starts over
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Playing);
  s->clip = Tone("horn2", 2.0);
  s->Play();
  Frames(1);
  EXPECT_EQ(Voice(*s).clipName, "horn2");
  s->Stop();
  // Stopping, dropping the clip and running a frame lets go of the last uses of it; only then can
  // the release below free it.
  s->clip.reset();
  Frames(1);
  world.ReleaseUnusedAssets();  // both clips are gone now; their uploads go with them
  // A clip made after the release must be uploaded afresh and not be mistaken for one that is
  // gone.
  s->clip = Tone("horn3", 2.0);
  s->Play();
  Frames(1);
  EXPECT_EQ(Voice(*s).clipName, "horn3");
}

TEST_P(BackendTest, EachVolumeSettingScalesItsOwnSourcesOnly) {
  auto* music = Source(Make("tune"), Tone("tune", 2.0), true);
  music->category = AudioCategory::Music;
  // This source keeps its default category, which the effects volume governs.
  auto* effect = Source(Make("engine"), Tone("engine", 2.0), true);
  music->Play();
  effect->Play();
  AudioListener::musicVolume = 0.5f;
  AudioListener::effectsVolume = 0.25f;
  // With both sources at full volume, the gain each voice reports is just the setting for its
  // category: 0.5 and 0.25.
  Frames(1);
  EXPECT_NEAR(Voice(*music).gain, 0.5f, 1e-5f);
  EXPECT_NEAR(Voice(*effect).gain, 0.25f, 1e-5f);
  AudioListener::musicVolume = 1.0f;
  AudioListener::effectsVolume = 1.0f;
  Frames(1);
  EXPECT_NEAR(Voice(*music).gain, 1.0f, 1e-5f) << "at once";
}

TEST_P(BackendTest, ALostFocusOrAStoppedClockHoldsEverySound) {
  auto* s = Source(Make("engine"), Tone("engine", 2.0), true);
  s->Play();
  Frames(1);
  // Lost focus has a flag of its own, apart from the pause, so regaining focus need not touch a
  // pause the game has set.
  AudioListener::unfocused = true;
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Paused);
  AudioListener::unfocused = false;
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Playing);
  Time::SetTimeScale(0.0f);
  // Even with no game time passing, a frame must still reach the audio system, or the voice would
  // play on through the pause.
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Paused) << "a paused game is silent";
  Time::SetTimeScale(1.0f);
  Frames(1);
  EXPECT_EQ(Voice(*s).state, VoiceState::Playing);
}

TEST_P(BackendTest, MotionAndTheListenersSpaceReachTheMixer) {
  GameObject* car = Make("car");
  auto* s = Source(car, Tone("engine", 2.0), true);
  s->spatialBlend = 1.0f;
  s->Play();
  Make("ears")->AddComponent<AudioListener>();
  // The first frame records where the car is; speed is worked out from the change since the frame
  // before.
  Frames(1);
  car->transform()->SetPosition({0, 0, 0.5f});
  Frames(1);  // half a unit in a sixtieth of a second
  // 0.5 units in 1/60 s is 30 units a second.
  EXPECT_NEAR(Voice(*s).velocity.z, 30.0f, 0.01f);
  car->transform()->SetPosition({0, 0, 500.0f});
  Frames(1);
  // The car went from 0.5 to 500 in one frame, which would be nearly 30000 units a second; such a
  // move counts as a placement and gives no speed.
  EXPECT_EQ(Voice(*s).velocity.z, 0.0f) << "a jump is not a speed";
  AudioListener::reverb = reverb::kTunnel;
  Frames(1);
  EXPECT_EQ(audio->backend().DebugListener().reverb, reverb::kTunnel);
  AudioListener::reverb = reverb::kOpenAir;
  Frames(1);
  EXPECT_EQ(audio->backend().DebugListener().reverb, reverb::kOpenAir);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendTest, ::testing::Values(AudioBackendKind::Headless, AudioBackendKind::OpenAL),
                         [](const auto& info) {
                           return std::string(info.param == AudioBackendKind::OpenAL ? "OpenAL" : "Headless");
                         });

class OpenALTest : public AudioWorldTest {};

TEST_F(OpenALTest, ClipThatPlaysThroughOnTheDeviceStopsPlaying) {
  ASSERT_TRUE(kNullDriver);
  auto backend = CreateOpenALAudioBackend();
  if (!backend) GTEST_SKIP() << "OpenAL could not open its null device here";
  AudioSystem& audio = Audio(std::move(backend));
  // The clip is 0.05 s long and does not loop, so it can come to its end by itself.
  auto* s = Source(Make("click"), Tone("click", 0.05));
  s->Play();
  Frames(1, 0.0f);  // no game time passes: only the device's own clock can end it
  EXPECT_TRUE(s->isPlaying());
  // The null device mixes in wall time; give it far longer than the clip needs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The deadline turns a device that never finishes into a failed check below instead of a test
  // that hangs.
  while (s->isPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Frames(1, 0.0f);
  }
  EXPECT_FALSE(s->isPlaying());
  // The end of the clip must also free its voice, or short sounds would use up the pool.
  EXPECT_EQ(audio.voicesInUse(), 0);
}

// The recorder mixes into a WAV file exactly as much as game time passes, paused time as silence.
TEST(AudioRecorderTest, MixesAsMuchAsGameTimePassesAndHearsThePause) {
  // The process id in the name keeps test runs at the same time from writing to one file.
  const auto wav = std::filesystem::temp_directory_path() / ("fp-recorder-" + std::to_string(::getpid()) + ".wav");
  {
    // The world lives only in this block. Leaving it destroys the recorder too, so the file is
    // complete before it is read.
    World world;
    std::string error;
    auto recorder = CreateOpenALRecorder(wav.string(), error);
    ASSERT_TRUE(recorder) << error;
    world.AddSubsystem<AudioSystem>(world, std::move(recorder));
    auto* s = world.CreateGameObject("tone")->AddComponent<AudioSource>();
    s->clip = Tone("tone", 5.0);
    s->loop = true;
    s->playOnAwake = false;
    s->Play();
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
    AudioListener::pause = true;
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f);
    AudioListener::pause = false;
  }
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(wav);
  // 60 steps of sound and 30 of pause are 90/60 = 1.5 s, or 66150 frames. Each frame takes 4
  // bytes, and the WAV header takes 44 more.
  ASSERT_EQ(bytes.size(), 44u + 66150u * 4u) << "1.5 s of 44100 Hz 16-bit stereo";
  // Root mean square of the left channel: each 4-byte frame starts with the left sample. The size
  // check above must pass first, since the offsets are not checked here.
  auto loudness = [&](size_t fromFrame, size_t frames) {
    double sum = 0.0;
    for (size_t f = fromFrame; f < fromFrame + frames; ++f) {
      int16_t v = 0;
      std::memcpy(&v, &bytes[44 + f * 4], 2);
      sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(frames));
  };
  // Frames 4410 to 26460 are 0.1 s to 0.6 s, well inside the first second.
  EXPECT_GT(loudness(4410, 22050), 1000.0) << "the tone";
  // Frames 48510 to 61740 are 1.1 s to 1.4 s. That leaves a tenth of a second at each end of the
  // pause for the sound to die away.
  EXPECT_LT(loudness(48510, 13230), 50.0) << "the pause, silent";
}

TEST(AudioRecorderTest, AFileThatCannotBeWrittenIsAnError) {
  std::string error;
  EXPECT_FALSE(CreateOpenALRecorder("/nonexistent/folder/x.wav", error));
  // The message must name the path, so that whoever reads it knows which file failed.
  EXPECT_NE(error.find("/nonexistent/folder/x.wav"), std::string::npos) << error;
}

TEST(AudioBackendChoiceTest, HeadlessIsAlwaysThere) {
  auto b = CreateAudioBackend(AudioBackendKind::Headless, 4);
  ASSERT_TRUE(b);
  EXPECT_STREQ(b->Name(), "Headless");
  // The second argument of CreateAudioBackend sets the number of voices, and the backend must
  // offer exactly that many.
  EXPECT_EQ(b->VoiceCount(), 4);
}

}  // namespace
}  // namespace fp
