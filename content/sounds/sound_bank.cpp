#include "content/sounds/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/log.h"

namespace fp::content {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = SoundBank::kFrequency;
using Buffer = std::vector<float>;

// ---------------------------------------------------------------------------------------------
// Small synthesis kit.

// Repeatable white noise in -1..1 (every clip gets its own seed, so clips never change).
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 1u) {}
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t s_;
};

// A band-pass filter (constant peak gain) for shaping noise into hiss, rumble or ring.
class BandPass {
 public:
  BandPass(double centre, double q) {
    const double w = 2.0 * kPi * centre / kFs, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  float Process(float x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A one-pole low-pass.
class LowPass {
 public:
  explicit LowPass(double cutoff) : a_(1.0 - std::exp(-2.0 * kPi * cutoff / kFs)) {}
  float Process(float x) { return y_ += static_cast<float>(a_) * (x - y_); }

 private:
  double a_;
  float y_ = 0.0f;
};

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kFs)); }
double TimeOf(int i) { return static_cast<double>(i) / kFs; }

// Filtered noise whose end runs into its start: the first stretch is faded against the noise
// that would have followed the end, so looping it joins two neighbouring samples of one stream.
template <class Filter>
Buffer LoopNoise(int n, uint32_t seed, Filter filter) {
  const int fade = std::min(n / 4, Frames(0.05));
  Noise noise(seed);
  Buffer raw(static_cast<size_t>(n + fade));
  for (int i = 0; i < Frames(0.05); ++i) filter(noise.Next());  // let the filter settle
  for (float& v : raw) v = filter(noise.Next());
  Buffer out(raw.begin(), raw.begin() + n);
  for (int i = 0; i < fade; ++i) {
    const double w = 0.5 * kPi * i / fade;
    out[static_cast<size_t>(i)] =
        static_cast<float>(raw[static_cast<size_t>(i)] * std::sin(w) + raw[static_cast<size_t>(i + n)] * std::cos(w));
  }
  return out;
}

// A struck envelope: a 4 ms rise, then an exponential decay.
double Strike(double t, double decay) {
  if (t < 0.0) return 0.0;
  return (1.0 - std::exp(-t / 0.004)) * std::exp(-t / decay);
}

// The sum of struck envelopes at the given times, wrapped round a loop of length period so
// that a tail running past the end sounds again at the start.
double LoopStrikes(double t, double period, std::initializer_list<double> starts, double decay) {
  double e = 0.0;
  for (double s : starts) {
    const double local = std::fmod(t - s + 2.0 * period, period);
    e += Strike(local, decay) + Strike(local + period, decay);
  }
  return e;
}

// A rounded on-off envelope for held notes.
double Hold(double t, double length, double attack, double release) {
  if (t < 0.0 || t > length) return 0.0;
  const double a = std::min(1.0, t / attack), r = std::min(1.0, (length - t) / release);
  return std::sin(0.5 * kPi * a) * std::sin(0.5 * kPi * r);
}

// Harmonic k (from 1) of a buzzing source falls off as 1 / k^0.9.
const std::array<double, 13>& HarmonicWeights() {
  static const std::array<double, 13> w = [] {
    std::array<double, 13> a{};
    for (int k = 1; k < 13; ++k) a[static_cast<size_t>(k)] = 1.0 / std::pow(k, 0.9);
    return a;
  }();
  return w;
}

// A buzzing reed: a tone with its harmonics falling off, like an air horn's (up to 12).
double Reed(double t, double f, int harmonics) {
  const auto& w = HarmonicWeights();
  double v = 0.0;
  for (int k = 1; k <= harmonics; ++k) v += std::sin(2.0 * kPi * k * f * t) * w[static_cast<size_t>(k)];
  return v;
}

// Scales the clip so that its loudest sample sits at peak: every clip is equally hot and none
// reaches the clamp.
void Normalize(Buffer& b, float peak = 0.89f) {
  float m = 0.0f;
  for (float v : b) m = std::max(m, std::fabs(v));
  if (m > 1e-9f)
    for (float& v : b) v *= peak / m;
}

