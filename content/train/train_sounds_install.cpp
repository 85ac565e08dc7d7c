/*
 * Gives the trains of a level their sounds, along with the chimney smoke, cylinder steam and brake
 * sparks. InstallTrainSounds registers DressSounds as a level dressing, and that hangs audio
 * sources, clips and controllers on the player's train and on each opposite train. Traction and
 * pitch come from an engine's roster row and decide which clips it gets. The installed hooks let
 * SoundManager ask about the interface and the couplings, while the two state sections report as
 * JSON what is heard and shown. Engines and roster rows are paired by index, so the two lists must
 * keep the same order.
 */
#include "content/train/train_sounds_install.h"

#include <string>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/sounds/sound_bank.h"
#include "content/train/train_animation_install.h"
#include "content/train/train_looks.h"
#include "content/train/vehicle_models.h"
#include "game/consist/couple_controller.h"
#include "game/train/driver_controller.h"
#include "game/train/engine_info.h"
#include "game/train/line_traits.h"
#include "game/train/roster.h"
#include "game/train/running_gear_sound.h"
#include "game/train/sound_manager.h"
#include "game/train/sound_places.h"
#include "game/train/steam_controller.h"
#include "game/train/train_controller.h"
#include "game/ui/gui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"
#include "platform/core/state_sections.h"
#include "platform/render/particles.h"

