/*
 * Builds the player's train, and an opposing one where the level data asks for it, then ties the
 * junction choice, sounds, cameras and controls to the result. Each check that can abandon the
 * work comes before the first object is created, so an early return leaves the world without a
 * half-built train. From there the order follows the data: the roster objects go into the build
 * options, and the player's controller that comes out is what the junction choice, track managers
 * and interface refer to. Both trains share one roster and one model library.
 */
#include "content/train/level_train.h"

#include "content/levels/level_builder.h"
#include "content/sounds/sound_bank.h"
#include "content/train/cab_interiors.h"
#include "game/consist/couple_controller.h"
#include "game/track/connection_controller.h"
#include "game/track/track_manager.h"
#include "game/ui/train_controls.h"
#include "platform/audio/audio_source.h"
#include "platform/spline/track_extrusion.h"

namespace fp::content {

namespace {

// A quiet source of its own for one of the train's one-shot sounds.
AudioSource* SoundObject(World& world, const std::string& name, GameObject* parent, const char* clip) {
  GameObject* object = world.CreateGameObject(name, parent ? parent->transform() : nullptr);
  auto* source = object->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = SoundBank::Shared().Get(clip);
  return source;
}

}  // namespace

LevelTrain PlaceTrainInLevel(World& world, GameObject& level) {
  LevelTrain out;
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  if (!info || !info->Data) {
    Log::Warning("PlaceTrainInLevel found null LevelInfo");
    return out;
  }
  const LevelData& data = *info->Data;
  GameObject* mainObject = world.Find("MainSpline");
  Spline* main = mainObject ? mainObject->GetComponent<Spline>() : nullptr;
  if (!main) {
    Log::Warning("PlaceTrainInLevel " + data.Name + ": found null MainSpline");
    return out;
  }
  const RosterLoad roster = LoadShippedRoster();
  if (!roster.ok()) return out;  // the loader has logged why

  // No return stands between this and EndBatch, which keeps the pair matched.
  world.BeginBatch();
  GameObject* infoObject = world.CreateGameObject("TrainInfo");
  auto* trainInfo = infoObject->AddComponent<TrainInfo>();
  trainInfo->TrainInformation = BuildRosterObjects(roster.rows, infoObject->transform());
  out.Roster = trainInfo;

  // Shared ownership matters here: the trains' lazy model makers hold the library and use it after
  // this function has returned.
  auto models = std::make_shared<ModelLibrary>();
  TrainBuildOptions player;
  player.Track = main;
  player.StartDistance = kPlayerStartDistance;
  // Borrowed from the local roster. The builder reads the rows only while it runs, and its
  // deferred model makers capture copies of their row.
  player.Rows = &roster.rows;
  player.Roster = trainInfo;
  player.Models = models;
  out.Player = BuildTrain(world, player);
  // Roster and train refer to each other. The roster had to exist first to go into the options, so
  // its link back is set only now.
  trainInfo->Engine = out.Player.Train;
  // The coaches' lamps, shared with the opposing train's, come on at night.
  world.CreateGameObject("PassengerLamps")->AddComponent<PassengerLamps>()->Models = models;

  if (data.OppositeTrain) {
    GameObject* lineObject = world.Find(data.OppositeTrain->Spline);
    // A named line that is absent or has no Spline leaves Opposite empty, without a warning.
    if (Spline* line = lineObject ? lineObject->GetComponent<Spline>() : nullptr) {
      // The copy carries over the rows, roster and models. Setting Opposite also makes the builder
      // skip the Player tag, the coupling controller, the views and the second engines.
      TrainBuildOptions opposite = player;
      opposite.Name = "OppositeTrain";
      opposite.Opposite = true;
      opposite.Track = line;
      opposite.StartDistance = data.OppositeTrain->Distance;
      opposite.Direction = data.OppositeTrain->Direction == LevelDirection::Forward ? SplineDirection::Forward
                                                                                    : SplineDirection::Backward;
      out.Opposite = BuildTrain(world, opposite);
    }
  }

  // One junction choice for the level, and every track keeps the shown engine's gauge.
  GameObject* junction = world.CreateGameObject("ConnectionController");
  auto* choice = junction->AddComponent<ConnectionController>();
  choice->Train = out.Player.Train;
  AudioSource* switching = SoundObject(world, "ChangeTrackSoundSource", junction, "ChangeTrackSound");
  choice->ChangeTrackSoundSource = switching;
  choice->ChangeTrackSound = switching->clip;
  for (const LevelSpline& s : data.Splines) {
    GameObject* track = world.Find(s.Name);
    if (track && track->GetComponent<TrackExtrusion>()) track->AddComponent<TrackManager>()->Train = out.Player.Train;
  }

  // The train brings its own chase camera; the level's overview camera steps aside.
  for (const LevelCamera& c : data.Cameras)
    if (GameObject* camera = world.Find(c.Name); camera && camera->CompareTag("MainCamera")) camera->SetActive(false);

  out.Interface = BuildDrivingInterface(world, *out.Player.Train);
  // The train's own sounds: the couplers and the doors.
  TrainController& driven = *out.Player.Train;
  GameObject* engine = out.Player.Root.get();
  CoupleController* coupling = engine->GetComponent<CoupleController>();
  if (coupling) coupling->CouplekSoundSource = SoundObject(world, "CouplekSoundSource", engine, "CouplingClank");
  AudioSource* doors = SoundObject(world, "DoorOpenCloseSource", engine, "DoorOpenCloseClip");
  driven.DoorOpenCloseSource = doors;
  driven.DoorOpenCloseClip = doors->clip;
  // Comes last because it takes the interface, junction choice, coupling and second engines made
  // above.
  BuildTrainControls(world, out.Interface, {choice, coupling, out.Player.DoubleEngines.get(), trainInfo});
  world.EndBatch();
  return out;
}

}  // namespace fp::content
