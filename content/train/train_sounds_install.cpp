#include "content/train/train_sounds_install.h"

#include <string>

#include "content/levels/level_features.h"
#include "content/sounds/sound_bank.h"
#include "content/train/train_animation_install.h"
#include "content/train/train_looks.h"
#include "content/train/vehicle_models.h"
#include "game/consist/couple_controller.h"
#include "game/train/driver_controller.h"
#include "game/train/engine_info.h"
#include "game/train/roster.h"
#include "game/train/sound_manager.h"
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
  uint32_t hash = 2166136261u;
  for (char ch : row.Id) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  const float own = static_cast<float>(hash % 17u) / 100.0f - 0.08f;
  const float size = std::clamp((18.0f - LeadingNumber(row.Length, 18.0f)) * 0.01f, -0.12f, 0.12f);
  return std::clamp(1.0f + own + size, 0.78f, 1.25f);
}

AudioSource* Source(GameObject* go, bool loop) {
  auto* source = go->AddComponent<AudioSource>();
  source->loop = loop;
  source->playOnAwake = false;
  source->spatialBlend = 1.0f;
  source->minDistance = 6.0f;
  return source;
}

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
  SoundBank& bank = SoundBank::Shared();
  GameObject* rollingObject = world.CreateGameObject("TrainTrundle", train.transform());
  AudioSource* rolling = Source(rollingObject, true);
  rolling->clip = bank.Get("TrainTrundleSound");
  AudioSource* horn = Source(world.CreateGameObject("HornSoundSource", train.transform()), false);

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
    sound->BellSound = bank.Get("Bell");
    sound->BreaksSound = bank.Get("BreaksSound");
    sound->IdleSound = bank.Engine(traction, EngineBand::Idle);
    sound->SlowSound = bank.Engine(traction, EngineBand::Slow);
    sound->MediumSound = bank.Engine(traction, EngineBand::Medium);
    sound->FastSound = bank.Engine(traction, EngineBand::Fast);
    sound->VeryFastSound = bank.Engine(traction, EngineBand::VeryFast);
    sound->SuperFastSound = bank.Engine(traction, EngineBand::SuperFast);
    sound->SteamCab = traction == Traction::Steam;
    // Electric traction hums up with the speed rather than stepping through notches; the hand
    // car's crew pumps faster.
    if (traction == Traction::Electric || rows[i].HandCar) {
      sound->PitchSpeed = true;
      sound->PitchRatio = 1.5f;
      sound->PitchSound = rows[i].HandCar ? bank.Get("SteamChuff") : bank.Engine(traction, EngineBand::Medium);
      sound->IsHandCar = rows[i].HandCar;
    }
    if (!voicesOnly && traction == Traction::Steam && !row.NoSteamEffects) {
      // The chimney: its holder is tagged "Steam" so that reverse running turns the smoke.
      const EngineLayout at = EngineLayoutFor(row);
      GameObject* chimney = world.CreateGameObject("Chimney", engine->transform());
      chimney->SetTag("Steam");
      chimney->transform()->SetLocalPosition({0, at.Height - 0.1f, at.Front - std::max(1.2f, at.Length() * 0.12f)});
      ParticleEmitter* smoke = Emitter(world, "Smoke", chimney->transform(), ParticlePreset::Smoke);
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
  low->gameObject()->SetActive(false);
  train.BottomSteam = low->gameObject();

  GameObject* sparkHolder = world.CreateGameObject("BrakeSparks", train.transform());
  auto* sparks = sparkHolder->AddComponent<SparksController>();
  for (float side : {-1.0f, 1.0f}) {
    ParticleEmitter* spark = Emitter(world, "Sparks", sparkHolder->transform(), ParticlePreset::Sparks);
    spark->transform()->SetLocalPosition({side * 0.8f, 0.2f, -2.0f});
    sparks->Sparks.emplace_back(spark->gameObject());
  }
  train.gameObject()->AddComponent<SteamController>()->MyTrainController = &train;
}

void DressSounds(World& world, GameObject&) {
  GameObject* player = world.FindWithTag("Player");
  TrainController* train = player ? player->GetComponent<TrainController>() : nullptr;
  if (!train) return;
  static const RosterLoad roster = LoadShippedRoster();
  if (!roster.ok()) return;
  Equip(world, *train, roster.rows, false);
  for (TrainController* other : world.FindObjectsOfType<TrainController>(true))
    if (other->IsOppositeTrain) Equip(world, *other, roster.rows, true);
}

TrainController* PlayerTrain(World& world) {
  GameObject* player = world.FindWithTag("Player");
  return player ? player->GetComponent<TrainController>() : nullptr;
}

}  // namespace

void SparksController::Start() {
  if (!MyGUIController) MyGUIController = FindObjectOfType<GUIController>();
  for (auto& spark : Sparks)
    if (spark) spark->SetActive(false);
}

void SparksController::Update() {
  const GUIController* gui = MyGUIController.get();
  const TrainController* train = gui ? gui->Train.get() : nullptr;
  const bool shown = gui && train && gui->BreaksOn && train->GetSpeed() > 0;
  for (auto& spark : Sparks)
    if (spark && spark->activeSelf() != shown) spark->SetActive(shown);
}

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
  s["Muffled"] = sound->Muffled;
  const AudioSource* rolling = sound->TrainTrundleSound.get();
  s["Rolling"] = {{"Playing", rolling && rolling->isPlaying()}, {"Volume", rolling ? rolling->volume : 0.0f}};
  s["ListenerVolume"] = AudioListener::volume;
  // The opposite train's engine, heard as it passes.
  s["Opposite"] = nullptr;
  for (TrainController* other : world.FindObjectsOfType<TrainController>())
    if (other->IsOppositeTrain)
      if (const SoundManager* voice = SoundManager::Of(*other, other->SelectedEngine)) {
        const AudioSource* source = voice->EngineSource.get();
        s["Opposite"] = {{"EngineClip", source && source->clip ? json(source->clip->name) : json(nullptr)},
                         {"EnginePlaying", source && source->isPlaying()}};
      }
  return s;
}

json AnimationState(World& world) {
  TrainController* train = PlayerTrain(world);
  if (!train) return nullptr;
  json a;
  a["BottomSteam"] = train->BottomSteam && train->BottomSteam->activeInHierarchy();
  a["SmokeEmission"] = nullptr;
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

void InstallTrainSounds() {
  InstallSoundSeams();
  SoundManager::InterstitialShowing = [] {
    // The loading picture the interface shows when the player leaves for the menu. Every sound
    // asks every frame: the interface is looked for once a frame at most, not once a sound.
    static Handle<GUIController> gui;
    static uint64_t lookedAt = ~uint64_t{0};
    if (!gui.get() && lookedAt != Time::frameCount()) {
      gui = FindObjectOfType<GUIController>();
      lookedAt = Time::frameCount();
    }
    const GUIController* g = gui.get();
    return g && g->LoadingObject && g->LoadingObject->activeInHierarchy();
  };
  SoundManager::StandsUncoupled = [](TrainController& train) {
    const CoupleController* coupling = train.GetComponent<CoupleController>();
    return coupling && !coupling->IsFrontCoupled && !coupling->IsBackCoupled;
  };
  AddLevelDressing({"TrainSounds", DressSounds, 6});
  RegisterStateSection("sound", SoundState);
  RegisterStateSection("animation", AnimationState);
}

}  // namespace fp::content