namespace fp::content {

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265f;
// A train is as long as a platform: it sounds at full strength anywhere along it. A horn or a
// whistle is meant to carry, and does.
constexpr float kTrainLoudWithin = 12.0f;
// In world units, like the reach above: at 0.6 units to the metre, 12 is 20 m and 30 is 50 m.
constexpr float kHornLoudWithin = 30.0f;
// The speedometer shows six times the speed in km/h, so a metre is 0.6 of a world unit.
constexpr float kWorldUnitsPerMetre = 0.6f;

// Decides which family of engine clips a row gets. Steam is tested first, so a row flagged both
// steam and electric sounds as steam. The style fills in for a missing flag on steam engines and
// metro cars; anything else without a flag, toys and the hand car included, comes out as Diesel.
// The index is clamped, so one outside the roster reads the first or last look instead of running
// off the table.
Traction TractionOf(const RosterRow& row) {
  const EngineStyle style = kEngineLooks[static_cast<size_t>(std::clamp(row.Index, 0, train::kRosterSize - 1))].style;
  if (row.Steam || style == EngineStyle::SteamTender || style == EngineStyle::SteamTank || style == EngineStyle::Rocket)
    return Traction::Steam;
  if (row.Electric || style == EngineStyle::Subway) return Traction::Electric;
  return Traction::Diesel;
}

// Every engine its own voice: bigger engines a little deeper, and a touch of their own from the
// name, so that a change of engine is heard even within one kind.
float PitchOf(const RosterRow& row) {
  // FNV-1a over the Id gives the same value on every run, so an engine keeps its voice between
  // sessions. Changing an Id changes its pitch.
  uint32_t hash = 2166136261u;
  for (char ch : row.Id) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  // One of 17 steps from -0.08 to +0.08: a remainder of 10 gives +0.02.
  const float own = static_cast<float>(hash % 17u) / 100.0f - 0.08f;
  // 18 m is neutral and each metre beyond it lowers the pitch by 0.01, up to 12 m either way.
  // "21.3 m" gives -0.033; a text without a number falls back to 18 and gives 0.
  const float size = std::clamp((18.0f - LeadingNumber(row.Length, 18.0f)) * 0.01f, -0.12f, 0.12f);
  // With the two examples above the result is 1 + 0.02 - 0.033 = 0.987. The two shares can only
  // reach 0.80 to 1.20, so this clamp matters only if their ranges are widened.
  return std::clamp(1.0f + own + size, 0.78f, 1.25f);
}

// The common set-up of a train's sources: fully positional, and silent until something starts
// them. The clip is left to the caller, as is any reach other than the train's, which has to be
// set after this call.
AudioSource* Source(GameObject* go, bool loop) {
  auto* source = go->AddComponent<AudioSource>();
  source->loop = loop;
  source->playOnAwake = false;
  source->spatialBlend = 1.0f;
  source->minDistance = kTrainLoudWithin;
  return source;
}

// Makes an emitter on an object of its own, so that it can be placed, tagged and switched off
// separately. The preset goes on first; callers adjust rates and speeds on the returned emitter,
// and applying it later could undo them.
ParticleEmitter* Emitter(World& world, const std::string& name, Transform* parent, ParticlePreset preset) {
  GameObject* go = world.CreateGameObject(name, parent);
  auto* emitter = go->AddComponent<ParticleEmitter>();
  emitter->ApplyPreset(preset);
  emitter->Play();
  return emitter;
}

// The game's own train gets everything; the opposite train only its engines' voices, since the
// smoke, sparks and cylinder steam are driven from the player's controls.
void Equip(World& world, TrainController& train, const std::vector<RosterRow>& rows, bool voicesOnly) {
  // The sources made before the loop hang on the train and are shared by all its engines; only the
  // engine voice sits on the engine itself.
  SoundBank& bank = SoundBank::Shared();
  GameObject* rollingObject = world.CreateGameObject("TrainTrundle", train.transform());
  AudioSource* rolling = Source(rollingObject, true);
  rolling->clip = bank.Get("TrainTrundleSound");
  AudioSource* horn = Source(world.CreateGameObject("HornSoundSource", train.transform()), false);
  AudioSource* heldHorn = Source(world.CreateGameObject("HornHoldSource", train.transform()), true);
  // Replaces the reach that Source() has just set.
  heldHorn->minDistance = kHornLoudWithin;
  AudioSource* turbo = Source(world.CreateGameObject("TurboSource", train.transform()), true);
  auto* gear = rollingObject->AddComponent<RunningGearSound>();
  gear->Train = &train;
  gear->Wheels = rolling;
  gear->RailJoint = bank.Get("RailJoint");
  gear->Flange = Source(world.CreateGameObject("FlangeSource", train.transform()), true);
  gear->FlangeSqueal = bank.Get("FlangeSqueal");
  gear->Brakes = Source(world.CreateGameObject("BrakeSquealSource", train.transform()), true);
  gear->BrakeSqueal = bank.Get("BreaksSound");
  gear->Auxiliaries = Source(world.CreateGameObject("CompressorSource", train.transform()), true);
  gear->Compressor = bank.Get("Compressor");

  // Stops at the shorter of the two lists; an empty engine slot is skipped without shifting the
  // pairing of those after it.
  for (size_t i = 0; i < train.Engines.size() && i < rows.size(); ++i) {
    GameObject* engine = train.Engines[i].get();
    if (!engine) continue;
    const RosterRow& row = rows[i];
    const Traction traction = TractionOf(row);
    AudioSource* source = Source(engine, true);
    source->pitch = PitchOf(row);
    auto* sound = engine->AddComponent<SoundManager>();
    sound->EngineController = &train;
    sound->EngineSource = source;
    sound->TrainTrundleSound = rolling;
    sound->HornSoundSource = horn;
    sound->HornSound = bank.Get(traction == Traction::Steam ? "SteamWhistle" : "Horn");
    sound->HornLoop = bank.Get(traction == Traction::Steam ? "SteamWhistleLoop" : "HornLoop");
    sound->HornHoldSource = heldHorn;
    sound->BellSound = bank.Get("Bell");
    sound->BreaksSound = bank.Get("BreaksSound");
    const int cylinders = row.CylinderCount;
    sound->IdleSound = bank.Engine(traction, EngineBand::Idle, cylinders);
    sound->SlowSound = bank.Engine(traction, EngineBand::Slow, cylinders);
    sound->MediumSound = bank.Engine(traction, EngineBand::Medium, cylinders);
    sound->FastSound = bank.Engine(traction, EngineBand::Fast, cylinders);
    sound->VeryFastSound = bank.Engine(traction, EngineBand::VeryFast, cylinders);
    sound->SuperFastSound = bank.Engine(traction, EngineBand::SuperFast, cylinders);
    sound->SteamCab = traction == Traction::Steam;
    // The engine's own base pitch, kept apart from the source's pitch field, which SoundState
    // reports as EnginePitch.
    sound->VoicePitch = source->pitch;
    // Without a cylinder count there are no exhaust beats to time, so both fields keep their
    // defaults.
    if (traction == Traction::Steam && cylinders > 0) {
      // The wheel is given in metres and the result is in world units: a 2 m wheel gives 3.14 × 2
      // × 0.6, about 3.77 units a turn. With two cylinders that makes four beats in those 3.77
      // units.
      sound->WheelCircumference = kPi * row.DrivingWheelDiameter * kWorldUnitsPerMetre;
      sound->BeatsPerRevolution = 2 * cylinders;  // each cylinder exhausts at both ends of its stroke
    }
    if (traction == Traction::Diesel) {
      sound->Notches = true;
      sound->TurboSource = turbo;
      sound->TurboWhine = bank.Get("TurboWhine");
    }
    // Electric traction hums up with the speed rather than stepping through notches; the hand
    // car's crew pumps faster.
    if (traction == Traction::Electric || rows[i].HandCar) {
      // A hand car that TractionOf classes as Diesel passes through the block above as well, so it
      // has both Notches and PitchSpeed set.
      sound->PitchSpeed = true;
      // The inverter's whine sweeps up well over an octave from a start to full speed.
      sound->PitchRatio = rows[i].HandCar ? 1.5f : 2.6f;
      sound->PitchSound = rows[i].HandCar ? bank.Get("SteamChuff") : bank.Get("InverterWhine");
      sound->IsHandCar = rows[i].HandCar;
    }
    // SteamTender, SteamTank and Rocket engines qualify by style even without the Steam flag;
    // NoSteamEffects keeps the steam voice but leaves out the smoke.
    if (!voicesOnly && traction == Traction::Steam && !row.NoSteamEffects) {
      // The chimney: its holder is tagged "Steam" so that reverse running turns the smoke.
      const EngineLayout at = EngineLayoutFor(row);
      // The chimney stands back from the front by 12% of the engine's length but at least 1.2
      // units: a length of 15 gives 1.8, and anything up to 10 gives 1.2. The smoke hangs below
      // this holder, so turning the holder turns the smoke with it.
      GameObject* chimney = world.CreateGameObject("Chimney", engine->transform());
      chimney->SetTag("Steam");
      chimney->transform()->SetLocalPosition({0, at.Height - 0.1f, at.Front - std::max(1.2f, at.Length() * 0.12f)});
      ParticleEmitter* smoke = Emitter(world, "Smoke", chimney->transform(), ParticlePreset::Smoke);
      // AnimationState finds the smoke by this tag, so the two must change together.
      smoke->gameObject()->SetTag("SmokeLarge");
      smoke->transform()->SetLocalRotation(Quaternion::Euler(-80, 0, 0));
    }
  }

  if (voicesOnly) return;
  // Low steam at the cylinders, shown by the train while it stands or crawls.
  ParticleEmitter* low = Emitter(world, "BottomSteam", train.transform(), ParticlePreset::Steam);
  low->transform()->SetLocalPosition({0, 0.7f, 5.0f});
  low->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  low->emissionRate = 12.0f;
  low->startSpeed = 1.5f;
  // Starts hidden; the train gets the object itself through BottomSteam and switches it from
  // there.
  low->gameObject()->SetActive(false);
  train.BottomSteam = low->gameObject();

  GameObject* sparkHolder = world.CreateGameObject("BrakeSparks", train.transform());
  auto* sparks = sparkHolder->AddComponent<SparksController>();
  // One emitter on each side, 0.8 units from the centre line and just above the rail.
  for (float side : {-1.0f, 1.0f}) {
    ParticleEmitter* spark = Emitter(world, "Sparks", sparkHolder->transform(), ParticlePreset::Sparks);
    spark->transform()->SetLocalPosition({side * 0.8f, 0.2f, -2.0f});
    sparks->Sparks.emplace_back(spark->gameObject());
  }
  train.gameObject()->AddComponent<SteamController>()->MyTrainController = &train;
}

// Adds the level's echo and background sound. Each tunnel becomes a stretch of its spline with the
// tunnel reverb, and Elsewhere covers the rest of the line. A level without LevelInfo or its data
// gets neither.
void AddSoundPlaces(World& world, GameObject& level, TrainController& train) {
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  if (!info || !info->Data) return;
  const LineTraits& line = TraitsOfLine(info->Data->Name);
  GameObject* object = world.CreateGameObject("SoundPlaces", level.transform());
  auto* places = object->AddComponent<SoundPlaces>();
  places->Train = &train;
  // Between its tubes an underground line runs through its stations' halls.
  places->Elsewhere = line.Subway ? reverb::kHall : reverb::kOpenAir;
  const ReverbSettings tunnels = line.Subway ? reverb::kTube : reverb::kTunnel;
  for (const LevelTunnel& t : info->Data->Tunnels) places->Stretches.push_back({t.Spline, t.From, t.To, tunnels});
  auto* bed = object->AddComponent<AudioSource>();
  bed->playOnAwake = false;
  bed->clip = SoundBank::Shared().Get(line.Ambience);
  places->Ambience = bed;
}

// Without a player train nothing is added, not even the ambience. The sound places come before the
// roster check, so a roster that fails to load costs the trains their voices but leaves tunnels
// and ambience working.
void DressSounds(World& world, GameObject& level) {
  GameObject* player = world.FindWithTag("Player");
  TrainController* train = player ? player->GetComponent<TrainController>() : nullptr;
  if (!train) return;
  AddSoundPlaces(world, level, *train);
  // Loaded once, on the first level that has a player train, and kept for later levels; a failed
  // load is kept too and is not tried again.
  static const RosterLoad roster = LoadShippedRoster();
  if (!roster.ok()) return;
  Equip(world, *train, roster.rows, false);
  for (TrainController* other : world.FindObjectsOfType<TrainController>(true))
    if (other->IsOppositeTrain) Equip(world, *other, roster.rows, true);
}

// The driving interface. Every sound asks every frame: it is looked for once a frame at most,
// not once a sound.
GUIController* Interface() {
  // The handle is shared by the hooks that call this. Once found, the interface is reused until
  // the handle comes up empty, and then it is looked for again.
  static Handle<GUIController> gui;
  // Starts at a value no real frame count reaches, so that the very first frame also gets its
  // search. After a failed search, further calls in that frame return null at once.
  static uint64_t lookedAt = ~uint64_t{0};
  if (!gui.get() && lookedAt != Time::frameCount()) {
    gui = FindObjectOfType<GUIController>();
    lookedAt = Time::frameCount();
  }
  return gui.get();
}

TrainController* PlayerTrain(World& world) {
  GameObject* player = world.FindWithTag("Player");
  return player ? player->GetComponent<TrainController>() : nullptr;
}

}  // namespace