// Fades the ends of a one-shot so that starting and stopping it never clicks.
void FadeEnds(Buffer& b) {
  const int in = std::min<int>(Frames(0.004), static_cast<int>(b.size()) / 2);
  const int out = std::min<int>(Frames(0.03), static_cast<int>(b.size()) / 2);
  for (int i = 0; i < in; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) b[b.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / out;
}

template <class F>
Buffer Render(int n, F f) {
  Buffer b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<float>(f(TimeOf(i), i));
  return b;
}

// ---------------------------------------------------------------------------------------------
// One-shots.

// The horn's two reeds; tests listen for exactly these.
constexpr double kHornLow = 330.0, kHornHigh = 415.0;

double HornChord(double t, double low, double high) { return Reed(t, low, 8) + 0.9 * Reed(t, high, 8); }

Buffer Horn(int n) {
  const double length = TimeOf(n);
  return Render(n, [&](double t, int) { return Hold(t, length, 0.04, 0.18) * HornChord(t, kHornLow, kHornHigh); });
}

// The whistle's bell chamber sounds a chord over the rush of the steam through its mouth.
double WhistleChord(double t, double a, double cSharp, double e, double a2) {
  return std::sin(2 * kPi * a * t) + 0.8 * std::sin(2 * kPi * cSharp * t) + 0.7 * std::sin(2 * kPi * e * t) +
         0.15 * std::sin(2 * kPi * a2 * t);
}
constexpr double kWhistleBreath = 1.2;

Buffer SteamWhistle(int n) {
  const double length = TimeOf(n);
  BandPass breath(1400.0, 1.5);
  Noise noise(11);
  return Render(n, [&](double t, int) {
    return Hold(t, length, 0.09, 0.3) *
           (WhistleChord(t, 440, 554.4, 659.3, 880) + kWhistleBreath * breath.Process(noise.Next()));
  });
}

Buffer Bell(int n) {
  // A bell's partials are not harmonics of its note; the high ones die first.
  static constexpr std::array<std::array<double, 3>, 6> partials = {
      {{1.0, 1.0, 1.1}, {2.0, 0.6, 0.8}, {2.42, 0.45, 0.6}, {3.0, 0.3, 0.45}, {4.53, 0.2, 0.3}, {5.9, 0.12, 0.2}}};
  return Render(n, [](double t, int) {
    double v = 0.0;
    for (const auto& p : partials) v += p[1] * std::sin(2 * kPi * 620.0 * p[0] * t) * Strike(t, p[2]);
    return v;
  });
}

// A metallic impact: inharmonic partials and a burst of noise.
double Clank(double t, Noise& noise, BandPass& ring, double scale) {
  static constexpr std::array<double, 5> freqs = {180, 410, 730, 1130, 1690};
  double v = 0.0;
  for (size_t k = 0; k < freqs.size(); ++k) v += std::sin(2 * kPi * freqs[k] * t) * Strike(t, 0.25 / (1.0 + k));
  return scale * (v + 2.0 * ring.Process(noise.Next()) * Strike(t, 0.02));
}

Buffer CouplingClank(int n) {
  Noise noise(21);
  BandPass ring(2500.0, 2.0);
  return Render(n,
                [&](double t, int) { return Clank(t - 0.01, noise, ring, 1.0) + Clank(t - 0.16, noise, ring, 0.45); });
}

Buffer ChangeTrack(int n) {
  Noise noise(31);
  BandPass thud(700.0, 1.2), click(2600.0, 3.0);
  return Render(n, [&](double t, int) {
    const double blade =
        std::sin(2 * kPi * 70 * t) * Strike(t - 0.03, 0.08) + 1.5 * thud.Process(noise.Next()) * Strike(t - 0.03, 0.04);
    const double lock = 1.2 * click.Process(noise.Next()) * Strike(t - 0.34, 0.015);
    return blade + lock;
  });
}

Buffer Crash(int n) {
  Noise noise(41);
  LowPass rumble(380.0);
  BandPass grind(1800.0, 0.8);
  static constexpr std::array<double, 8> metal = {230, 370, 610, 870, 1240, 1610, 2150, 2900};
  static constexpr std::array<double, 5> hits = {0.0, 0.12, 0.31, 0.55, 0.9};
  return Render(n, [&](double t, int) {
    const double white = noise.Next();
    double v = 3.0 * rumble.Process(static_cast<float>(white)) * Strike(t, 0.9) +
               0.8 * grind.Process(static_cast<float>(white)) * Strike(t, 0.5);
    double ring = 0.0;
    for (double f : metal) ring += std::sin(2 * kPi * f * t);
    double e = 0.0;
    for (size_t h = 0; h < hits.size(); ++h) e += Strike(t - hits[h], 0.3) / (1.0 + h * 0.5);
    return v + 0.25 * e * ring;
  });
}

Buffer DoorOpenClose(int n) {
  Noise noise(51);
  BandPass hiss(4200.0, 1.0), slide(300.0, 0.7);
  return Render(n, [&](double t, int) {
    const double white = noise.Next();
    return 0.9 * hiss.Process(static_cast<float>(white)) * Hold(t - 0.03, 0.6, 0.05, 0.35) +
           0.6 * slide.Process(static_cast<float>(white)) * Hold(t - 0.15, 0.85, 0.1, 0.1) +
           std::sin(2 * kPi * 90 * t) * Strike(t - 1.05, 0.07);
  });
}

Buffer MenuWhistle(int n) {
  // A guard's pea whistle: the pea flutters the note about thirty times a second.
  const double length = TimeOf(n);
  double phase = 0.0;
  return Render(n, [&](double t, int) {
    const double trill = std::sin(2 * kPi * 28 * t);
    phase += 2 * kPi * (2700.0 + 140.0 * trill) / kFs;
    return Hold(t - 0.02, length - 0.1, 0.03, 0.12) * (0.75 + 0.25 * trill) *
           (std::sin(phase) + 0.2 * std::sin(2 * phase));
  });
}

// ---------------------------------------------------------------------------------------------
// Loops. Every tone in a loop completes a whole number of cycles over the loop's length, and
// every noise in it comes from LoopNoise, so the end meets the start sample for sample.

// A whole number of cycles over `seconds` closest to the wanted frequency.
double LoopFrequency(double wanted, double seconds) { return std::max(1.0, std::round(wanted * seconds)) / seconds; }

// The steady notes of horn and whistle, held for as long as the player holds the key. The
// reeds' pressure wavers a little, a few times a second, as a real horn's air supply does.
Buffer HornLoop(int n) {
  const double T = TimeOf(n), low = LoopFrequency(kHornLow, T), high = LoopFrequency(kHornHigh, T);
  const double waver = LoopFrequency(3.0, T);
  BandPass airFilter(2400.0, 0.9);
  const Buffer air = LoopNoise(n, 12, [&](float x) { return airFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    const double shift = 0.0015 * std::sin(2 * kPi * waver * t) / (2 * kPi * waver);
    // Started a little way in: at 0 every reed's harmonics rise together, the steepest point.
    return (1.0 + 0.04 * std::sin(2 * kPi * waver * t)) * HornChord(t + shift + 0.0037, low, high) +
           0.25 * air[static_cast<size_t>(i)];
  });
}

Buffer SteamWhistleLoop(int n) {
  const double T = TimeOf(n);
  BandPass breathFilter(1400.0, 1.5);
  const Buffer breath = LoopNoise(n, 13, [&](float x) { return breathFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    return WhistleChord(t, LoopFrequency(440, T), LoopFrequency(554.4, T), LoopFrequency(659.3, T),
                        LoopFrequency(880, T)) +
           kWhistleBreath * breath[static_cast<size_t>(i)];
  });
}

// The prime mover at full speed: its crankshaft note and the harmonics of its firing, lumpy
// from cylinder to cylinder, over the roar of its exhaust. The notches play it slower.
constexpr double kPrimeMoverNote = 50.0;

Buffer PrimeMover(int n) {
  const double T = TimeOf(n);
  const double note = LoopFrequency(kPrimeMoverNote, T), lump = note / 2.0;
  LowPass rumbleFilter(180.0);
  BandPass exhaustFilter(900.0, 0.9);
  const Buffer rumble = LoopNoise(n, 61, [&](float x) { return rumbleFilter.Process(x); });
  const Buffer exhaust = LoopNoise(n, 62, [&](float x) { return exhaustFilter.Process(x); });
  std::array<double, 25> weights{};
  for (int k = 1; k < 25; ++k) weights[static_cast<size_t>(k)] = 1.0 / std::pow(k, 0.85) * (k % 4 == 0 ? 1.6 : 1.0);
  return Render(n, [&](double t, int i) {
    double v = 0.0;
    for (int k = 1; k <= 24; ++k) v += std::sin(2 * kPi * k * note * t + 0.9 * k) * weights[static_cast<size_t>(k)];
    // Each firing puffs the exhaust.
    const double puff = 0.5 + 0.5 * std::sin(2 * kPi * note * t);
    return v * (1.0 + 0.2 * std::sin(2 * kPi * lump * t)) + 3.0 * rumble[static_cast<size_t>(i)] +
           1.2 * puff * puff * exhaust[static_cast<size_t>(i)];
  });
}

// The turbocharger's whine: its compressor blades' tone and a rush of air.
Buffer Turbo(int n) {
  const double T = TimeOf(n), blade = LoopFrequency(3100.0, T), wobble = LoopFrequency(0.5, T);
  BandPass airFilter(2600.0, 1.2);
  const Buffer air = LoopNoise(n, 63, [&](float x) { return airFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    const double phase = 2 * kPi * blade * t + 4.0 * std::sin(2 * kPi * wobble * t);
    return std::sin(phase) + 0.3 * std::sin(2 * phase) + 2.0 * air[static_cast<size_t>(i)];
  });
}

Buffer Electric(int n, int band) {
  const double T = TimeOf(n);
  const double motor = LoopFrequency(band == 0 ? 0.0 : 120.0 + 150.0 * band, T);
  BandPass airFilter(900.0 + 300.0 * band, 0.7);
  const Buffer air = LoopNoise(n, 70 + band, [&](float x) { return airFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    double v =
        0.5 * std::sin(2 * kPi * 100 * t) + 0.25 * std::sin(2 * kPi * 200 * t) + 0.1 * std::sin(2 * kPi * 300 * t);
    if (band > 0)
      v += std::sin(2 * kPi * motor * t) + 0.35 * std::sin(2 * kPi * 2 * motor * t) +
           0.15 * std::sin(2 * kPi * 3 * motor * t);
    return v + (0.3 + 0.25 * band) * air[static_cast<size_t>(i)];
  });
}

// One turn of the driving wheels: two exhaust beats for every cylinder. `character` goes from 0,
// a starting engine's sharp, heavy bark with a thump of the blast pipe, to 1, the roar of an
// engine at speed, its beats short and run together over a steady rush.
Buffer Beats(int n, int beats, double character, uint32_t seed) {
  const double T = TimeOf(n), gap = T / beats;
  BandPass exhaustFilter(520.0 + 600.0 * character, 0.8);
  BandPass roarFilter(1300.0, 0.6);
  const Buffer exhaust = LoopNoise(n, seed, [&](float x) { return exhaustFilter.Process(x); });
  const Buffer roar = LoopNoise(n, seed + 1, [&](float x) { return roarFilter.Process(x); });
  const double thump = LoopFrequency(62.0, T);
  const double decay = std::min(0.16 - 0.12 * character, gap * 0.45);
  // The valve gear is never quite square: beats come a little early or late, some weaker.
  static constexpr std::array<double, 8> late = {0.0, 0.06, 0.02, 0.08, 0.01, 0.05, 0.03, 0.07};
  static constexpr std::array<double, 8> strength = {1.0, 0.78, 0.92, 0.7, 0.97, 0.82, 0.9, 0.74};
  return Render(n, [&](double t, int i) {
    double e = 0.0;
    for (int b = 0; b < beats; ++b) {
      const double at = (b + late[static_cast<size_t>(b % 8)] * (1.0 - 0.6 * character)) * gap + 0.005;
      e += strength[static_cast<size_t>(b % 8)] * LoopStrikes(t, T, {at}, decay);
    }
    return e * (5.0 * exhaust[static_cast<size_t>(i)] + (1.0 - character) * 0.8 * std::sin(2 * kPi * thump * t)) +
           (0.15 + 1.4 * character) * roar[static_cast<size_t>(i)];
  });
}

Buffer Steam(int n, int band, int cylinders) {
  if (band > 0) return Beats(n, 2 * cylinders, (band - 1) / 4.0, static_cast<uint32_t>(80 + 10 * cylinders + band));
  // Standing: the safety valve's hiss and the fire's murmur.
  BandPass hissFilter(3200.0, 0.9);
  LowPass fireFilter(120.0);
  const Buffer hiss = LoopNoise(n, 80, [&](float x) { return hissFilter.Process(x); });
  const Buffer fire = LoopNoise(n, 90, [&](float x) { return fireFilter.Process(x); });
  return Render(n, [&](double, int i) { return hiss[static_cast<size_t>(i)] + 6.0 * fire[static_cast<size_t>(i)]; });
}

// The wheels' roar on the rails; the joints' clicks come on their own (RailJoint), in step with
// the distance run.
Buffer Trundle(int n) {
  const double T = TimeOf(n), rumble = LoopFrequency(0.7, T);
  LowPass rollFilter(260.0);
  BandPass railFilter(1500.0, 1.0);
  const Buffer roll = LoopNoise(n, 100, [&](float x) { return rollFilter.Process(x); });
  const Buffer rail = LoopNoise(n, 101, [&](float x) { return railFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    return (6.0 + std::sin(2 * kPi * rumble * t)) * roll[static_cast<size_t>(i)] + 0.4 * rail[static_cast<size_t>(i)];
  });
}

// One wheel over one rail joint: the rail end's ring and the thud of the wheel dropping onto it.
Buffer RailJoint(int n) {
  Noise noise(102);
  BandPass ring(2200.0, 1.5);
  return Render(n, [&](double t, int) {
    return 3.0 * ring.Process(noise.Next()) * Strike(t, 0.02) + 0.9 * std::sin(2 * kPi * 85 * t) * Strike(t, 0.04);
  });
}

// Wheel flanges grinding along the rail's edge in a tight curve: high, thin and wandering.
Buffer FlangeSqueal(int n) {
  const double T = TimeOf(n), tone = LoopFrequency(3700.0, T), wander = LoopFrequency(1.5, T),
               flutter = LoopFrequency(7.0, T);
  BandPass grindFilter(4500.0, 1.2);
  const Buffer grind = LoopNoise(n, 103, [&](float x) { return grindFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    const double phase = 2 * kPi * tone * t + (150.0 / wander) * std::sin(2 * kPi * wander * t);
    const double swell = 0.6 + 0.4 * std::sin(2 * kPi * flutter * t);
    return swell * (std::sin(phase) + 0.15 * std::sin(2 * phase)) + 0.8 * grind[static_cast<size_t>(i)];
  });
}

// A standing electric unit's air compressor: its motor's hum and the pump's thumping strokes.
Buffer Compressor(int n) {
  const double T = TimeOf(n), hum = LoopFrequency(100.0, T);
  const double q = T / 24.0;  // strokes, twelve a second over two seconds
  LowPass thudFilter(300.0);
  const Buffer thud = LoopNoise(n, 104, [&](float x) { return thudFilter.Process(x); });
  std::vector<double> strokes;
  for (int k = 0; k < 24; ++k) strokes.push_back(k * q);
  return Render(n, [&](double t, int i) {
    double e = 0.0;
    for (double s : strokes) e += LoopStrikes(t, T, {s}, 0.02);
    return 0.5 * std::sin(2 * kPi * hum * t) + 0.25 * std::sin(2 * kPi * 2 * hum * t) +
           e * 6.0 * thud[static_cast<size_t>(i)];
  });
}

// A traction inverter driving its motors: the motors' magnetic tones a fifth apart over the
// switching hiss. The unit's sound manager sweeps it up with the speed.
Buffer InverterWhine(int n) {
  const double T = TimeOf(n), motor = LoopFrequency(310.0, T), fifth = LoopFrequency(465.0, T);
  BandPass hissFilter(2000.0, 2.0);
  const Buffer hiss = LoopNoise(n, 105, [&](float x) { return hissFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    return std::sin(2 * kPi * motor * t) + 0.6 * std::sin(2 * kPi * fifth * t) +
           0.3 * std::sin(2 * kPi * 2 * motor * t) + 0.5 * hiss[static_cast<size_t>(i)];
  });
}

Buffer Brakes(int n) {
  const double T = TimeOf(n);
  const double squeal = LoopFrequency(2200.0, T), wobble = LoopFrequency(5.0, T), swell = LoopFrequency(1.5, T);
  BandPass scrapeFilter(3000.0, 0.8);
  const Buffer scrape = LoopNoise(n, 110, [&](float x) { return scrapeFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    const double phase = 2 * kPi * squeal * t + 3.0 * std::sin(2 * kPi * wobble * t);
    return (0.7 + 0.3 * std::sin(2 * kPi * swell * t)) * (std::sin(phase) + 0.2 * std::sin(2 * phase)) +
           0.8 * scrape[static_cast<size_t>(i)];
  });
}

// A road vehicle going by: its engine's four-cylinder burble and its tyres on the tarmac.
Buffer RoadVehicle(int n) {
  const double T = TimeOf(n), firing = LoopFrequency(38.0, T);
  LowPass tyreFilter(700.0);
  const Buffer tyres = LoopNoise(n, 140, [&](float x) { return tyreFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    double v = 0.0;
    for (int k = 1; k <= 8; ++k) v += std::sin(2 * kPi * k * firing * t + 0.5 * k) / k;
    return v + 3.0 * tyres[static_cast<size_t>(i)];
  });
}

// ---------------------------------------------------------------------------------------------
// The lines' beds of sound: long loops, quiet and wide, that the train runs over.

// Wind: noise whose colour and strength swell and ease in slow gusts.
double Gusts(double t, double T, double depth) {
  const double g = LoopFrequency(0.13, T), h = LoopFrequency(0.31, T);
  return 1.0 - depth + depth * (0.6 + 0.25 * std::sin(2 * kPi * g * t) + 0.15 * std::sin(2 * kPi * h * t + 1.3));
}

// A bird's call: a quick rising and falling whistle.
double Chirp(double t, double at, double pitch) {
  const double local = t - at;
  if (local < 0.0 || local > 0.12) return 0.0;
  const double sweep = pitch * (1.0 + 0.35 * std::sin(kPi * local / 0.12));
  return std::sin(2 * kPi * sweep * local) * std::sin(kPi * local / 0.12);
}

Buffer Country(int n) {
  const double T = TimeOf(n);
  LowPass windFilter(500.0);
  const Buffer wind = LoopNoise(n, 130, [&](float x) { return windFilter.Process(x); });
  // A blackbird now and then, and a sparrow's run of chirps.
  static constexpr std::array<std::array<double, 2>, 9> calls = {{{0.7, 2900},
                                                                  {0.85, 3300},
                                                                  {1.0, 3100},
                                                                  {3.2, 4200},
                                                                  {3.35, 4400},
                                                                  {5.1, 2500},
                                                                  {5.3, 2800},
                                                                  {6.6, 3900},
                                                                  {6.72, 4100}}};
  return Render(n, [&](double t, int i) {
    double birds = 0.0;
    for (const auto& c : calls) birds += Chirp(t, c[0], c[1]);
    return 5.0 * Gusts(t, T, 0.7) * wind[static_cast<size_t>(i)] + 0.35 * birds;
  });
}

Buffer City(int n) {
  const double T = TimeOf(n);
  LowPass trafficFilter(350.0);
  BandPass hissFilter(2500.0, 0.7);
  const Buffer traffic = LoopNoise(n, 131, [&](float x) { return trafficFilter.Process(x); });
  const Buffer hiss = LoopNoise(n, 132, [&](float x) { return hissFilter.Process(x); });
  const double mains = LoopFrequency(60.0, T), swell = LoopFrequency(0.2, T);
  return Render(n, [&](double t, int i) {
    const double hum = 0.2 * std::sin(2 * kPi * mains * t) + 0.1 * std::sin(2 * kPi * 2 * mains * t);
    return hum + (5.0 + 1.5 * std::sin(2 * kPi * swell * t)) * traffic[static_cast<size_t>(i)] +
           0.5 * hiss[static_cast<size_t>(i)];
  });
}

Buffer Coast(int n) {
  const double T = TimeOf(n);
  BandPass surfFilter(700.0, 0.5);
  LowPass seaFilter(200.0);
  const Buffer surf = LoopNoise(n, 133, [&](float x) { return surfFilter.Process(x); });
  const Buffer sea = LoopNoise(n, 134, [&](float x) { return seaFilter.Process(x); });
  const double wave = LoopFrequency(0.14, T);
  return Render(n, [&](double t, int i) {
    // A wave breaks: a quick rise as it curls over, a long wash back down the sand.
    const double phase = std::fmod(t * wave, 1.0);
    const double spent = std::exp(-0.85 * 4.0);
    const double breaker = phase < 0.15 ? phase / 0.15 : (std::exp(-(phase - 0.15) * 4.0) - spent) / (1.0 - spent);
    return 3.0 * breaker * surf[static_cast<size_t>(i)] + 4.0 * sea[static_cast<size_t>(i)];
  });
}

Buffer DesertWind(int n) {
  const double T = TimeOf(n);
  BandPass whistleFilter(900.0, 3.0);
  LowPass windFilter(300.0);
  const Buffer whistle = LoopNoise(n, 135, [&](float x) { return whistleFilter.Process(x); });
  const Buffer wind = LoopNoise(n, 136, [&](float x) { return windFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    const double g = Gusts(t, T, 0.9);
    return 6.0 * g * wind[static_cast<size_t>(i)] + 2.0 * g * g * whistle[static_cast<size_t>(i)];
  });
}

// Under the city: the air moving through the tubes, and the station's two-note chime that
// comes before an announcement.
Buffer Underground(int n) {
  LowPass airFilter(150.0);
  const Buffer air = LoopNoise(n, 137, [&](float x) { return airFilter.Process(x); });
  return Render(n, [&](double t, int i) {
    double chime = 0.0;
    for (const auto& [at, f] : {std::pair{2.0, 659.3}, std::pair{2.45, 523.3}})
      chime += (std::sin(2 * kPi * f * (t - at)) + 0.3 * std::sin(2 * kPi * 2 * f * (t - at))) * Strike(t - at, 0.5);
    return 6.0 * air[static_cast<size_t>(i)] + 0.4 * chime;
  });
}

// ---------------------------------------------------------------------------------------------
// The catalogue.

// Engines sit under the horn and the whistle, which must carry over them.
constexpr float kEngineLevel = 0.5f;
// The wheels on the rails are the bed everything else lies on.
constexpr float kRollingLevel = 0.35f;
// A line's bed of sound is heard only when the train is quiet.
constexpr float kAmbienceLevel = 0.3f;

struct Entry {
  SoundInfo about;
  Buffer (*make)(int frames);
};

template <int Band>
Buffer ElectricBand(int n) {
  return Electric(n, Band);
}
template <int Band, int Cylinders>
Buffer SteamBand(int n) {
  return Steam(n, Band, Cylinders);
}
Buffer SteamChuff(int n) { return Beats(n, 4, 0.25, 120); }

// A steam band's clip is one turn of the wheels at the band's own rate (the engine's sound
// manager speeds it to the wheels' rate): 0.3, 0.85, 1.5, 2.7 and 4.8 turns a second.
const Entry kEntries[] = {
    {{"Horn", 1.6, false}, Horn},
    {{"SteamWhistle", 1.8, false}, SteamWhistle},
    {{"Bell", 1.3, false}, Bell},
    {{"CouplingClank", 0.8, false}, CouplingClank},
    {{"ChangeTrackSound", 0.6, false}, ChangeTrack},
    {{"AudioCrash", 2.5, false}, Crash},
    {{"DoorOpenCloseClip", 1.4, false}, DoorOpenClose},
    {{"Whistle", 1.0, false}, MenuWhistle},
    {{"HornLoop", 2.0, true}, HornLoop},
    {{"SteamWhistleLoop", 2.0, true}, SteamWhistleLoop},
    {{"DieselPrimeMover", 2.0, true, kEngineLevel}, PrimeMover},
    {{"TurboWhine", 2.0, true}, Turbo},
    {{"Electric.IdleSound", 1.0, true}, ElectricBand<0>},
    {{"Electric.SlowSound", 1.0, true}, ElectricBand<1>},
    {{"Electric.MediumSound", 1.0, true}, ElectricBand<2>},
    {{"Electric.FastSound", 1.0, true}, ElectricBand<3>},
    {{"Electric.VeryFastSound", 1.0, true}, ElectricBand<4>},
    {{"Electric.SuperFastSound", 1.0, true}, ElectricBand<5>},
    {{"Steam.IdleSound", 1.5, true}, SteamBand<0, 2>},
    {{"Steam.SlowSound", 1 / 0.3, true, kEngineLevel}, SteamBand<1, 2>},
    {{"Steam.MediumSound", 1 / 0.85, true, kEngineLevel}, SteamBand<2, 2>},
    {{"Steam.FastSound", 1 / 1.5, true, kEngineLevel}, SteamBand<3, 2>},
    {{"Steam.VeryFastSound", 1 / 2.7, true, kEngineLevel}, SteamBand<4, 2>},
    {{"Steam.SuperFastSound", 1 / 4.8, true, kEngineLevel}, SteamBand<5, 2>},
    {{"Steam3.SlowSound", 1 / 0.3, true, kEngineLevel}, SteamBand<1, 3>},
    {{"Steam3.MediumSound", 1 / 0.85, true, kEngineLevel}, SteamBand<2, 3>},
    {{"Steam3.FastSound", 1 / 1.5, true, kEngineLevel}, SteamBand<3, 3>},
    {{"Steam3.VeryFastSound", 1 / 2.7, true, kEngineLevel}, SteamBand<4, 3>},
    {{"Steam3.SuperFastSound", 1 / 4.8, true, kEngineLevel}, SteamBand<5, 3>},
    {{"Steam4.SlowSound", 1 / 0.3, true, kEngineLevel}, SteamBand<1, 4>},
    {{"Steam4.MediumSound", 1 / 0.85, true, kEngineLevel}, SteamBand<2, 4>},
    {{"Steam4.FastSound", 1 / 1.5, true, kEngineLevel}, SteamBand<3, 4>},
    {{"Steam4.VeryFastSound", 1 / 2.7, true, kEngineLevel}, SteamBand<4, 4>},
    {{"Steam4.SuperFastSound", 1 / 4.8, true, kEngineLevel}, SteamBand<5, 4>},
    {{"SteamChuff", 1.0, true}, SteamChuff},
    {{"TrainTrundleSound", 2.0, true, kRollingLevel}, Trundle},
    {{"RailJoint", 0.15, false}, RailJoint},
    {{"FlangeSqueal", 2.0, true, kRollingLevel}, FlangeSqueal},
    {{"Compressor", 2.0, true, kEngineLevel}, Compressor},
    {{"InverterWhine", 2.0, true, kEngineLevel}, InverterWhine},
    {{"BreaksSound", 2.0, true}, Brakes},
    {{"RoadVehicle", 2.0, true, kEngineLevel}, RoadVehicle},
    {{"Ambience.Country", 8.0, true, kAmbienceLevel}, Country},
    {{"Ambience.City", 8.0, true, kAmbienceLevel}, City},
    {{"Ambience.Coast", 8.0, true, kAmbienceLevel}, Coast},
    {{"Ambience.Desert", 8.0, true, kAmbienceLevel}, DesertWind},
    {{"Ambience.Underground", 8.0, true, kAmbienceLevel}, Underground},
};

const std::array<SoundInfo, std::size(kEntries)>& Infos() {
  static const auto infos = [] {
    std::array<SoundInfo, std::size(kEntries)> s{};
    for (size_t i = 0; i < std::size(kEntries); ++i) s[i] = kEntries[i].about;
    return s;
  }();
  return infos;
}

constexpr const char* kBandNames[] = {"IdleSound", "SlowSound",     "MediumSound",
                                      "FastSound", "VeryFastSound", "SuperFastSound"};

}  // namespace

