// A world with a sound pass on the headless twin (or a given backend), and clip makers.
#pragma once

#include <cmath>
#include <memory>

#include "platform/audio/audio.h"
#include "tests/support/headless_world.h"

namespace fp::testing {

class AudioWorldTest : public WorldTest {
 protected:
  AudioWorldTest() {
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
  }
  ~AudioWorldTest() override {
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
    AudioListener::unfocused = false;
    AudioListener::musicVolume = AudioListener::effectsVolume = 1.0f;
    AudioListener::reverb = reverb::kOpenAir;
    Time::SetTimeScale(1.0f);
  }
  AudioSystem& Audio(std::unique_ptr<AudioBackend> backend = nullptr) {
    return *world.AddSubsystem<AudioSystem>(world, std::move(backend));
  }
  // A source on obj with a clip, not yet playing.
  static AudioSource* Source(GameObject* obj, std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* s = obj->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
};

// A quiet sine of the given length, at a low rate to keep clips small.
inline std::shared_ptr<AudioClip> Tone(const char* name, double seconds, SampleFormat format = SampleFormat::Int16) {
  return AudioClip::FromFunction(
      name, seconds, 8000, [](double t) { return 0.25f * static_cast<float>(std::sin(2.0 * 3.14159265 * 440.0 * t)); },
      format);
}

}  // namespace fp::testing
