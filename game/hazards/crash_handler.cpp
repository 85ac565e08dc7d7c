#include "game/hazards/crash_handler.h"

#include <algorithm>
#include <cmath>

#include "game/consist/couple_controller.h"
#include "game/consist/flexible_car_spacer.h"
#include "game/consist/shunting_controller.h"
#include "game/hazards/crash_effects.h"
#include "game/hazards/crash_rules.h"
#include "game/progress/achievement_status.h"
#include "game/train/consist_tables.h"
#include "game/train/engine_info.h"
#include "game/train/rumble.h"
#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/i18n/i18n.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/render/particles.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/terrain/terrain.h"

namespace fp {

namespace {

// The message of a buffer-stop crash, blanks and all.
constexpr const char* kTrackEndMessage = "       Crashed!    ";
// The message box: centred a little left of the middle, as the message style expects.
constexpr float kMessageHalfOffset = 180.0f, kMessageWidth = 300.0f, kMessageHeight = 50.0f;
// A derailed engine leaves the curve on its outside and rolls over that way.
constexpr float kOutwardSpeed = 3.0f;
constexpr float kRollRate = 2.2f;  // radians per second
constexpr float kLift = 2.0f;      // the wheels leave the rail
// Cars behind slew round as they pile into each other.
constexpr float kCarSpin = 0.8f;  // radians per second at most
// A buffer stop sends the engine back with a part of its speed.
constexpr float kReboundShare = 0.3f;
// A body this far below the ground has gone through it.
constexpr float kBelowGroundSlack = 1.5f;

float Sign(SplineDirection d) { return d == SplineDirection::Forward ? 1.0f : -1.0f; }

// The velocity a vehicle has while its follower carries it.
Vector3 RunningVelocity(const SplineFollower* follower) {
  // Without a follower there is no known speed, so the vehicle counts as standing.
  if (!follower) return {};
  // The sign comes from the travel direction and the facing: speed 10 running backward with a
  // facing of 1 gives 10 units per second against the vehicle's own forward.
  return follower->transform()->forward() * (follower->speed() * Sign(follower->direction()) * follower->facing());
}

bool Active(const Handle<GameObject>& go) { return go && go->activeInHierarchy(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

void CrashHandler::Start() {
  // The preference can only switch crashes off; with another value, or none, the value set in the
  // scene stands.
  if (Prefs::GetString("CrashesEnabled") == "False") CrashesEnabled = false;
  if (GameObject* player = GameObject::FindWithTag("Player")) Engine = player->GetComponent<TrainController>();
  // Falls back to the controller on this object when the tagged player is absent or has none. The
  // lines below fill just the references the scene left empty.
  if (!Engine) Engine = GetComponent<TrainController>();
  if (Engine && !SplineBendy) SplineBendy = Engine->SplineWalkerNew;
  if (Engine && !TrainInformation) TrainInformation = Engine->TrainInformation;
  if (!coupleController) coupleController = GetComponent<CoupleController>();
  ShuntingCars.clear();
  for (GameObject* car : GameObject::FindGameObjectsWithTag("ShuntingCar")) ShuntingCars.emplace_back(car);
}

void CrashHandler::Update() {
  if (Crashed) {
    // The crash's own clock runs at the player's pace: the slow motion does not hold the way
    // back up, a pause (a photo) does. A frame counts as long as the world let it be.
    if (Time::timeScale() > 0.0f) crashSeen_ += Time::deltaTime() / Time::timeScale();
    return;
  }
  GameObject* car0 = FindCar0();
  Car0 = car0;
  if (!car0) return;  // nothing behind the engine to compare with: no derailment test
  LastRot = Quaternion::Angle(transform()->rotation(), car0->transform()->rotation());
  Crash();
}

void CrashHandler::FixedUpdate() {
  // Bodies are corrected in the physics step, and just those now recorded as wrecks.
  for (const Wreck& wreck : wrecks_)
    if (wreck.Body) KeepOnTheMap(*wreck.Body);
}

void CrashHandler::OnGUI() {
  if (!Crashed) return;
  const Rect box{static_cast<float>(Screen::width / 2) - kMessageHalfOffset, Screen::height * 0.5f - 25.0f,
                 kMessageWidth, kMessageHeight};
  // A dark copy just below and right keeps the message readable over sand and snow alike.
  GUIStyle shadow = TextSkin;
  shadow.textColor = {0.0f, 0.0f, 0.0f, 0.85f};
  GUI::Label({box.x + 2.0f, box.y + 2.0f, box.width, box.height}, MessageText(), shadow);
  GUI::Label(box, MessageText(), TextSkin);
  // Called on each GUI pass during a crash; DelayStarted makes the repeated calls end at once, so
  // one recovery runs. Recovery depends on this call, since nothing else here starts it.
  StartCoroutine(AfterCrash());
}

std::string CrashHandler::MessageText() const {
  if (!Crashed) return "";
  return TrackEndCrash ? kTrackEndMessage : I18n::Text("Crash.Message");
}

// ---------------------------------------------------------------------------------------------
// The derailment test

void CrashHandler::Crash() {
  if (!Engine || !SplineBendy) return;
  const EngineInfo* entry = Engine->SelectedEntry();
  const float top = entry ? entry->BendyTopSpeed : Engine->TopSpeedNow();
  if (hazards::ShouldDerail(CrashesEnabled, SplineBendy->speed(), top, Engine->SelectedEngine, LastRot,
                            Engine->CurrentLevelName)) {
    DoCrash(true);
    return;
  }
  // Close to coming off, the bend shakes the train: a shiver now and then while it lasts.
  if (hazards::OnRoughTrack(SplineBendy->speed(), top, LastRot, Engine->CurrentLevelName) &&
      Time::timeSinceLevelLoad() - roughFeltAt_ >= hazards::kRoughTrackEvery) {
    roughFeltAt_ = Time::timeSinceLevelLoad();
    rumble::Feel(Jolt::RoughTrack);
  }
}

// ---------------------------------------------------------------------------------------------
// Starting a crash

void CrashHandler::DoCrash(bool forwardCrash) {
  GameObject& engine = *gameObject();
  SplineFollower* follower = SplineBendy.get();
  const Vector3 forward = transform()->forward();
  const Vector3 running = RunningVelocity(follower);
  // Which way the bend turned: the engine already points to the inside of it.
  Vector3 outward{};
  if (GameObject* car0 = Car0.get()) {
    const float turn = Vector3::Dot(forward, car0->transform()->right());
    outward = car0->transform()->right() * (turn > 0.0f ? -1.0f : 1.0f);
  }

  if (follower) {
    follower->SetEnabled(false);
    follower->SetSpeed(0.0f);
  }
  const Vector3 push = forward * (forwardCrash ? hazards::kCrashPush : -hazards::kCrashPush);
  if (Rigidbody* body = Throw(engine, nullptr, push, MassOf(engine))) {
    if (forwardCrash) {
      body->SetVelocity(running + outward * kOutwardSpeed + Vector3{0, kLift, 0});
      // The top goes over to the outside of the bend.
      body->SetAngularVelocity(Vector3::Cross(Vector3::up(), outward) * kRollRate);
    } else {
      body->SetVelocity(running * -kReboundShare);
    }
  }

  const bool wasCrashed = Crashed;
  if (!wasCrashed) {
    ++TrainController::Crashes;
    crashStartedAt_ = Time::timeSinceLevelLoad();
    crashSeen_ = 0.0f;
    rumble::Feel(TrackEndCrash ? Jolt::BufferStop : Jolt::Crash);
  }
  Crashed = true;
  TrainController::Crashed = true;
  // Only the chase camera frames the wreck for it: from the cab or the lineside a slowed,
  // shaking picture would show nothing more.
  if (!wasCrashed && Engine && Engine->CameraMain && Engine->CameraMain->activeInHierarchy())
    StartCoroutine(ChaseViewEffects());
  if (Engine)
    if (EngineInfo* entry = Engine->SelectedEntry()) entry->Crashed = true;

  CarsWalker = CollectVehicles();
  const bool coupled = TrainCoupled();
  for (const auto& vehicle : CarsWalker) {
    if (!vehicle || (!coupled && !IsTender(*vehicle))) continue;
    auto* carFollower = vehicle->GetComponent<SplineFollower>();
    const Vector3 carRunning = RunningVelocity(carFollower);
    if (Rigidbody* body =
            Throw(*vehicle, carFollower, vehicle->transform()->forward() * hazards::kCrashPush, MassOf(*vehicle))) {
      body->SetVelocity(forwardCrash ? carRunning : carRunning * -kReboundShare);
      Random& rng = Random::Shared();
      body->SetAngularVelocity(
          {rng.Range(-kCarSpin, kCarSpin) * 0.5f, rng.Range(-kCarSpin, kCarSpin), rng.Range(-kCarSpin, kCarSpin)});
    }
  }

  // Counted once per crash, like the total, however often the crash is started while it is on.
  if (!wasCrashed) {
    AchievementStatus::EarnAchievements(AchievementId::FirstCrash);
    if (!Engine || Engine->IsPassengerTrain())
      ++AchievementStatus::PassengerCrashCount;
    else
      ++AchievementStatus::FreightCrashCount;
    if (AchievementStatus::PassengerCrashCount > 9)
      AchievementStatus::EarnAchievements(AchievementId::PassengerCrashes);
    if (AchievementStatus::FreightCrashCount > 9) AchievementStatus::EarnAchievements(AchievementId::FreightCrashes);
  }
  CrashShuntingConnectedCars();
}

void CrashHandler::CrashShuntingConnectedCars() {
  CrashedShuntingCars.clear();
  for (const auto& car : ShuntingCars) {
    if (!Active(car)) continue;
    auto* follower = car->GetComponent<SplineFollower>();
    if (!follower || std::fabs(follower->speed()) <= 0.1f) continue;  // standing cars stay put
    CrashedShuntingCars.push_back(car);
    const Vector3 running = RunningVelocity(follower);
    if (Rigidbody* body =
            Throw(*car, follower, car->transform()->forward() * -hazards::kShuntingPush, hazards::kShuntingCarMass))
      body->SetVelocity(running);
  }
}

// ---------------------------------------------------------------------------------------------
// Recovery

Routine CrashHandler::AfterCrash() {
  if (DelayStarted) co_return;
  DelayStarted = true;
  auto play = [this](const std::shared_ptr<AudioClip>& clip) {
    if (CrashSoundSource && clip) CrashSoundSource->PlayOneShot(clip, 0.9f);
  };
  play(AudioCrash);
  while (crashSeen_ < 0.5f) co_await NextFrame();
  play(AudioCrash2);
  while (crashSeen_ < 1.0f) co_await NextFrame();
  play(AudioCrash);
  while (crashSeen_ < kRecoverySeconds) co_await NextFrame();

  PutBack(*gameObject(), 0.0f);
  if (SplineFollower* follower = SplineBendy.get()) {
    follower->SetEnabled(true);
    follower->SetDirection(SplineDirection::Forward);
    follower->SetSpeed(hazards::kRecoverySpeed);
  }
  if (Engine) {
    Engine->CurrentSpeed = hazards::kRecoverySpeed;
    if (SplineFollower* walker = Engine->SplineWalkerNew.get()) walker->SetSpeed(hazards::kRecoverySpeed);
  }
  if (GoBackAfterCrash)
    if (SplineFollower* follower = SplineBendy.get())
      follower->SetPosition(hazards::RecoveryPosition(follower->position(), TrackEndCrash));
  if (SplineFollower* follower = SplineBendy.get()) follower->PlaceObject();

  CarsWalker = CollectVehicles();
  const bool coupled = TrainCoupled();
  for (const auto& vehicle : CarsWalker)
    if (vehicle && (coupled || IsTender(*vehicle))) PutBack(*vehicle, hazards::kRecoverySpeed);

  MoveBackShuntingConnectedCars(TrackEndCrash);
  // Anything still in physics' hands (a car set changed under the wreck) goes back as well.
  while (!wrecks_.empty()) {
    GameObject* vehicle = wrecks_.front().Vehicle.get();
    if (!vehicle) {
      if (wrecks_.front().Holder) world().Destroy(wrecks_.front().Holder.get());
      wrecks_.erase(wrecks_.begin());
      continue;
    }
    PutBack(*vehicle, 0.0f);
  }
  Crashed = false;
  TrainController::Crashed = false;
  DelayStarted = false;
  TrackEndCrash = false;
}

Routine CrashHandler::ChaseViewEffects() {
  CameraShake* shake = Shake.get();
  const float bigRadius = shake ? shake->bigRadius : 0.0f, smallRadius = shake ? shake->smallRadius : 0.0f;
  if (shake) shake->SetEnabled(true);
  if (GameObject* slow = SlowMotion.get()) slow->SetActive(true);
  for (float t = 0.0f; t < kShakeSeconds && Crashed; t = crashSeen_) {
    if (t >= kSlowMotionSeconds)
      if (GameObject* slow = SlowMotion.get()) slow->SetActive(false);
    // Dying away rather than stopping dead, which would jerk the camera back in one frame.
    if (shake) {
      const float left = 1.0f - t / kShakeSeconds;
      shake->bigRadius = bigRadius * left;
      shake->smallRadius = smallRadius * left;
    }
    co_await NextFrame();
  }
  EndChaseViewEffects();
  if (shake) {
    shake->bigRadius = bigRadius;
    shake->smallRadius = smallRadius;
  }
}

void CrashHandler::EndChaseViewEffects() {
  if (GameObject* slow = SlowMotion.get()) slow->SetActive(false);
  if (CameraShake* shake = Shake.get()) shake->SetEnabled(false);
}

bool CrashHandler::SlowMotionOn() const { return SlowMotion && SlowMotion->activeSelf(); }
bool CrashHandler::ShakeOn() const { return Shake && Shake->enabled(); }

void CrashHandler::OnDisable() {
  // The routine ends with the component; the game must not stay slowed down.
  EndChaseViewEffects();
}

void CrashHandler::MoveBackShuntingConnectedCars(bool trackEndCrash) {
  for (const auto& car : CrashedShuntingCars) {
    if (!car) continue;
    for (ShuntingController* controller : car->GetComponentsInChildren<ShuntingController>(true))
      controller->ReleaseFromTrain();
    if (auto* spacer = car->GetComponent<FlexibleCarSpacer>()) {
      spacer->BackCoupledTo.reset();
      spacer->FrontCoupledTo.reset();
    }
    PutBack(*car, 0.0f);
    if (auto* follower = car->GetComponent<SplineFollower>()) {
      if (trackEndCrash) follower->SetPosition(follower->position() - hazards::kTrackEndMoveBack);
      follower->PlaceObject();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Bodies and boxes

std::optional<Bounds> CrashHandler::TraverseHierarchy(Transform& root) {
  GameObject* owner = root.gameObject();
  // Each mesh goes from its own space to the world and then into root's space, so the box follows
  // the vehicle's axes however it is turned.
  const Matrix4x4 toRoot = root.worldToLocalMatrix();
  Bounds box{};
  bool any = false;
  for (MeshFilter* filter : owner->GetComponentsInChildren<MeshFilter>()) {
    // Meshes that belong to particle emitters are left out, as are those without an enabled
    // renderer, so they cannot swell the collider.
    if (!filter->mesh || filter->GetComponent<ParticleEmitter>()) continue;
    auto* renderer = filter->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->enabled()) continue;
    const Bounds& b = filter->mesh->bounds;
    const Matrix4x4 m = toRoot * filter->transform()->localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose the corner: i = 5 is binary 101 and gives max x, min y, max z.
      // All eight are needed because a turned child can have any corner outermost.
      const Vector3 corner{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y, i & 4 ? b.max().z : b.min().z};
      const Vector3 p = m.MultiplyPoint(corner);
      // The first corner starts the box; growing the default box instead would always take in
      // root's origin.
      if (!any) {
        box.center = p;
        box.extents = {};
        any = true;
      } else {
        box.Encapsulate(p);
      }
    }
  }
  if (!any) return std::nullopt;
  return box;
}

Rigidbody* CrashHandler::Throw(GameObject& vehicle, SplineFollower* follower, Vector3 push, float mass) {
  // A vehicle has one record at most. A repeated throw returns the existing body and gives no new
  // push.
  for (const Wreck& wreck : wrecks_)
    if (wreck.Vehicle.get() == &vehicle) return wreck.Body.get();
  const std::optional<Bounds> box = TraverseHierarchy(*vehicle.transform());
  // Leaves before the follower is touched, so a vehicle with nothing drawn stays on the track.
  if (!box) return nullptr;
  if (follower) follower->SetEnabled(false);
  Transform* t = vehicle.transform();
  GameObject* holder = world().CreateGameObject("Wreck " + vehicle.name);
  // The box centre is in the vehicle's own units and is turned into a world position for the
  // holder.
  holder->transform()->SetPositionAndRotation(t->TransformPoint(box->center), t->rotation());
  auto* collider = holder->AddComponent<BoxCollider>();
  const Vector3 scale = t->lossyScale(), size = box->size();
  // The box is measured without root's scale, so that is applied here. A mirrored size of 2 x -1.5
  // becomes 3, and a flat side of 0.05 is raised to 0.2 so the collider keeps some thickness.
  collider->size = {std::max(std::fabs(size.x * scale.x), 0.2f), std::max(std::fabs(size.y * scale.y), 0.2f),
                    std::max(std::fabs(size.z * scale.z), 0.2f)};
  Wreck wreck;
  wreck.Vehicle = &vehicle;
  wreck.Holder = holder;
  wreck.Parent = t->parent() ? t->parent()->gameObject() : nullptr;
  // Parent and next sibling have to be noted before SetParent below moves the vehicle under the
  // holder. A last child has no next sibling, which leaves that handle empty.
  if (Transform* parent = t->parent()) {
    const auto& siblings = parent->children();
    const size_t at = static_cast<size_t>(t->GetSiblingIndex());
    if (at + 1 < siblings.size()) wreck.NextSibling = siblings[at + 1]->gameObject();
  }
  t->SetParent(holder->transform(), true);
  auto* body = holder->AddComponent<Rigidbody>();
  body->mass = mass;
  body->AddForce(push, ForceMode::Acceleration);
  wreck.Body = body;
  wrecks_.push_back(wreck);
  return body;
}

void CrashHandler::PutBack(GameObject& vehicle, float speed) {
  for (auto it = wrecks_.begin(); it != wrecks_.end(); ++it) {
    if (it->Vehicle.get() != &vehicle) continue;
    Transform* t = vehicle.transform();
    Transform* parent = it->Parent ? it->Parent->transform() : nullptr;
    // The vehicle leaves the holder first, because destroying the holder would take its children
    // along.
    t->SetParent(parent, true);
    // Back in front of the sibling it stood before, whichever order the vehicles come back in.
    if (parent && it->NextSibling && it->NextSibling->transform()->parent() == parent) {
      const auto& siblings = parent->children();
      const auto from = std::find(siblings.begin(), siblings.end(), it->NextSibling->transform());
      // Example: B stood before C, and after SetParent the children are A, C, D, B. The range from
      // C up to but not including the last child is C, D; moving those to the end in turn gives A,
      // B, C, D. It is copied because each move reorders the list that siblings refers to.
      const std::vector<Transform*> after(from, siblings.end() - 1);
      for (Transform* sibling : after) sibling->SetAsLastSibling();
    }
    if (it->Holder) world().Destroy(it->Holder.get());
    wrecks_.erase(it);
    // The erase has invalidated the iterator, so the loop must not go on.
    break;
  }
  if (&vehicle == gameObject()) return;  // the engine's follower is the caller's
  // Also runs for a vehicle that had no record, so a car that was never thrown still gets the
  // recovery speed and is placed again.
  if (auto* follower = vehicle.GetComponent<SplineFollower>()) {
    follower->SetEnabled(true);
    follower->SetSpeed(speed);
    follower->PlaceObject();
  }
}

float CrashHandler::MassOf(const GameObject& vehicle) const {
  const EngineInfo* entry = Engine ? Engine->SelectedEntry() : nullptr;
  const float engineMass =
      entry ? hazards::TonnesTextToKilograms(entry->Weight, hazards::kDefaultEngineMass) : hazards::kDefaultEngineMass;
  if (&vehicle == gameObject()) return engineMass;
  if (IsTender(vehicle)) return engineMass * hazards::kTenderMassFactor;
  if (vehicle.CompareTag("ShuntingCar")) return hazards::kShuntingCarMass;
  return Engine && !Engine->IsPassengerTrain() ? hazards::kFreightCarMass : hazards::kPassengerCarMass;
}

bool CrashHandler::TrainCoupled() const {
  if (!coupleController) return true;  // no coupling state: the cars hang on the engine
  // One coupled end is enough for all collected cars to go with the engine.
  return coupleController->IsFrontCoupled || coupleController->IsBackCoupled;
}

bool CrashHandler::IsTender(const GameObject& vehicle) const {
  // The name is enough even when no engine is known; otherwise the object must be the one that
  // carries the engine's tender follower.
  if (vehicle.name == "Tender") return true;
  const SplineFollower* tender = Engine ? Engine->TenderController.get() : nullptr;
  return tender && tender->gameObject() == &vehicle;
}

GameObject* CrashHandler::FindCar0() const {
  if (!Engine) return nullptr;
  // A shown tender stands between engine and cars, so it comes first. If its handle is empty, the
  // first active car in Carts order is used instead.
  if (Engine->GetTenderActive())
    if (SplineFollower* tender = Engine->TenderController.get()) return tender->gameObject();
  for (const auto& car : Engine->Carts)
    if (car && car->gameObject()->activeInHierarchy()) return car->gameObject();
  return nullptr;
}

std::vector<Handle<GameObject>> CrashHandler::CollectVehicles() const {
  std::vector<Handle<GameObject>> out;
  if (Engine && Engine->GetTenderActive())
    if (SplineFollower* tender = Engine->TenderController.get()) out.emplace_back(tender->gameObject());
  // Only this train's own cars: an opposing train's cars carry the same tag.
  for (GameObject* car : GameObject::FindGameObjectsWithTag("Cars")) {
    const auto* follower = car->GetComponent<SplineFollower>();
    const bool ours = !Engine || !follower ||
                      std::any_of(Engine->Carts.begin(), Engine->Carts.end(),
                                  [follower](const Handle<SplineFollower>& c) { return c.get() == follower; });
    if (ours) out.emplace_back(car);
  }
  // Yard cars go with the train only when they hang on it: a crash must not throw every car
  // parked across the yard. Moving ones are caught by CrashShuntingConnectedCars.
  for (GameObject* car : GameObject::FindGameObjectsWithTag("ShuntingCar")) {
    for (const ShuntingController* controller : car->GetComponentsInChildren<ShuntingController>(true))
      if (controller->IsCoupledToTrain()) {
        out.emplace_back(car);
        break;
      }
  }
  return out;
}

void CrashHandler::KeepOnTheMap(Rigidbody& body) const {
  // The search is repeated only while the handle is empty, and the level may have no terrain, in
  // which case bodies are left alone.
  if (!terrain_) terrain_ = world().FindObjectOfType<Terrain>();
  Terrain* terrain = terrain_.get();
  if (!terrain || !terrain->terrainData) return;
  Transform* t = body.transform();
  Vector3 p = t->position();
  const Vector3 corner = terrain->transform()->position();
  const Vector3 size = terrain->terrainData->size();
  bool moved = false;
  Vector3 v = body.velocity();
  // A vehicle thrown to the edge of the map stops there rather than falling off the world.
  const float margin = 5.0f;
  // The limits lie 5 units inside the terrain on x and z: a corner at -500 with a size of 1000
  // allows -495 to 495. Only the speed across the edge is stopped, so a body can still slide along
  // it.
  for (auto [axis, lo, hi] : {std::tuple{0, corner.x + margin, corner.x + size.x - margin},
                              std::tuple{2, corner.z + margin, corner.z + size.z - margin}}) {
    float& c = axis == 0 ? p.x : p.z;
    float& vc = axis == 0 ? v.x : v.z;
    if (c < lo || c > hi) {
      c = std::clamp(c, lo, hi);
      vc = 0.0f;
      moved = true;
    }
  }
  // Read after the clamp, so the height is taken at a point on the map.
  const float ground = terrain->GetHeight(p.x, p.z);
  // With ground at 10, a body at 8 is below the limit of 8.5 and is lifted to 11. Downward speed
  // is cancelled while upward speed is kept.
  if (p.y < ground - kBelowGroundSlack) {
    p.y = ground + 1.0f;
    v.y = std::max(v.y, 0.0f);
    moved = true;
  }
  // A body within bounds is not written to, which leaves its motion wholly to physics.
  if (!moved) return;
  t->SetPosition(p);
  body.SetVelocity(v);
}

}  // namespace fp