// Keeps a controller that was assigned beforehand. The emitters are already playing when they are
// made, so the sparks are hidden here until Update first decides.
void SparksController::Start() {
  if (!MyGUIController) MyGUIController = FindObjectOfType<GUIController>();
  for (auto& spark : Sparks)
    if (spark) spark->SetActive(false);
}

void SparksController::Update() {
  const GUIController* gui = MyGUIController.get();
  const TrainController* train = gui ? gui->Train.get() : nullptr;
  // Sparks need both the brake on and a speed above zero, so they stop as soon as the train
  // stands, even with the brake still held. A missing interface or train counts as no sparks.
  const bool shown = gui && train && gui->BreaksOn && train->GetSpeed() > 0;
  for (auto& spark : Sparks)
    if (spark && spark->activeSelf() != shown) spark->SetActive(shown);
}

// Reports the sound of the player's selected engine; the whole section is null when there is no
// player train or that engine has no SoundManager. Clips that are not set are written as null,
// while missing sources read as silent or not playing.
json SoundState(World& world) {
  TrainController* train = PlayerTrain(world);
  SoundManager* sound = train ? SoundManager::Of(*train, train->SelectedEngine) : nullptr;
  if (!sound) return nullptr;
  json s;
  const AudioSource* engine = sound->EngineSource.get();
  s["EngineClip"] = engine && engine->clip ? json(engine->clip->name) : json(nullptr);
  s["EnginePlaying"] = engine && engine->isPlaying();
  s["EngineVolume"] = engine ? engine->volume : 0.0f;
  s["EnginePitch"] = engine ? engine->pitch : 0.0f;
  s["PitchSpeed"] = sound->PitchSpeed;
  s["Power"] = sound->Power();
  s["Notch"] = sound->Notch();
  s["BeatsPerSecond"] = engine ? sound->BeatsPerSecond(train->CurrentSpeed) : 0.0f;
  s["HornLevel"] = sound->HornLevel();
  // These keys are left out altogether when the train has no running gear sound, so a reader must
  // not count on them.
  if (const RunningGearSound* gear = train->GetComponentInChildren<RunningGearSound>()) {
    s["JointClicks"] = gear->Clicks();
    s["FlangeSqueal"] = gear->Squealing();
    // JSON has no infinity, so the cap keeps the radius of straight track a plain number.
    s["CurveRadius"] = std::min(gear->CurveRadius(), 1e6f);
    s["BrakeSqueal"] = gear->BrakesSquealing();
    s["Compressor"] = gear->CompressorRunning();
  }
  if (const SoundPlaces* places = FindObjectOfType<SoundPlaces>()) {
    s["InTunnel"] = places->Inside();
    // The decay time is reported only while some reverb is mixed in; 0 means dry sound.
    s["Reverb"] = AudioListener::reverb.wetGain > 0.0f ? AudioListener::reverb.decayTime : 0.0f;
    const AudioSource* bed = places->Ambience.get();
    s["Ambience"] = bed && bed->clip && bed->isPlaying() ? json(bed->clip->name) : json(nullptr);
  }
  s["Muffled"] = sound->Muffled;
  const AudioSource* rolling = sound->TrainTrundleSound.get();
  s["Rolling"] = {{"Playing", rolling && rolling->isPlaying()}, {"Volume", rolling ? rolling->volume : 0.0f}};
  s["ListenerVolume"] = AudioListener::volume;
  // The opposite train's engine, heard as it passes.
  s["Opposite"] = nullptr;
  // With several opposite trains, the last one found that has a voice is the one reported; with
  // none, the null stays.
  for (TrainController* other : world.FindObjectsOfType<TrainController>())
    if (other->IsOppositeTrain)
      if (const SoundManager* voice = SoundManager::Of(*other, other->SelectedEngine)) {
        const AudioSource* source = voice->EngineSource.get();
        s["Opposite"] = {{"EngineClip", source && source->clip ? json(source->clip->name) : json(nullptr)},
                         {"EnginePlaying", source && source->isPlaying()}};
      }
  return s;
}

