#include "content/assists/assists.h"

#include <nlohmann/json.hpp>

#include "content/levels/level_features.h"
#include "game/speech/speech_cues.h"
#include "game/ui/analog_throttle.h"
#include "game/ui/driver_aids.h"
#include "game/ui/free_cameras.h"
#include "game/ui/orbit_memory.h"
#include "platform/audio/audio_source.h"
#include "platform/speech/speech.h"
#include "platform/core/core.h"
#include "platform/core/state_sections.h"

namespace fp::content {

namespace {

nlohmann::json AidsState(World& world) {
  DriverAids* aids = world.FindObjectOfType<DriverAids>();
  if (!aids) return nullptr;
  nlohmann::json j;
  j["Enabled"] = aids->Enabled;
  j["NextStation"] = aids->NextStation.empty() ? nlohmann::json(nullptr) : nlohmann::json(aids->NextStation);
  j["NextStationDistance"] = aids->NextStationDistance;
  j["BrakingDistance"] = aids->BrakingDistance;
  j["CurveWarning"] = aids->CurveWarning;
  j["CurveDistance"] = aids->CurveDistance;
  j["CurveAngle"] = aids->CurveAngle;
  j["AllowedSpeed"] = aids->AllowedSpeed;
  j["Threshold"] = aids->Threshold;
  j["WarningsGiven"] = aids->WarningsGiven;
  j["WarnedCrashes"] = aids->WarnedCrashes;
  j["UnwarnedCrashes"] = aids->UnwarnedCrashes;
  j["CrashReason"] = aids->CrashReason;
  if (const AnalogThrottle* t = world.FindObjectOfType<AnalogThrottle>()) j["Throttle"] = {{"Throttle", t->Throttle}, {"Brake", t->Brake}};
  if (const OrbitMemory* m = world.FindObjectOfType<OrbitMemory>(true))
    if (const BetterMouseOrbit* o = m->Orbit.get())
      j["FreeCamera"] = {{"Key", m->Key}, {"Yaw", o->x}, {"Pitch", o->y}, {"Distance", o->distance}, {"Orbiting", o->enabled()}};
  return j;
}

nlohmann::json SpeechState(World& world) {
  SpeechCues* cues = world.FindObjectOfType<SpeechCues>();
  if (!cues) return nullptr;
  nlohmann::json j;
  j["Enabled"] = cues->Enabled;
  j["Lines"] = nlohmann::json(std::vector<std::string>(cues->Lines.begin(), cues->Lines.end()));
  j["LinesSpoken"] = cues->LinesSpoken;
  j["Playing"] = cues->Voice && cues->Voice->isPlaying();
  j["Problem"] = Speech::problem();
  return j;
}

}  // namespace

void InstallAssists() {
  // After the train (order 0), so that the aids find the player's engine at start.
  AddLevelDressing({"DriverAids",
                    [](World& world, GameObject&) {
                      GameObject* aids = world.CreateGameObject("DriverAids");
                      aids->AddComponent<DriverAids>();
                      aids->AddComponent<AnalogThrottle>();
                    },
                    20});
  AddLevelDressing({"SpeechCues",
                    [](World& world, GameObject&) {
                      GameObject* voice = world.CreateGameObject("SpeechCues");
                      voice->AddComponent<AudioSource>()->playOnAwake = false;
                      voice->AddComponent<SpeechCues>();
                    },
                    21});
  // After the train's cameras exist: every free orbit remembers where the player left it.
  AddLevelDressing({"OrbitMemory",
                    [](World& world, GameObject&) {
                      for (BetterMouseOrbit* orbit : world.FindObjectsOfType<BetterMouseOrbit>(true))
                        if (!orbit->GetComponent<OrbitMemory>()) orbit->gameObject()->AddComponent<OrbitMemory>()->Orbit = orbit;
                    },
                    22});
  RegisterStateSection("aids", AidsState);
  RegisterStateSection("speech", SpeechState);
}

}  // namespace fp::content
