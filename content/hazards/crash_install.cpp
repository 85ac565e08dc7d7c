/*
 * Equips a loaded level for train crashes and reports the crash state as JSON. InstallCrashes only
 * registers two functions: DressCrashes, which works on a level, and CrashState, which fills the
 * "crash" state section. Dressing puts a CrashHandler on the player, gives it sounds, slow motion
 * and camera shake, and links the buffer stops to it. CrashState later finds that handler in the
 * world and reads it, so it has nothing to report until a handler exists.
 */
#include "content/hazards/crash_install.h"

#include "content/hazards/crash_sounds.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/sounds/sound_bank.h"
#include "game/hazards/crash_effects.h"
#include "game/hazards/crash_handler.h"
#include "game/hazards/stopper_controller.h"
#include "game/train/train_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/state_sections.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace fp::content {

namespace {

nlohmann::json Position(Vector3 p) { return {p.x, p.y, p.z}; }

// Needs an object tagged "Player" that carries a TrainController; without one the level is left
// untouched. Handlers and stoppers already present are reused, so an object does not end up with
// two.
void DressCrashes(World& world, GameObject& level) {
  GameObject* player = world.FindWithTag("Player");
  auto* train = player ? player->GetComponent<TrainController>() : nullptr;
  if (!train) return;
  auto* handler = player->GetComponent<CrashHandler>();
  if (!handler) handler = player->AddComponent<CrashHandler>();
  handler->Engine = train;
  handler->SplineBendy = train->SplineWalkerNew;
  handler->TrainInformation = train->TrainInformation;
  handler->AudioCrash = SoundBank::Shared().Get("AudioCrash");
  // Static, so the scrape is made once, on first use, and the same clip serves every level dressed
  // afterwards.
  static const std::shared_ptr<AudioClip> scrape = MakeCrashScrape();
  handler->AudioCrash2 = scrape;
  // The crash is heard wherever the camera is: it plays flat, like the interface.
  GameObject* sound = world.CreateGameObject("CrashSound", player->transform());
  auto* source = sound->AddComponent<AudioSource>();
  source->playOnAwake = false;
  handler->CrashSoundSource = source;
  // The slow motion and the shake a crash seen from the chase camera switches on.
  GameObject* slow = world.CreateGameObject("CrashSlowMotion", player->transform());
  // Switched off before BulletTime is added, so the component never joins an active object and
  // slow motion does not begin with the level.
  slow->SetActive(false);
  slow->AddComponent<BulletTime>();
  handler->SlowMotion = slow;
  // The shake sits on the chase camera and starts disabled. A train without that camera gets no
  // shake, which CrashState allows for by reporting a zero offset.
  if (GameObject* chase = train->CameraMain.get()) {
    auto* shake = chase->AddComponent<CameraShake>();
    shake->SetEnabled(false);
    handler->Shake = shake;
  }
  GUIStyle& skin = handler->TextSkin;
  skin.fontSize = 30;
  skin.alignment = TextAnchor::MiddleCenter;
  skin.textColor = {1.0f, 0.85f, 0.2f, 1.0f};

  for (GameObject* stop : world.FindGameObjectsWithTag("BufferStop")) {
    auto* stopper = stop->GetComponent<StopperController>();
    if (!stopper) stopper = stop->AddComponent<StopperController>();
    stopper->MyTrainController = train;
    stopper->MyCrashHandler = handler;
  }
  // Each stop watches the track it ends.
  if (const LevelInfo* info = level.GetComponent<LevelInfo>(); info && info->Data)
    for (const LevelBufferStop& b : info->Data->BufferStops)
      if (GameObject* stop = world.Find(b.Name))
        if (auto* stopper = stop->GetComponent<StopperController>())
          if (GameObject* track = world.Find(b.Spline))
            if (Spline* spline = track->GetComponent<Spline>()) {
              stopper->MySpline = spline;
              // The end the stop stands on: the editor's markers move it, and the stop with it.
              const auto& points = spline->controlPoints();
              // AtEnd picks the last control point, otherwise the first. The empty check matters
              // because front and back are undefined on an empty list.
              if (!points.empty()) stopper->MySplinePoint = b.AtEnd ? points.back() : points.front();
            }
}

}  // namespace

// Gives JSON null when the world has no crash handler, so readers must allow for that before
// looking up keys.
nlohmann::json CrashState(World& world) {
  auto* handler = world.FindObjectOfType<CrashHandler>();
  if (!handler) return nullptr;
  nlohmann::json bodies = nlohmann::json::array();
  for (const CrashHandler::Wreck& wreck : handler->BodiesInPlay()) {
    // A wreck missing its body or its vehicle is left out, since both are read below; the list can
    // be shorter than the handler's own.
    if (!wreck.Body || !wreck.Vehicle) continue;
    const Transform* t = wreck.Body->transform();
    bodies.push_back({{"Name", wreck.Vehicle->name},
                      {"Position", Position(t->position())},
                      {"Mass", wreck.Body->mass},
                      {"Up", Position(t->up())},
                      {"Sleeping", wreck.Body->IsSleeping()}});
  }
  nlohmann::json stoppers = nlohmann::json::array();
  for (auto* stopper : world.FindObjectsOfType<StopperController>())
    stoppers.push_back(
        {{"Name", stopper->gameObject()->name}, {"Position", Position(stopper->transform()->position())}});
  // Car0 and Message are present but null when there is nothing to tell, and the message text is
  // only asked for after a crash.
  nlohmann::json out = {
      {"Crashed", handler->Crashed},
      {"DelayStarted", handler->DelayStarted},
      {"TrackEndCrash", handler->TrackEndCrash},
      {"GoBackAfterCrash", handler->GoBackAfterCrash},
      {"CrashesEnabled", handler->CrashesEnabled},
      {"LastRot", handler->LastRot},
      {"CrashStartedAt", handler->CrashStartedAt()},
      {"CrashSeconds", handler->CrashSeconds()},
      {"Car0", handler->Car0 ? nlohmann::json(handler->Car0->name) : nlohmann::json(nullptr)},
      {"Crashes", TrainController::Crashes},
      {"TrainCrashed", TrainController::Crashed},
      {"Bodies", bodies},
      {"BufferStops", stoppers},
      {"Message", handler->Crashed ? nlohmann::json(handler->MessageText()) : nlohmann::json(nullptr)},
      {"SlowMotion", handler->SlowMotionOn()},
      {"TimeScale", Time::timeScale()},
      {"Shake", handler->ShakeOn()},
      {"ShakeOffset", Position(handler->Shake ? handler->Shake->offset() : Vector3{})}};
  // "Engine" is added only when the handler has a follower. Otherwise the key is absent, not null.
  if (const SplineFollower* f = handler->SplineBendy.get())
    out["Engine"] = {
        {"Spline", f->spline() ? nlohmann::json(f->spline()->gameObject()->name) : nlohmann::json(nullptr)},
        {"Position", f->position()},
        {"Speed", f->speed()},
        {"Enabled", f->enabled()}};
  return out;
}

void InstallCrashes() {
  AddLevelDressing({"Crashes", DressCrashes, 20});
  RegisterStateSection("crash", CrashState);
}

}  // namespace fp::content