// Reports the moving and visible parts, null without a player train. Visibility is read as active
// in the hierarchy, so a part under a hidden parent counts as not shown.
json AnimationState(World& world) {
  TrainController* train = PlayerTrain(world);
  if (!train) return nullptr;
  json a;
  a["BottomSteam"] = train->BottomSteam && train->BottomSteam->activeInHierarchy();
  a["SmokeEmission"] = nullptr;
  // Several emitters can carry the tag; the last one found sets the value.
  for (GameObject* smoke : world.FindGameObjectsWithTag("SmokeLarge"))
    if (auto* emitter = smoke->GetComponent<ParticleEmitter>()) a["SmokeEmission"] = emitter->emissionRate;
  bool sparks = false;
  if (SparksController* s = world.FindObjectOfType<SparksController>())
    for (const auto& spark : s->Sparks) sparks = sparks || (spark && spark->activeInHierarchy());
  a["Sparks"] = sparks;
  if (SteamController* steam = train->GetComponent<SteamController>()) a["SteamRotated"] = steam->SteamRotated;
  // The driver figure shown at the cab window of the shown engine, if any.
  a["Driver"] = nullptr;
  for (DriverController* driver : world.FindObjectsOfType<DriverController>())
    for (const auto& figure : driver->DriverModels)
      if (figure && figure->activeInHierarchy()) a["Driver"] = figure->name;
  AddAnimationRigsState(*train, a);
  return a;
}

