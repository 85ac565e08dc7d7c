/*
 * Builds clips from frame counts or generator functions and keeps their PCM in one of two buffers,
 * chosen once by the sample format. The generator paths render into a temporary float buffer and
 * hand it to SetData, where clamping, 16-bit conversion and the version bump happen. Reads through
 * Sample, data and byteSize pick the buffer by the same format test, so the unused one stays
 * empty.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {
float Clamp1(float v) {
  if (!(v == v)) return 0.0f;  // NaN from a generator must not become a click
  return std::clamp(v, -1.0f, 1.0f);
}
// Rounds to the nearest frame: 0.25 s at 22050 Hz is 5512.5 and becomes 5513. The negated
// comparison also turns a NaN duration into 0 frames.
int FramesFor(double seconds, int frequency) {
  if (!(seconds > 0.0) || frequency <= 0) return 0;
  return static_cast<int>(std::llround(seconds * frequency));
}
}  // namespace

// Out-of-range arguments are pulled into range instead of rejected: -5 frames become 0, 6 channels
// become 2, a rate of 0 becomes 1.
AudioClip::AudioClip(std::string clipName, int frames, int channels, int frequency, SampleFormat format)
    : name(std::move(clipName)),
      frames_(std::max(frames, 0)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      format_(format) {
  const std::size_t n = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
  if (format_ == SampleFormat::Int16)
    pcm16_.assign(n, 0);
  else
    pcmFloat_.assign(n, 0.0f);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string clipName, int frames, int channels, int frequency,
                                             SampleFormat format) {
  return std::make_shared<AudioClip>(std::move(clipName), frames, channels, frequency, format);
}

std::shared_ptr<AudioClip> AudioClip::FromFunction(std::string clipName, double seconds, int frequency,
                                                   const std::function<float(double t)>& generator,
                                                   SampleFormat format) {
  auto clip = Create(std::move(clipName), FramesFor(seconds, frequency), 1, frequency, format);
  std::vector<float> buf(static_cast<std::size_t>(clip->samples()));
  // Time is the frame index over the clip's rate, so rounding errors do not add up; an empty
  // generator leaves the zeros, a silent clip.
  if (generator)
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = generator(static_cast<double>(i) / clip->frequency());
  clip->SetData(buf);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromStereoFunction(std::string clipName, double seconds, int frequency,
                                                         const std::function<StereoSample(double t)>& generator,
                                                         SampleFormat format) {
  auto clip = Create(std::move(clipName), FramesFor(seconds, frequency), 2, frequency, format);
  std::vector<float> buf(static_cast<std::size_t>(clip->samples()) * 2);
  if (generator)
    for (int i = 0; i < clip->samples(); ++i) {
      const StereoSample s = generator(static_cast<double>(i) / clip->frequency());
      buf[static_cast<std::size_t>(i) * 2] = s.left;
      buf[static_cast<std::size_t>(i) * 2 + 1] = s.right;
    }
  clip->SetData(buf);
  return clip;
}

bool AudioClip::SetData(std::span<const float> interleaved, int offsetFrames) {
  // An offset equal to the length passes and writes nothing, though it still bumps the version; a
  // larger one would make total - start wrap around, being unsigned.
  if (offsetFrames < 0 || offsetFrames > frames_) return false;
  const std::size_t start = static_cast<std::size_t>(offsetFrames) * static_cast<std::size_t>(channels_);
  const std::size_t total = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
  const std::size_t n = std::min(interleaved.size(), total - start);
  if (format_ == SampleFormat::Int16) {
    // Scaling by 32767 here and dividing by it in Sample brings 1 and -1 back exactly; 0.5 is
    // stored as 16384 and reads back slightly above 0.5.
    for (std::size_t i = 0; i < n; ++i)
      pcm16_[start + i] = static_cast<int16_t>(std::lround(Clamp1(interleaved[i]) * 32767.0f));
  } else {
    for (std::size_t i = 0; i < n; ++i) pcmFloat_[start + i] = Clamp1(interleaved[i]);
  }
  ++version_;
  return true;
}

float AudioClip::Sample(int frame, int channel) const {
  if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
  // Interleaved index: frame 3, channel 1 of a stereo clip is sample 7.
  const std::size_t i =
      static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
  return format_ == SampleFormat::Int16 ? pcm16_[i] / 32767.0f : pcmFloat_[i];
}

const void* AudioClip::data() const {
  return format_ == SampleFormat::Int16 ? static_cast<const void*>(pcm16_.data())
                                        : static_cast<const void*>(pcmFloat_.data());
}

std::size_t AudioClip::byteSize() const {
  return format_ == SampleFormat::Int16 ? pcm16_.size() * sizeof(int16_t) : pcmFloat_.size() * sizeof(float);
}

}  // namespace fp
