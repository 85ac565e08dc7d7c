#include "content/menu/menu_music.h"

#include <array>
#include <cmath>

namespace fp::content {

namespace {

constexpr int kRate = 22050;
constexpr double kBeat = 60.0 / 116.0;  // a brisk walking pace
constexpr int kBars = 8;
constexpr double kPi = 3.14159265358979;

// A note: MIDI number (0 rests), start and length in beats.
struct Note {
  int Midi;
  double Start, Beats;
};

// The tune over eight bars of four beats: C, Am, F, G, C, Am, Dm G, C.
constexpr std::array<Note, 30> kMelody = {{
    {72, 0, 1},    {76, 1, 1},      {79, 2, 1.5}, {76, 3.5, 0.5}, {81, 4, 1},      {79, 5, 1},
    {76, 6, 2},    {77, 8, 1},      {81, 9, 1},   {84, 10, 1.5},  {81, 11.5, 0.5}, {79, 12, 1},
    {77, 13, 1},   {74, 14, 2},     {72, 16, 1},  {76, 17, 1},    {79, 18, 1},     {84, 19, 1},
    {81, 20, 1.5}, {79, 21.5, 0.5}, {76, 22, 2},  {74, 24, 1},    {77, 25, 1},     {79, 26, 1},
    {83, 27, 1},   {84, 28, 2},     {79, 30, 1},  {76, 31, 0.5},  {74, 31.5, 0.5}, {0, 32, 0},
}};
// The root of each bar's chord (MIDI, an octave and more down) and its third and fifth above.
struct Chord {
  int Root, Third, Fifth;
};
constexpr std::array<Chord, kBars> kChords = {{
    {48, 4, 7},
    {45, 3, 7},
    {41, 4, 7},
    {43, 4, 7},
    {48, 4, 7},
    {45, 3, 7},
    {50, 3, 7},
    {48, 4, 7},
}};

double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A soft triangle-ish tone: a sine with a little of its odd partials.
double Tone(double phase) { return std::sin(phase) + 0.12 * std::sin(3 * phase) + 0.04 * std::sin(5 * phase); }

// Plucked envelope: quick rise, gentle fall, released at the note's end.
double Envelope(double t, double length) {
  if (t < 0 || t > length + 0.08) return 0;
  const double rise = std::min(1.0, t / 0.012);
  const double fall = std::exp(-2.2 * t);
  const double release = t > length ? 1.0 - (t - length) / 0.08 : 1.0;
  return rise * (0.35 + 0.65 * fall) * release;
}

}  // namespace

std::shared_ptr<AudioClip> MenuMusicClip() {
  static std::shared_ptr<AudioClip> clip;
  if (clip) return clip;
  const double length = kBars * 4 * kBeat;
  clip = AudioClip::FromFunction(
      "MenuMusic", length, kRate,
      [length](double t) {
        double s = 0;
        for (const Note& n : kMelody) {
          if (n.Midi == 0) continue;
          const double start = n.Start * kBeat;
          // The last notes ring over the loop's end into its start.
          for (double shift : {0.0, -length}) {
            const double local = t - start - shift;
            if (local < 0 || local > n.Beats * kBeat + 0.08) continue;
            s += 0.30 * Envelope(local, n.Beats * kBeat * 0.92) * Tone(2 * kPi * Frequency(n.Midi) * local);
          }
        }
        const int bar = std::min(kBars - 1, static_cast<int>(t / (4 * kBeat)));
        const double inBar = t - bar * 4 * kBeat;
        const Chord& c = kChords[static_cast<size_t>(bar)];
        // Bass on beats one and three, the chord on two and four.
        const double beat = std::fmod(inBar, 2 * kBeat);
        const bool firstHalf = inBar < 2 * kBeat;
        const int bassNote = firstHalf ? c.Root : c.Root + c.Fifth;
        s += 0.28 * Envelope(beat, kBeat * 0.8) * Tone(2 * kPi * Frequency(bassNote) * beat);
        const double offBeat = beat - kBeat;
        if (offBeat >= 0)
          for (int interval : {12, 12 + c.Third, 12 + c.Fifth})
            s += 0.07 * Envelope(offBeat, kBeat * 0.5) * std::sin(2 * kPi * Frequency(c.Root + interval) * offBeat);
        return static_cast<float>(0.8 * s);
      },
      SampleFormat::Float32);
  return clip;
}

}  // namespace fp::content
