// What the program's --record-sound writes, read back and measured: the loudness over time, how
// long a sound lasts, the period of a beat and the strongest low note. Two runs that differ in
// one thing (a held key) mix the same sounds sample for sample elsewhere, so the difference of
// their recordings is that one sound alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fp::testing {

// A recording folded to mono.
struct Recording {
  int Rate = 0;
  std::vector<float> Samples;

  double Seconds() const { return Rate > 0 ? static_cast<double>(Samples.size()) / Rate : 0.0; }
  size_t At(double seconds) const {
    return std::min(Samples.size(), static_cast<size_t>(std::max(0.0, seconds) * Rate));
  }
};

// Reads a 16-bit PCM WAV as the recorder writes it; empty when it is not one.
inline Recording ReadWav(const std::filesystem::path& path) {
  Recording r;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
    return r;
  auto u16 = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16); };
  const int channels = u16(22);
  r.Rate = static_cast<int>(u32(24));
  if (u16(34) != 16 || channels < 1) return Recording{};
  const size_t frames = std::min<size_t>(u32(40), bytes.size() - 44) / (2u * static_cast<size_t>(channels));
  r.Samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c)
      sum +=
          static_cast<int16_t>(u16(44 + (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2)) / 32768.0f;
    r.Samples[i] = sum / static_cast<float>(channels);
  }
  return r;
}

// a - b, sample for sample.
inline Recording Difference(const Recording& a, const Recording& b) {
  Recording d{a.Rate, {}};
  d.Samples.resize(std::min(a.Samples.size(), b.Samples.size()));
  for (size_t i = 0; i < d.Samples.size(); ++i) d.Samples[i] = a.Samples[i] - b.Samples[i];
  return d;
}

// The recording through a gentle band-pass (two one-pole high-passes at `low` Hz, two one-pole
// low-passes at `high`): a steam engine's exhaust stands out from the wheels' rumble, the rail
// joints' ring and the birds.
inline Recording Band(const Recording& r, double low, double high) {
  Recording out{r.Rate, r.Samples};
  const double rate = std::max(r.Rate, 1);
  const double hp = std::exp(-2.0 * M_PI * low / rate), lp = std::exp(-2.0 * M_PI * high / rate);
  for (int pass = 0; pass < 2; ++pass) {
    double under = 0.0, smooth = 0.0;
    for (float& v : out.Samples) {
      under = hp * under + (1.0 - hp) * v;
      smooth = lp * smooth + (1.0 - lp) * (v - under);
      v = static_cast<float>(smooth);
    }
  }
  return out;
}

// Root mean square from `from` for `length` seconds.
inline double Rms(const Recording& r, double from, double length) {
  const size_t a = r.At(from), b = r.At(from + length);
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(r.Samples[i]) * r.Samples[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// Loudness every `step` seconds (the RMS of each step).
inline std::vector<double> Envelope(const Recording& r, double step, double from = 0.0, double to = -1.0) {
  if (to < 0.0) to = r.Seconds();
  std::vector<double> e;
  for (double t = from; t + step <= to + 1e-9; t += step) e.push_back(Rms(r, t, step));
  return e;
}

// First and last moment the sound is at least `share` of its loudest (10 ms steps): how long it
// lasts, from its swell to its fall.
inline std::pair<double, double> Sounding(const Recording& r, double share) {
  constexpr double step = 0.01;
  const std::vector<double> e = Envelope(r, step);
  const double peak = e.empty() ? 0.0 : *std::max_element(e.begin(), e.end());
  double first = -1.0, last = -1.0;
  for (size_t i = 0; i < e.size(); ++i)
    if (peak > 0.0 && e[i] >= share * peak) {
      if (first < 0.0) first = static_cast<double>(i) * step;
      last = static_cast<double>(i + 1) * step;
    }
  return {first, last};
}

// Seconds after `from` until the loudness (10 ms steps) stays below `belowPeak` of what it was
// at `from`: how long a sound's tail rings on.
inline double TailSeconds(const Recording& r, double from, double belowPeak) {
  constexpr double step = 0.01;
  const std::vector<double> e = Envelope(r, step, from);
  if (e.empty() || e.front() <= 0.0) return 0.0;
  double last = 0.0;
  for (size_t i = 0; i < e.size(); ++i)
    if (e[i] >= belowPeak * e.front()) last = static_cast<double>(i + 1) * step;
  return last;
}

// How many times a second the loudness between 450 and 1100 Hz pulses, between from and to:
// the strongest line between low and high Hz in the spectrum of its envelope (2.5 ms steps).
inline double PulseRate(const Recording& r, double from, double to, double low, double high) {
  constexpr double step = 0.0025;
  std::vector<double> e = Envelope(Band(r, 450.0, 1100.0), step, from, to);
  double mean = 0.0;
  for (double v : e) mean += v;
  mean /= static_cast<double>(std::max<size_t>(e.size(), 1));
  double best = 0.0, bestF = 0.0;
  for (double f = low; f <= high; f += 0.02) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < e.size(); ++i) {
      const double w = 2.0 * M_PI * f * static_cast<double>(i) * step;
      re += (e[i] - mean) * std::cos(w);
      im += (e[i] - mean) * std::sin(w);
    }
    if (re * re + im * im > best) {
      best = re * re + im * im;
      bestF = f;
    }
  }
  return bestF;
}

// The strongest frequency between low and high Hz in the stretch (a DFT of the stretch with its
// ends tapered, in steps of `resolution` Hz).
inline double StrongestTone(const Recording& r, double from, double length, double low, double high,
                            double resolution = 0.25) {
  constexpr int kFold = 8;  // the notes looked for are low: an eighth of the rate is plenty
  const size_t a = r.At(from), b = r.At(from + length);
  std::vector<double> x;
  for (size_t i = a; i + kFold <= b; i += kFold) {
    double s = 0.0;
    for (int k = 0; k < kFold; ++k) s += r.Samples[i + static_cast<size_t>(k)];
    x.push_back(s / kFold);
  }
  const double rate = static_cast<double>(r.Rate) / kFold;
  const double n = static_cast<double>(x.size());
  for (size_t i = 0; i < x.size(); ++i) x[i] *= 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / n);
  double best = 0.0, bestF = 0.0;
  for (double f = low; f <= high; f += resolution) {
    double re = 0.0, im = 0.0;
    const double w = 2.0 * M_PI * f / rate;
    for (size_t i = 0; i < x.size(); ++i) {
      re += x[i] * std::cos(w * static_cast<double>(i));
      im += x[i] * std::sin(w * static_cast<double>(i));
    }
    if (re * re + im * im > best) {
      best = re * re + im * im;
      bestF = f;
    }
  }
  return bestF;
}

}  // namespace fp::testing