// Only hooks and registrations are set here; no object is made until a level is dressed.
void InstallTrainSounds() {
  SoundManager::InterstitialShowing = [] {
    // The loading picture the interface shows when the player leaves for the menu.
    const GUIController* g = Interface();
    return g && g->LoadingObject && g->LoadingObject->activeInHierarchy();
  };
  // Tells the demanded speed from the actual one: with the slider at 40 and the train doing 25,
  // the answer is 40. Other trains, and a player without the slider, get their current speed, so
  // demand and speed agree.
  SoundManager::DemandedSpeed = [](TrainController& train) {
    // The slider asks for a speed; with the buttons each press sets the speed itself.
    const GUIController* gui = train.isPlayerTrain() ? Interface() : nullptr;
    return gui && gui->SliderShown() ? gui->SliderValue() : train.CurrentSpeed;
  };
  // True only when both ends are free; a train without a CoupleController counts as not standing
  // uncoupled.
  SoundManager::StandsUncoupled = [](TrainController& train) {
    const CoupleController* coupling = train.GetComponent<CoupleController>();
    return coupling && !coupling->IsFrontCoupled && !coupling->IsBackCoupled;
  };
  AddLevelDressing({"TrainSounds", DressSounds, 6});
  RegisterStateSection("sound", SoundState);
  RegisterStateSection("animation", AnimationState);
}

}  // namespace fp::content