SoundBank& SoundBank::Shared() {
  static SoundBank bank;
  return bank;
}

std::span<const SoundInfo> SoundBank::Catalogue() { return Infos(); }

std::shared_ptr<AudioClip> SoundBank::Get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  for (const Entry& e : kEntries) {
    if (name != e.about.Name) continue;
    Buffer samples = e.make(Frames(e.about.Seconds));
    Normalize(samples, e.about.Peak);
    if (!e.about.Loop) FadeEnds(samples);
    auto clip = AudioClip::Create(e.about.Name, static_cast<int>(samples.size()), 1, kFrequency, SampleFormat::Float32);
    clip->SetData(samples);
    clips_.emplace(e.about.Name, clip);
    return clip;
  }
  Log::Warning("SoundBank has no sound named " + std::string(name));
  return nullptr;
}

std::shared_ptr<AudioClip> SoundBank::Engine(Traction traction, EngineBand band, int cylinders) {
  switch (traction) {
    case Traction::Diesel:
      return Get("DieselPrimeMover");
    case Traction::Electric:
      return Get(std::string("Electric.") + kBandNames[static_cast<int>(band)]);
    case Traction::Steam:
      break;
  }
  // Standing, the safety valve sounds the same whatever drives the wheels.
  const std::string prefix =
      band == EngineBand::Idle || cylinders <= 2 ? "Steam." : "Steam" + std::to_string(std::min(cylinders, 4)) + ".";
  return Get(prefix + kBandNames[static_cast<int>(band)]);
}

void SoundBank::GenerateAll() {
  for (const Entry& e : kEntries) Get(e.about.Name);
}

}  // namespace fp::content
