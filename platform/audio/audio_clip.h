// AudioClip: PCM samples made at run time. The game ships no recorded sound: content code
// synthesizes every horn, bell and engine note into clips at load time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fp {

// How a clip keeps its samples; float clips skip the 16-bit rounding for quiet synthesized tones.
enum class SampleFormat { Int16, Float32 };

// One frame of a stereo generator.
struct StereoSample {
  float left = 0.0f;   // left channel, -1..1
  float right = 0.0f;  // right channel, -1..1
};

// A named block of mono or stereo samples at a rate.
class AudioClip {
 public:
  // A silent clip of `frames` sample frames; channels is 1 (mono) or 2 (stereo, interleaved).
  AudioClip(std::string name, int frames, int channels, int frequency, SampleFormat format = SampleFormat::Int16);

  // Shared clip, as sources hold them.
  static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency,
                                           SampleFormat format = SampleFormat::Int16);
  // A mono clip of `seconds` whose sample at time t (seconds from the start) is generator(t),
  // clamped to -1..1.
  static std::shared_ptr<AudioClip> FromFunction(std::string name, double seconds, int frequency,
                                                 const std::function<float(double t)>& generator,
                                                 SampleFormat format = SampleFormat::Int16);
  // A stereo clip from a generator of left/right pairs.
  static std::shared_ptr<AudioClip> FromStereoFunction(std::string name, double seconds, int frequency,
                                                       const std::function<StereoSample(double t)>& generator,
                                                       SampleFormat format = SampleFormat::Int16);

  // The clip's name, for log lines and the state dump.
  std::string name;

  // Length in seconds.
  double length() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }
  // Sample frames (one sample per channel each).
  int samples() const { return frames_; }
  // 1 or 2.
  int channels() const { return channels_; }
  // Sample frames per second.
  int frequency() const { return frequency_; }
  // How the samples are stored.
  SampleFormat format() const { return format_; }

  // Writes interleaved samples (-1..1, clamped) starting at frame offsetFrames; samples past the
  // end are dropped. Returns false (and changes nothing) for an offset outside the clip.
  bool SetData(std::span<const float> interleaved, int offsetFrames = 0);
  // Reads one sample as -1..1; 0 outside the clip.
  float Sample(int frame, int channel = 0) const;

  // The stored bytes, laid out for upload (int16 or float32, interleaved).
  const void* data() const;
  std::size_t byteSize() const;
  // Bumped by every SetData, so that backends know to upload again.
  uint64_t version() const { return version_; }

 private:
  int frames_;
  int channels_;
  int frequency_;
  SampleFormat format_;
  std::vector<int16_t> pcm16_;
  std::vector<float> pcmFloat_;
  uint64_t version_ = 1;
};

}  // namespace fp
