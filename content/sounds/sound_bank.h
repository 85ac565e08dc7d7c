// SoundBank: every sound of the game, synthesized from code the first time it is asked for and
// kept for the rest of the run. There are no recordings: horns are chords of buzzing reeds,
// bells are struck inharmonic partials, engines and rolling are loops built so that their last
// sample runs straight into their first.
//
// Clip names (the names game code and scenes use):
//   one-shots  Horn (two-tone air horn), SteamWhistle, Bell, CouplingClank, ChangeTrackSound,
//              AudioCrash, DoorOpenCloseClip, Whistle (the menu's guard whistle), RailJoint
//   loops      HornLoop, SteamWhistleLoop (held horn and whistle), DieselPrimeMover, TurboWhine,
//              Electric. and Steam. (two cylinders), Steam3., Steam4. in front of IdleSound,
//              SlowSound, MediumSound, FastSound, VeryFastSound, SuperFastSound,
//              SteamChuff (one beat of four chuffs, pitched by speed), TrainTrundleSound,
//              BreaksSound, FlangeSqueal, Compressor, InverterWhine, RoadVehicle, Ambience.Country, Ambience.City, Ambience.Coast, Ambience.Desert,
//              Ambience.Underground (the lines' beds of sound)
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace fp::content {

// How a locomotive makes its power, which decides its engine sounds.
enum class Traction { Diesel, Electric, Steam };

// The engine sound bands from standing to flat out.
enum class EngineBand { Idle, Slow, Medium, Fast, VeryFast, SuperFast };

// What a clip of the bank is.
struct SoundInfo {
  const char* Name;    // the clip's name
  double Seconds;      // its length
  bool Loop;           // made to be played looped without a click
  float Peak = 0.89f;  // its loudest sample
};

class SoundBank {
 public:
  // The sample rate of every clip: enough for whistles, and cheap to make and mix.
  static constexpr int kFrequency = 22050;

  // The bank the game shares.
  static SoundBank& Shared();

  // Every clip the bank can make, in a fixed order.
  static std::span<const SoundInfo> Catalogue();

  // The clip of that name, made on first use; nullptr (and a warning) for an unknown name.
  std::shared_ptr<AudioClip> Get(std::string_view name);
  // The engine loop of a traction kind and band: a diesel's one prime mover for every band (its
  // notches set the note), a steam engine's turn of the wheels with its cylinders' beats.
  std::shared_ptr<AudioClip> Engine(Traction traction, EngineBand band, int cylinders = 2);
  // Makes every clip now (at start, so that nothing is synthesized mid-drive).
  void GenerateAll();
  // Clips made so far.
  int generatedCount() const { return static_cast<int>(clips_.size()); }

 private:
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace fp::content
