/*
 * Puts the player's helpers into a level and reports on them as JSON. InstallAssists registers
 * three level dressings, which create the helper components when they run, and four state
 * sections, which read those components back. The two halves share no variables: a section
 * searches the given world for its component each time it is asked, and answers null when there is
 * none. The dressings' numbers, 20 to 22, set them after the train at 0, whose engine, interface
 * and cameras they look for.
 */
#include "content/assists/assists.h"

#include <nlohmann/json.hpp>

#include "content/levels/level_features.h"
#include "game/speech/speech_cues.h"
#include "game/ui/analog_throttle.h"
#include "game/ui/driver_aids.h"
#include "game/ui/free_cameras.h"
#include "game/ui/gui_controller.h"
#include "game/ui/orbit_memory.h"
#include "content/menu/icons.h"
#include "game/ui/photo_mode.h"
#include "game/ui/timetable.h"
#include "platform/audio/audio_source.h"
#include "platform/speech/speech.h"
#include "platform/core/core.h"
#include "platform/core/state_sections.h"
#include "platform/ui/ui_system.h"

namespace fp::content {

namespace {

// The Throttle and FreeCamera keys are left out when their components are missing, rather than set
// to null, so a reader must test for the key itself.
nlohmann::json AidsState(World& world) {
  DriverAids* aids = world.FindObjectOfType<DriverAids>();
  if (!aids) return nullptr;
  nlohmann::json j;
  j["Enabled"] = aids->Enabled;
  // An empty name becomes null, so a reader need not treat an empty string as a station.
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
  if (const AnalogThrottle* t = world.FindObjectOfType<AnalogThrottle>())
    j["Throttle"] = {{"Throttle", t->Throttle}, {"Brake", t->Brake}};
  // Only one OrbitMemory is reported, even when the level has several orbits. A memory whose Orbit
  // is gone adds no key.
  if (const OrbitMemory* m = world.FindObjectOfType<OrbitMemory>(true))
    if (const BetterMouseOrbit* o = m->Orbit.get())
      j["FreeCamera"] = {
          {"Key", m->Key}, {"Yaw", o->x}, {"Pitch", o->y}, {"Distance", o->distance}, {"Orbiting", o->enabled()}};
  return j;
}

// Null also when a run exists but is not Active, so a reader sees a timetable only while one is in
// force.
nlohmann::json TimetableState(World& world) {
  const TimetableRun* run = world.FindObjectOfType<TimetableRun>();
  if (!run || !run->Active) return nullptr;
  // A negative time means it has not happened yet: -1 becomes null, while 0 stays 0 because it is
  // a real moment, the departure.
  auto time = [](float t) { return t < 0.0f ? nlohmann::json(nullptr) : nlohmann::json(t); };
  nlohmann::json stops = nlohmann::json::array();
  for (const TimetableRun::Stop& s : run->Stops)
    stops.push_back({{"Station", s.Station},
                     {"Booked", s.Booked},
                     {"BookedDeparture", s.Booked + TimetableRun::kDwellSeconds},
                     {"Arrived", time(s.Arrived)},
                     {"Departed", time(s.Departed)},
                     {"Lateness", s.Arrived < 0.0f ? nlohmann::json(nullptr) : nlohmann::json(s.Lateness())},
                     {"OffsetMetres", s.OffsetMetres},
                     {"Missed", s.Missed},
                     {"TimeStars", s.TimeStars},
                     {"PlaceStars", s.PlaceStars},
                     {"PlanArrival", s.PlanArrival},
                     {"PlanBrakeAt", s.PlanBrakeAt},
                     {"PlanSpeed", s.PlanSpeed}});
  // NextStop indexes Stops only while the run is not Finished. With three stops it must therefore
  // stay within 0 to 2 until Finished is set, or this reads past the end.
  return {{"Route", run->Route},
          {"Engine", run->Engine},
          {"Departure", 0.0},
          {"Time", run->Now()},
          {"Lateness", run->Lateness},
          {"NextStop", run->Finished ? nlohmann::json(nullptr) : nlohmann::json(run->Stops[run->NextStop].Station)},
          {"Stops", stops},
          {"Stars", run->Stars},
          {"MostStars", TimetableRun::kStarsPerStop * static_cast<int>(run->Stops.size())},
          {"Finished", run->Finished},
          {"Card", run->CardShown},
          {"Best", run->Best},
          {"NewBest", run->NewBest}};
}

// Not a pure read: FinishWrites comes before any field is taken, so the picture, count and problem
// reported are those left after it.
nlohmann::json PhotoState(World& world) {
  PhotoMode* photo = world.FindObjectOfType<PhotoMode>();
  if (!photo) return nullptr;
  // A headless run's game time outruns the wall clock the encoder works in.
  photo->FinishWrites();
  // A world without a UiSystem reports InterfaceHidden as false.
  const UiSystem* ui = UiSystem::Of(world);
  return {{"On", photo->On},
          {"InterfaceHidden", ui && ui->hidden},
          {"LastPicture", photo->LastPicture.empty() ? nlohmann::json(nullptr) : nlohmann::json(photo->LastPicture)},
          {"Pictures", photo->Pictures},
          {"Problem", photo->Problem},
          {"LastWriteSeconds", photo->LastWriteSeconds},
          {"FieldOfView", photo->FieldOfView},
          {"Yaw", photo->Yaw},
          {"Pitch", photo->Pitch},
          {"Distance", photo->Distance},
          {"Pivot", {photo->Pivot.x, photo->Pivot.y, photo->Pivot.z}}};
}

nlohmann::json SpeechState(World& world) {
  SpeechCues* cues = world.FindObjectOfType<SpeechCues>();
  if (!cues) return nullptr;
  nlohmann::json j;
  j["Enabled"] = cues->Enabled;
  // Copied into a vector of strings so that the lines become a JSON array in their own order, and
  // an empty array when nothing is kept.
  j["Lines"] = nlohmann::json(std::vector<std::string>(cues->Lines.begin(), cues->Lines.end()));
  j["LinesSpoken"] = cues->LinesSpoken;
  // Voice may be unset, which counts as not playing.
  j["Playing"] = cues->Voice && cues->Voice->isPlaying();
  // Asked of Speech as a whole, not of this world's cues.
  j["Problem"] = Speech::problem();
  return j;
}

}  // namespace

// Call it before the levels that should have these helpers are dressed. The star picture is made
// once here and held by the first dressing, so it is not drawn again for each level.
void InstallAssists() {
  // After the train (order 0), so that the aids find the player's engine at start.
  AddLevelDressing({"DriverAids",
                    [star = StarIcon(64)](World& world, GameObject&) {
                      // The level's driving interface, built with its train.
                      GUIController* gui = world.FindObjectOfType<GUIController>(true);
                      // The aids, throttle, timetable and photo mode share this one object, and
                      // the three that need the driving interface besides the aids get the same
                      // pointer. The links are set after AddComponent returns, so no constructor
                      // can use them.
                      GameObject* object = world.CreateGameObject("DriverAids");
                      auto* aids = object->AddComponent<DriverAids>();
                      aids->Interface = gui;
                      object->AddComponent<AnalogThrottle>()->Interface = gui;
                      // After the aids, whose stations and curve limits it books from.
                      auto* timetable = object->AddComponent<TimetableRun>();
                      timetable->Aids = aids;
                      timetable->Interface = gui;
                      timetable->StarPicture = star;
                      object->AddComponent<PhotoMode>()->Interface = gui;
                    },
                    20});
  AddLevelDressing({"SpeechCues",
                    [](World& world, GameObject&) {
                      GameObject* voice = world.CreateGameObject("SpeechCues");
                      // The source goes on before the cues, which are handed no source here, so it
                      // is already on their object when they are added. With playOnAwake off it
                      // stays silent until told to play.
                      voice->AddComponent<AudioSource>()->playOnAwake = false;
                      voice->AddComponent<SpeechCues>();
                    },
                    21});
  // After the train's cameras exist: every free orbit remembers where the player left it.
  AddLevelDressing({"OrbitMemory",
                    [](World& world, GameObject&) {
                      // The check keeps it to one memory per object: an orbit whose object already
                      // has one is passed over, and so is a second orbit on the same object.
                      for (BetterMouseOrbit* orbit : world.FindObjectsOfType<BetterMouseOrbit>(true))
                        if (!orbit->GetComponent<OrbitMemory>())
                          orbit->gameObject()->AddComponent<OrbitMemory>()->Orbit = orbit;
                    },
                    22});
  // Plain functions that take the world as an argument, so no pointer to a level's objects is kept
  // between calls.
  RegisterStateSection("aids", AidsState);
  RegisterStateSection("speech", SpeechState);
  RegisterStateSection("timetable", TimetableState);
  RegisterStateSection("photo", PhotoState);
}

}  // namespace fp::content
