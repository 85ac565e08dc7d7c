#include "content/hazards/crash_sounds.h"

#include <cmath>
#include <cstdint>

#include "content/sounds/sound_bank.h"

namespace fp::content {

std::shared_ptr<AudioClip> MakeCrashScrape() {
  constexpr double kPi = 3.14159265358979323846;
  uint32_t state = 0x9e3779b9u;
  double low = 0.0, band = 0.0, bandPrev = 0.0;
  return AudioClip::FromFunction("AudioCrash2", 2.0, SoundBank::kFrequency, [=](double t) mutable {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const double white = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    // A rough band of noise for the drag, a low rumble under it.
    low += (white - low) * 0.05;
    const double hp = white - bandPrev;
    bandPrev = white;
    band += (hp - band) * 0.35;
    const double fade = std::exp(-t * 1.3);
    // The squeal of steel on steel wavers as the wreck slides.
    const double squeal = std::sin(2 * kPi * (1900.0 + 180.0 * std::sin(2 * kPi * 3.1 * t)) * t) * 0.18;
    double bangs = 0.0;
    for (double at : {0.05, 0.42, 0.95, 1.4}) {
      const double d = t - at;
      if (d >= 0.0) bangs += std::exp(-d * 18.0) * std::sin(2 * kPi * 95.0 * d) * 0.9;
    }
    const double v = (0.9 * band + 1.6 * low + squeal) * fade + bangs;
    return static_cast<float>(std::tanh(v));
  });
}

}  // namespace fp::content
